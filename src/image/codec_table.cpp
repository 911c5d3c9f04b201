/*
 * Holds the process-wide lists of decoders and encoders, and finds an encoder by short name or by
 * a path's extension. Rows are copied in from the built-in arrays or through AddDecoder and
 * AddEncoder, after which FinishCodecTables sorts the encoders once. Lookups hand out indexes and
 * pointers into these lists, so users bracket their work with EnterCodecUser and LeaveCodecUser.
 * Shutdown frees the rows at once when nobody is inside, otherwise the last user to leave does it.
 */
#include "image/codec_table.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "base/path.h"
#include "base/ptr_list.h"
#include "base/text.h"

namespace glanc {

// The built-in rows, each defined at the bottom of its codec's file.
extern const CodecEntry kBmpDecoder;
extern const CodecEntry kBmpEncoder;
extern const CodecEntry kGifDecoder;
extern const CodecEntry kGifEncoder;
extern const CodecEntry kJpegDecoder;
extern const CodecEntry kJpegEncoder;
extern const CodecEntry kPngDecoder;
extern const CodecEntry kPngEncoder;
extern const CodecEntry kTiffDecoder;
extern const CodecEntry kIcoDecoder;
extern const CodecEntry kTgaDecoder;
extern const CodecEntry kTgaEncoder;
extern const CodecEntry kPcxDecoder;
extern const CodecEntry kPcxEncoder;
extern const CodecEntry kWmfDecoder;
extern const CodecEntry kPnmDecoder;
extern const CodecEntry kPbmEncoder;
extern const CodecEntry kPgmEncoder;
extern const CodecEntry kPpmEncoder;
extern const CodecEntry kRasDecoder;
extern const CodecEntry kRasEncoder;
extern const CodecEntry kSgiDecoder;
extern const CodecEntry kSgiEncoder;
extern const CodecEntry kPsdDecoder;
extern const CodecEntry kWbmpDecoder;
extern const CodecEntry kWbmpEncoder;
extern const CodecEntry kIlbmDecoder;
extern const CodecEntry kIlbmEncoder;
extern const CodecEntry kXbmEncoder;
extern const CodecEntry kXpmEncoder;

namespace {

// Decoders in probe order. Strong signatures come first; BMP sits after the formats whose
// test is a fixed header check (ICO, TGA, PCX) because it also takes a bare DIB without its
// "BM" file header, a weak test.
const CodecEntry* const kBuiltInDecoders[] = {
    &kJpegDecoder,
    &kPngDecoder,
    &kGifDecoder,
    &kIcoDecoder, &kTgaDecoder, &kPcxDecoder, &kBmpDecoder,
    &kPnmDecoder,
    &kRasDecoder,
    &kSgiDecoder,
    &kPsdDecoder,
    &kWbmpDecoder,  // a weak signature: it never claims a file it cannot read whole
    &kIlbmDecoder,
    &kTiffDecoder,
    &kWmfDecoder,
};

// Encoders as registered; the table is sorted by short name once the plug-ins are in.
const CodecEntry* const kBuiltInEncoders[] = {
    &kBmpEncoder,
    &kIlbmEncoder,
    &kJpegEncoder,
    &kGifEncoder,
    &kPcxEncoder,
    &kPngEncoder,
    &kPbmEncoder,
    &kPgmEncoder,
    &kPpmEncoder,
    &kRasEncoder,
    &kSgiEncoder,
    &kTgaEncoder,
    &kWbmpEncoder,
    &kXbmEncoder,
    &kXpmEncoder,
};

// A registered row owns its texts.
struct Row {
  // Its text pointers refer to the strings below, so a Row must stay where it was allocated: a
  // copy or move would leave them pointing at the old strings.
  CodecEntry entry;
  std::string extensions;
  std::string short_name;
  std::string description;
};

// The lists are appended to, sorted and searched without the mutex, so registration has to be over
// before other threads use them.
struct Tables {
  PtrList<Row> decoders;
  PtrList<Row> encoders;
  bool created = false;
  bool finished = false;
  bool shutdown = false;
  int users[2] = {0, 0};
  std::mutex mutex;  // guards the counters and the shutdown flag
};

// Built on the first call, which the language makes thread-safe, so registration does not depend
// on the order in which static objects are initialised.
Tables& TheTables() {
  static Tables tables;
  return tables;
}

int Append(PtrList<Row>& list, const CodecEntry& entry) {
  auto row = std::unique_ptr<Row>(new (std::nothrow) Row);
  if (!row) return 0;
  row->extensions = entry.extensions ? entry.extensions : "";
  row->short_name = entry.short_name ? entry.short_name : "";
  row->description = entry.description ? entry.description : "";
  // The whole entry is copied first and its text pointers redirected afterwards; in the other
  // order the copy would put the caller's pointers back. The caller's strings may therefore go
  // away after the call.
  row->entry = entry;
  row->entry.page = nullptr;
  row->entry.extensions = row->extensions.c_str();
  row->entry.short_name = row->short_name.c_str();
  row->entry.description = row->description.c_str();
  list.push_back(std::move(row));
  return 1;
}

// The pointer stays good while the list grows or is sorted, because only the owning pointers move,
// not the rows. It dies with FreeTables.
CodecEntry* At(const PtrList<Row>& list, int index) {
  Row* row = ItemAt(list, index);
  return row ? &row->entry : nullptr;
}

// Both callers hold the mutex and have found both user counts at zero.
void FreeTables(Tables& t) {
  t.decoders.clear();
  t.encoders.clear();
}

}  // namespace

void CreateCodecTables(bool builtIns) {
  Tables& t = TheTables();
  if (t.created) return;
  // Set even when the built-ins are declined, so a later call asking for them adds nothing.
  t.created = true;
  if (!builtIns) return;
  for (const CodecEntry* row : kBuiltInDecoders) Append(t.decoders, *row);
  for (const CodecEntry* row : kBuiltInEncoders) Append(t.encoders, *row);
}

void FinishCodecTables() {
  Tables& t = TheTables();
  if (t.finished) return;
  t.finished = true;
  // Encoders whose short names differ only in case keep their order of registration. Indexes taken
  // before the sort may name another row afterwards, and an encoder added later stays at the end,
  // since the sort is not repeated.
  std::stable_sort(t.encoders.begin(), t.encoders.end(), [](const auto& a, const auto& b) {
    return CompareNoCase(a->short_name, b->short_name) < 0;
  });
}

void EnsureCodecTables() {
  static std::once_flag once;
  // Threads arriving together wait until both steps are done. The two functions still check their
  // own flags, so tables already created by a direct call are not filled twice.
  std::call_once(once, [] {
    CreateCodecTables(true);
    FinishCodecTables();
  });
}

// Only load is required; the other functions and the texts may be null, and null texts are stored
// as empty strings. The row goes to the end, so it is probed after the decoders already there.
int AddDecoder(DecoderOpenFn open, DecoderLoadFn load, DecoderAfterLoadFn after_load,
               DecoderCloseFn close, const char* extensions, const char* short_name,
               const char* description) {
  if (!load) return 0;
  CodecEntry e;
  e.Open = open;
  e.Load = load;
  e.AfterLoad = after_load;
  e.Close = close;
  e.extensions = extensions;
  e.short_name = short_name;
  e.description = description;
  return Append(TheTables().decoders, e);
}

int AddEncoder(EncoderCreatePageFn create_page, EncoderDestroyPageFn destroy_page,
               EncoderSaveFn save, EncoderCleanupFn cleanup, const char* extensions,
               const char* short_name, const char* description) {
  // An encoder without a save function is refused; the other three functions are optional.
  if (!save) return 0;
  CodecEntry e;
  e.CreatePage = create_page;
  e.DestroyPage = destroy_page;
  e.Save = save;
  e.Cleanup = cleanup;
  e.extensions = extensions;
  e.short_name = short_name;
  e.description = description;
  return Append(TheTables().encoders, e);
}

int DecoderCount() {
  return static_cast<int>(TheTables().decoders.size());
}
int EncoderCount() {
  return static_cast<int>(TheTables().encoders.size());
}
CodecEntry* DecoderAt(int index) {
  return At(TheTables().decoders, index);
}
CodecEntry* EncoderAt(int index) {
  return At(TheTables().encoders, index);
}

// The first match wins, and the index holds only as long as the list's order does.
int FindEncoder(std::string_view short_name) {
  const auto& list = TheTables().encoders;
  for (size_t i = 0; i < list.size(); i++)
    if (EqualsNoCase(list[i]->short_name, short_name)) return static_cast<int>(i);
  return -1;
}

int FindEncoderForPath(std::string_view path) {
  std::string_view ext = ExtensionPart(NamePart(path));
  // Rejects a path without an extension, or with nothing but the dot.
  if (ext.size() < 2) return -1;
  const auto& list = TheTables().encoders;
  for (size_t i = 0; i < list.size(); i++) {
    std::string_view patterns = list[i]->extensions;
    while (!patterns.empty()) {
      // Without another ';' the rest of the text is the last pattern, and emptying the view ends
      // the loop. For "a.JPE" and the list "*.jpg;.*jpe", the first pass compares ".jpg" and
      // fails, the second compares ".jpe" and matches.
      size_t end = patterns.find(';');
      std::string_view one = patterns.substr(0, end);
      patterns = end == patterns.npos ? std::string_view() : patterns.substr(end + 1);
      // "*.png" and the odd ".*jpe" both name an extension: drop the stars.
      std::string pattern;
      for (char c : one)
        if (c != '*') pattern += c;
      // The length test drops "*.*", which has shrunk to a lone dot.
      if (pattern.size() > 1 && pattern[0] == '.' && EqualsNoCase(pattern, ext))
        return static_cast<int>(i);
    }
  }
  return -1;
}

// Takes the first pattern from its dot on: "*.jpg;*.jpeg" gives ".jpg", and a pattern without a
// dot gives an empty view. The result points into the encoder's own text and must not outlive it.
std::string_view DefaultExtension(const CodecEntry& encoder) {
  std::string_view s = encoder.extensions ? encoder.extensions : "";
  s = s.substr(0, s.find(';'));
  size_t dot = s.find('.');
  if (dot == s.npos) return {};
  return s.substr(dot);
}

// Each call needs one LeaveCodecUser of the same kind; a missing one keeps the rows from being
// freed at shutdown.
void EnterCodecUser(CodecUser kind) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.users[static_cast<int>(kind)]++;
}

void LeaveCodecUser(CodecUser kind) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.users[static_cast<int>(kind)]--;
  // Both kinds must be at zero, because a user of either may hold pointers into both lists.
  if (t.shutdown && t.users[0] == 0 && t.users[1] == 0) FreeTables(t);
}

int LiveCodecUsers(CodecUser kind) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.users[static_cast<int>(kind)];
}

void ShutdownCodecTables() {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Set under the same lock as the counters, so either this call sees no users and frees, or the
  // last one leaving sees the flag and does it. The created flag stays set, so the tables are not
  // filled again.
  t.shutdown = true;
  if (t.users[0] == 0 && t.users[1] == 0) FreeTables(t);
}

}  // namespace glanc
