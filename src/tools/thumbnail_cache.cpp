/*
 * Names, reads and writes thumbnail PNGs on disk. A URI built by FileUri, MemberUri or
 * NestedMemberUri is hashed into the file name by CachedThumbnailPath; since a hash cannot be
 * turned back, the same URI also stands as a text in the PNG and is compared on reading. Reading
 * decodes to RGBA, checks the texts against the stamp and only then builds a bottom-up 24-bit
 * picture. Writing goes to a temporary file that is renamed once complete. libpng reports errors
 * by a long jump, so its structures and the buffers live in ReadState and WriteState, owned by the
 * callers of the functions that set the jump.
 */
#include "tools/thumbnail_cache.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "base/md5.h"
#include "base/path.h"
#include "image/image.h"

namespace glanc {
namespace {

// The desktop's thumbnails are small; a bigger file is not one of them.
constexpr uint32_t kMaxThumbnailSide = 512;
// The picture's depth has no key of the desktop's own; extensions carry a program's name.
constexpr char kDepthKey[] = "X-Glancerly::Image::Depth";

// Compared by hand, so the answer does not depend on the locale as isalnum's would. '%' is not
// kept: a path's own percent sign becomes %25 and cannot be taken for an escape.
bool UriKeeps(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case '=':
    case '@':
    case '_':
    case '~':
      return true;
    default:
      return false;
  }
}

std::string EscapePath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (char ch : path) {
    // Must be unsigned before the shift: a byte such as 0xE9 in a signed char is negative and
    // would index before kHex. As unsigned it gives 'E' and '9', so "%E9".
    auto c = static_cast<unsigned char>(ch);
    if (UriKeeps(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Makes every missing folder of path's parent, each private.
bool MakeParentFolders(const std::string& file) {
  std::string folder;
  size_t slash = file.rfind('/');
  // A name without a folder, or one directly under the root, is refused.
  if (slash == std::string::npos || slash == 0) return false;
  folder = file.substr(0, slash);
  struct stat st;
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Runs up to and including folder.size(), so the last part is made too: "/a/b" makes "/a" at 2
  // and "/a/b" at 4. Starting at 1 skips the leading slash.
  for (size_t at = 1; at <= folder.size(); at++) {
    if (at != folder.size() && folder[at] != '/') continue;
    std::string part = folder.substr(0, at);
    // EEXIST is no failure: upper folders usually exist, and another thread or program may make
    // the same one at this moment. Whether the result really is a folder is settled by the stat at
    // the end.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Closes the file on every way out. Code that closes it itself must set file to null, or it would
// be closed twice.
struct PngFile {
  FILE* file = nullptr;
  ~PngFile() {
    if (file) std::fclose(file);
  }
};

// libpng does not allow an error handler to return, so this jumps back to the setjmp of ReadPng or
// WritePng, which then return false. The message is dropped.
void PngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Copies the first text with this key, as the originals belong to info. found tells a missing key
// from an empty text.
std::string TextOf(png_structp png, png_infop info, const char* key, bool* found) {
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  for (int i = 0; i < count; i++) {
    if (std::string_view(texts[i].key) != key) continue;
    *found = true;
    return std::string(texts[i].text ? texts[i].text : "", texts[i].text_length);
  }
  *found = false;
  return {};
}

// The whole text must be the number: "12 " and "12.5" fail, as do a minus sign and a value too big
// for 64 bits.
bool TextIsNumber(const std::string& text, uint64_t value) {
  uint64_t got = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), got);
  return ec == std::errc() && end == text.data() + text.size() && got == value;
}

// A recorded size of the picture: 1..limit, else 0 (unknown; the thumbnail stays good).
uint32_t TextAsSize(const std::string& text, uint32_t limit) {
  uint32_t got = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), got);
  return ec == std::errc() && end == text.data() + text.size() && got <= limit ? got : 0;
}

// The reading and writing states live outside the functions that call setjmp, so nothing
// they change is lost to the jump and everything they hold is freed after one.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  uint32_t width = 0, height = 0;
  ThumbnailOrigin origin;
  // libpng does nothing when png is null, so a failed creation needs no case of its own.
  ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// What the library may hold of a file that any program could have written: a chunk states
// its length, and the library allocates that much before it reads a byte of it (a 334-byte
// file asked for a 1.6 GB text). A thumbnail's texts are a URI and numbers. The length check
// is one of the library's "benign" errors, a warning on reading unless those are made errors:
// a damaged thumbnail is only made again.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxCachedChunks = 100;

// The order is fixed: limits before the header is read, transformations before
// png_read_update_info, which works out the new row size, then pixels, the end and the texts. On
// failure s may be half filled and is only good for destroying.
bool ReadPng(FILE* file, const ThumbnailStamp& stamp, ReadState& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_user_limits(s.png, kMaxThumbnailSide, kMaxThumbnailSide);
  png_set_chunk_cache_max(s.png, kMaxCachedChunks);
  png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
  png_set_benign_errors(s.png, 0);
  png_init_io(s.png, file);
  png_read_info(s.png, s.info);
  s.width = png_get_image_width(s.png, s.info);
  s.height = png_get_image_height(s.png, s.info);
  if (s.width == 0 || s.height == 0 || s.width > kMaxThumbnailSide || s.height > kMaxThumbnailSide)
    return false;
  // These bring every colour type to 8-bit RGBA: palettes, low depths and transparency entries are
  // expanded, 16 bits cut to 8, gray spread to three channels, and an opaque alpha added where
  // there is none. The row size check below confirms it before libpng writes through the row
  // pointers.
  png_set_expand(s.png);
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != size_t(s.width) * 4) return false;
  // At most 512 x 512 x 4 bytes, 1 MiB, because of the side check above.
  s.rgba.resize(size_t(s.width) * s.height * 4);
  s.rows.resize(s.height);
  // The rows point into rgba, which must not be resized from here on; the caller still reads
  // through them.
  for (uint32_t y = 0; y < s.height; y++) s.rows[y] = s.rgba.data() + size_t(y) * s.width * 4;
  png_read_image(s.png, s.rows.data());
  // The texts may follow the pixels (ImageMagick writes them there).
  png_read_end(s.png, s.info);
  bool found = false;
  // TextOf runs before found is tested. The comparison catches a file that lies under this name
  // but was made for another URI.
  if (TextOf(s.png, s.info, "Thumb::URI", &found) != stamp.uri || !found) return false;
  std::string mtime = TextOf(s.png, s.info, "Thumb::MTime", &found);
  // The text is compared as an unsigned number, so a time before 1970 is turned away first; the
  // cast would make a huge value of it.
  if (!found || stamp.mtime < 0 || !TextIsNumber(mtime, static_cast<uint64_t>(stamp.mtime)))
    return false;
  std::string size = TextOf(s.png, s.info, "Thumb::Size", &found);
  // The size is optional: a missing one is accepted, a different one means a stale thumbnail.
  if (found && !TextIsNumber(size, stamp.size)) return false;
  // Sides up to the picture cap's; the width and height are taken only together.
  constexpr uint32_t kMaxSide = 1u << 28;
  uint32_t width = TextAsSize(TextOf(s.png, s.info, "Thumb::Image::Width", &found), kMaxSide);
  uint32_t height = TextAsSize(TextOf(s.png, s.info, "Thumb::Image::Height", &found), kMaxSide);
  if (width > 0 && height > 0) {
    s.origin.width = width;
    s.origin.height = height;
    // The limit of 64 keeps the cast to 16 bits exact; a larger depth counts as unknown.
    s.origin.bpp = static_cast<uint16_t>(TextAsSize(TextOf(s.png, s.info, kDepthKey, &found), 64));
  }
  return true;
}

struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> row;
  std::vector<uint32_t> pixels;
  std::vector<std::pair<const char*, std::string>> pairs;
  std::vector<png_text> texts;
  ~WriteState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool WritePng(FILE* file, const ThumbnailStamp& stamp, const Image* picture,
              const ThumbnailOrigin& origin, WriteState& s) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_init_io(s.png, file);
  png_set_IHDR(s.png, s.info, static_cast<uint32_t>(picture->width),
               static_cast<uint32_t>(picture->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  auto& pairs = s.pairs;
  pairs = {
      {"Thumb::URI", stamp.uri},
      {"Thumb::MTime", std::to_string(stamp.mtime)},
      {"Thumb::Size", std::to_string(stamp.size)},
      {"Software", "Glancerly"},
  };
  if (origin.width > 0 && origin.height > 0) {
    pairs.emplace_back("Thumb::Image::Width", std::to_string(origin.width));
    pairs.emplace_back("Thumb::Image::Height", std::to_string(origin.height));
    if (origin.bpp > 0) pairs.emplace_back(kDepthKey, std::to_string(origin.bpp));
  }
  // The texts hold bare pointers into the strings of pairs, so pairs must be complete by now: a
  // later emplace_back could move them.
  s.texts.assign(pairs.size(), png_text{});
  for (size_t i = 0; i < pairs.size(); i++) {
    png_text& text = s.texts[i];
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(pairs[i].first);
    text.text = pairs[i].second.data();
    text.text_length = pairs[i].second.size();
  }
  png_set_text(s.png, s.info, s.texts.data(), static_cast<int>(s.texts.size()));
  // A low zlib level writes faster at the price of a somewhat larger file.
  png_set_compression_level(s.png, 3);
  png_write_info(s.png, s.info);
  s.row.resize(size_t(picture->width) * 3);
  std::vector<uint32_t>& pixels = s.pixels;
  pixels.resize(static_cast<size_t>(picture->width));
  for (int32_t y = 0; y < picture->height; y++) {
    // Stored rows are bottom-up; the PNG's run top-down.
    GetRow(picture, picture->height - 1 - y, pixels.data());
    // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8040 is
    // written as FF, 80, 40.
    for (size_t x = 0; x < pixels.size(); x++) {
      s.row[3 * x] = static_cast<uint8_t>(pixels[x] >> 16);
      s.row[3 * x + 1] = static_cast<uint8_t>(pixels[x] >> 8);
      s.row[3 * x + 2] = static_cast<uint8_t>(pixels[x]);
    }
    png_write_row(s.png, s.row.data());
  }
  png_write_end(s.png, s.info);
  return true;
}

}  // namespace

int CacheSizePixels(CacheSize size) {
  return size == CacheSize::kNormal ? 128 : 256;
}

// The longer side decides: 100 x 150 needs kLarge, 128 x 128 still fits kNormal, and 257 on either
// side gives none.
std::optional<CacheSize> CacheSizeFor(int width, int height) {
  int side = std::max(width, height);
  if (side <= 128) return CacheSize::kNormal;
  if (side <= 256) return CacheSize::kLarge;
  return std::nullopt;
}

std::string FileUri(std::string_view absolutePath) {
  return "file://" + EscapePath(absolutePath);
}

std::string MemberUri(std::string_view archivePath, std::string_view memberPath) {
  return FileUri(archivePath) + "#" + EscapePath(memberPath);
}

std::string NestedMemberUri(std::string_view archivePath, const std::vector<std::string>& inner,
                            std::string_view memberPath) {
  std::string uri = FileUri(archivePath);
  for (const std::string& archive : inner) uri += "#" + EscapePath(archive);
  return uri + "#" + EscapePath(memberPath);
}

std::string CachedThumbnailPath(std::string_view cacheHome, std::string_view uri, CacheSize size,
                                bool member) {
  std::string folder(StripTrailingSeparator(cacheHome));
  folder += member ? "/glancerly/thumbnails/" : "/thumbnails/";
  folder += size == CacheSize::kNormal ? "normal" : "large";
  // The hash is taken over the escaped URI, so any change to the escaping changes the file names
  // and leaves existing thumbnails unfound.
  return folder + "/" + Md5Hex(uri) + ".png";
}

bool ReadCachedThumbnail(const std::string& file, const ThumbnailStamp& stamp, Image* picture,
                         ThumbnailOrigin* origin) {
  PngFile in;
  in.file = std::fopen(file.c_str(), "rb");
  if (!in.file) return false;
  // Declared after in, so it is destroyed first and libpng lets go of the file before it is
  // closed.
  ReadState s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!s.png) return false;
  s.info = png_create_info_struct(s.png);
  if (!s.info || !ReadPng(in.file, stamp, s)) return false;
  // Built apart and moved over at the end, so that a failure leaves the caller's picture as it
  // was.
  Image made;
  InitImage(&made);
  if (!CreateImage(&made, static_cast<int32_t>(s.width), static_cast<int32_t>(s.height), 24))
    return false;
  for (uint32_t y = 0; y < s.height; y++) {
    uint8_t* row = RowAt(&made, static_cast<int32_t>(s.height - 1 - y));
    const uint8_t* src = s.rows[y];
    for (uint32_t x = 0; x < s.width; x++) {
      // Composed on white: c * a + 255 * (255 - a), over 255.
      uint32_t a = src[4 * x + 3];
      for (int c = 0; c < 3; c++) {
        // Black at alpha 128 gives (0 + 255 * 127) / 255 = 127; alpha 0 gives 255 and alpha 255
        // the colour itself.
        uint32_t v = (src[4 * x + static_cast<uint32_t>(c)] * a + 255 * (255 - a)) / 255;
        // The PNG has red first, the image blue first: c = 0 goes to byte 2, c = 2 to byte 0.
        row[3 * x + 2 - static_cast<uint32_t>(c)] = static_cast<uint8_t>(v);
      }
    }
  }
  MoveImage(picture, &made);
  if (origin) *origin = s.origin;
  return true;
}

bool WriteCachedThumbnail(const std::string& file, const ThumbnailStamp& stamp,
                          const Image* picture, const ThumbnailOrigin& origin) {
  if (!picture || !picture->dib || picture->width <= 0 || picture->height <= 0) return false;
  if (!MakeParentFolders(file)) return false;
  // In the same folder as the target, since a rename replaces a file in one step only within a
  // file system; readers see the old thumbnail or the whole new one. mkstemp fills in the X's, so
  // several writers of one thumbnail do not share a file.
  std::string temp = file + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  ::fchmod(fd, 0600);
  PngFile out;
  out.file = ::fdopen(fd, "wb");
  if (!out.file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  WriteState s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  bool ok = s.png != nullptr;
  if (ok) s.info = png_create_info_struct(s.png);
  ok = ok && s.info && WritePng(out.file, stamp, picture, origin, s);
  // ok stands last here and below, so flush and close run even after a failure. Their results
  // count, because a full disk may show only now.
  ok = std::fflush(out.file) == 0 && ok;
  ok = std::fclose(out.file) == 0 && ok;
  out.file = nullptr;
  if (ok && ::rename(temp.c_str(), file.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace glanc
