// Thumbnails kept on disk in the desktop's shared layout, so that this program and the file
// manager use each other's: $XDG_CACHE_HOME/thumbnails/normal (at most 128 pixels a side)
// and large (256), one PNG per file named by the MD5 of the file's URI, carrying the
// Thumb::URI and Thumb::MTime texts it was made for (and Thumb::Size), and the picture's own
// size (Thumb::Image::Width and Height, its depth under a key of ours). A file whose time or
// size changed has a stale thumbnail, which is made again. Archive members, which have no
// URI of their own, live under a folder of ours in the same layout, keyed by the archive's
// path and the member's (and those of the archives between, for an archive in an archive).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

enum class CacheSize { kNormal, kLarge };
int CacheSizePixels(CacheSize size);
// The cache size that holds thumbnails of width x height; none above 256.
std::optional<CacheSize> CacheSizeFor(int width, int height);

// "file://" and the absolute path, escaped as the desktop escapes it: letters, digits and
// "!$&'()*+,-./:=@_~" stand, every other byte becomes %XX.
std::string FileUri(std::string_view absolutePath);
// The key of an archive member: the archive's URI, '#', the member's path escaped the same.
std::string MemberUri(std::string_view archivePath, std::string_view memberPath);
// The key of a member of an archive inside archives: the outer archive's URI, then '#' and
// the escaped member path of each archive inside it, outermost first, then of the member.
// ('#' itself is escaped in a path, so the parts stay apart.)
std::string NestedMemberUri(std::string_view archivePath, const std::vector<std::string>& inner,
                            std::string_view memberPath);

// The thumbnail file of a URI under cacheHome: thumbnails/<size>/<md5>.png, or for members
// glancerly/thumbnails/<size>/<md5>.png.
std::string CachedThumbnailPath(std::string_view cacheHome, std::string_view uri, CacheSize size,
                                bool member);

// What a thumbnail was made for.
struct ThumbnailStamp {
  std::string uri;
  int64_t mtime = 0;  // seconds since the epoch
  uint64_t size = 0;
};

// The size of the picture a thumbnail shows; 0 where it is not known (a thumbnail written
// before we kept it, or by a program that keeps none or no depth).
struct ThumbnailOrigin {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bpp = 0;
};

// Reads file into picture (24 bits; transparency composed on white) when it is a PNG whose
// Thumb::URI and Thumb::MTime are those of stamp and whose Thumb::Size, when present, is too;
// origin (when given) gets the picture's size the file records. False for a missing, stale,
// damaged or oversized file; picture and origin are then unchanged.
bool ReadCachedThumbnail(const std::string& file, const ThumbnailStamp& stamp, Image* picture,
                         ThumbnailOrigin* origin = nullptr);
// Writes picture (1, 4, 8 or 24 bits) as file's PNG with stamp's texts and origin's known
// values: to a temporary name in the folder, mode 0600, renamed into place; the folders are
// made private (0700) when missing. False when any step fails (nothing is left behind then).
bool WriteCachedThumbnail(const std::string& file, const ThumbnailStamp& stamp,
                          const Image* picture, const ThumbnailOrigin& origin = {});

}  // namespace glanc
