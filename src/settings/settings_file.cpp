#include "settings/settings_file.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "base/path.h"
#include "base/text.h"
#include "base/text_file.h"
#include "platform/paths.h"
#include "settings/command_table.h"
#include "settings/dock_layout.h"
#include "settings/filter_text.h"

namespace glanc {
namespace {

constexpr const char* kSettingsFileName = "glanc.ini";
constexpr const char* kHeaderLine = "GL4.2=64\r\n";
constexpr int kNumericCount = 64;
constexpr size_t kMaxRecentFolders = 501;
constexpr size_t kMaxRecentArchives = 2001;
// Every line the program writes is far shorter than this; a longer line is hostile or
// damaged and is skipped whole rather than read in pieces.
constexpr size_t kLineCapacity = 64 * 1024;

// One value of the numeric block: its position and the field it fills. A value outside
// min..max is absent (the field keeps what it had) unless clamp is set, which moves it into
// the range instead. -1 at a position always means absent.
struct NumericField {
  int index;
  int16_t Options::*i16 = nullptr;
  int32_t Options::*i32 = nullptr;
  uint32_t Options::*u32 = nullptr;
  int32_t min = INT32_MIN;
  int32_t max = INT32_MAX;
  bool clamp = false;
};

constexpr int32_t kI16Max = 32767;
constexpr int32_t kCommandMax = 65535;

// In the order of the fields of Options.
constexpr NumericField kNumericFields[] = {
    {.index = 37, .i32 = &Options::windowLeft},
    {.index = 38, .i32 = &Options::windowTop},
    {.index = 39, .i32 = &Options::windowRight},
    {.index = 40, .i32 = &Options::windowBottom},
    {.index = 52, .i16 = &Options::windowShowState, .min = 0, .max = 2},
    {.index = 53, .i16 = &Options::nextTip, .min = 0, .max = kI16Max},
    {.index = 60, .i32 = &Options::timerInterval, .min = 1},
    {.index = 22, .i32 = &Options::mouseLeftDoubleClick, .min = 0, .max = kCommandMax},
    {.index = 23, .i32 = &Options::mouseMiddle, .min = 0, .max = kCommandMax},
    {.index = 24, .i32 = &Options::mouseRight, .min = 0, .max = kCommandMax},
    {.index = 25, .i32 = &Options::mouseLeftMiddle, .min = 0, .max = kCommandMax},
    {.index = 26, .i32 = &Options::mouseLeftRight, .min = 0, .max = kCommandMax},
    {.index = 27, .i32 = &Options::mouseLeftWheelUp, .min = 0, .max = kCommandMax},
    {.index = 28, .i32 = &Options::mouseLeftWheelDown, .min = 0, .max = kCommandMax},
    {.index = 4, .u32 = &Options::generalFlags},
    {.index = 9, .u32 = &Options::pictureLayout},
    {.index = 14, .u32 = &Options::thumbnailCaptions},
    {.index = 11, .u32 = &Options::displayFlags},
    {.index = 0, .i32 = &Options::startMode, .min = 1, .max = 2},
    {.index = 1, .i32 = &Options::explorerListStyle, .min = 0, .max = 4},
    {.index = 3, .u32 = &Options::sortOrder},
    {.index = 32, .u32 = &Options::slideShowOrder},
    {.index = 33, .u32 = &Options::reserved33},
    {.index = 34, .u32 = &Options::slideShowFlags},
    {.index = 30, .u32 = &Options::explorerLayout},
    {.index = 31, .u32 = &Options::pictureLayoutSwitch},
    {.index = 21, .i16 = &Options::optionsPage, .min = 0, .max = kI16Max},
    {.index = 19, .i16 = &Options::zoomDelta, .min = 1, .max = 100},
    {.index = 59, .i16 = &Options::alignment, .min = 0, .max = 2},
    {.index = 17, .i16 = &Options::dragSpeed, .min = 1, .max = 4},
    {.index = 20, .i16 = &Options::shiftMultiplier, .min = 2, .max = 5},
    {.index = 18, .u32 = &Options::undoMemoryKb},
    {.index = 41, .i16 = &Options::thumbnailMethod, .min = 0, .max = 10},  // 11 kernels
    {.index = 54, .i16 = &Options::zoomFilter, .min = 0, .max = 10},
    {.index = 29, .i16 = &Options::saveTypeIndex, .min = 0, .max = kI16Max},
    {.index = 56, .i16 = &Options::batchSaveType, .min = 0, .max = kI16Max},
    // The custom thumbnail size dialog accepts 50-500; the menu offers 80, 120 and 160.
    {.index = 16, .i32 = &Options::thumbnailHeight, .min = 1, .max = 500},
    {.index = 15, .i32 = &Options::thumbnailWidth, .min = 1, .max = 500},
    {.index = 58, .i16 = &Options::printDither, .min = 0, .max = 4},
    {.index = 42, .i16 = &Options::printUnit, .min = 0, .max = 2},
    {.index = 43, .i16 = &Options::printSize, .min = 0, .max = 4},
    {.index = 51, .i16 = &Options::printPosition, .min = 0, .max = 1},
    {.index = 50, .i16 = &Options::printPreserveRatio, .min = 0, .max = 1},
    {.index = 44, .i32 = &Options::printX},
    {.index = 45, .i32 = &Options::printY},
    {.index = 46, .i32 = &Options::printWidth},
    {.index = 47, .i32 = &Options::printHeight},
    {.index = 48, .i32 = &Options::printScaleX},
    {.index = 49, .i32 = &Options::printScaleY},
    {.index = 5, .i16 = &Options::keyboardScrollSpeed, .min = 1, .max = 50},
    {.index = 6, .i16 = &Options::reserved6},
    {.index = 8, .i16 = &Options::slideShowDelay, .min = 1, .max = 60, .clamp = true},
    {.index = 7, .i16 = &Options::autoScrollSpeed, .min = 1, .max = 50},
    {.index = 35, .i16 = &Options::slideShowEffect},
    {.index = 36, .i16 = &Options::slideShowSpeed},
};
// Positions 2, 10, 12, 13, 55, 57, 61, 62 and 63 carry no field and are written as -1.
static_assert(std::size(kNumericFields) == kNumericCount - 9);

int32_t FieldValue(const Options& o, const NumericField& f) {
  if (f.i16) return o.*f.i16;
  if (f.i32) return o.*f.i32;
  return static_cast<int32_t>(o.*f.u32);
}

void ApplyValue(Options& o, const NumericField& f, int32_t v) {
  if (v < f.min || v > f.max) {
    if (!f.clamp) return;
    v = v < f.min ? f.min : f.max;
  }
  if (f.i16)
    o.*f.i16 = static_cast<int16_t>(static_cast<uint16_t>(v));  // the low 16 bits
  else if (f.i32)
    o.*f.i32 = v;
  else
    o.*f.u32 = static_cast<uint32_t>(v);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Lines of the settings file, with over-long lines reported as such and skipped whole.
class IniLines {
 public:
  struct Line {
    std::string_view text;  // empty for an over-long line
    bool overlong = false;
    char first = 0;  // the first character, also of an over-long line
  };

  explicit IniLines(TextFileReader& reader) : reader_(reader) {}

  std::optional<Line> Next() {
    auto line = reader_.ReadLine();
    if (!line) return std::nullopt;
    if (line->size() < kLineCapacity - 1)
      return Line{*line, false, line->empty() ? '\0' : (*line)[0]};
    Line skipped{{}, true, (*line)[0]};
    // The reader hands a line longer than its buffer out in pieces; the rest of the line
    // is the pieces up to the first one that is shorter than the buffer.
    while (line && line->size() >= kLineCapacity - 1) line = reader_.ReadLine();
    return skipped;
  }

 private:
  TextFileReader& reader_;
};

std::optional<int32_t> ParseInRange(std::string_view text, int32_t min, int32_t max) {
  auto v = ParseInt32(text);
  if (!v || *v < min || *v > max) return std::nullopt;
  return v;
}

// A recent entry's alignment; -1 (not recorded) for anything but -1..2.
int RecentAlignment(std::string_view text) {
  return ParseInRange(text, -1, 2).value_or(-1);
}

std::string LastFileText(std::string_view name) {
  // A cut name could name another picture: an over-long one is not remembered at all.
  return name.size() > kMaxLastFile ? std::string() : std::string(name);
}

// Appends an entry unless the list is full, the path is empty or too long, or an entry of
// that path exists. Folders are told apart exactly: two names that differ in letter case
// are two folders here.
class RecentReader {
 public:
  RecentReader(RecentList& list, size_t limit) : list_(list), limit_(limit) {
    for (const auto& entry : list_) seen_.insert(entry->path);
  }

  void Add(std::string_view path, std::string lastFile, int alignment) {
    if (list_.size() >= limit_ || path.empty() || path.size() > kMaxSettingPath) return;
    if (!seen_.insert(std::string(path)).second) return;
    auto entry = std::make_unique<RecentEntry>();
    entry->path = path;
    entry->lastFile = std::move(lastFile);
    entry->alignment = alignment;
    list_.push_back(std::move(entry));
  }

 private:
  RecentList& list_;
  size_t limit_;
  std::unordered_set<std::string> seen_;
};

// DIR=alignment,folder/lastFile. The folder ends at the last '/'; a value without one (a
// file written on another system) splits at the last '\'. Splitting at '/' first keeps a
// '\' that a Linux file name may hold inside lastFile.
void ReadRecentFolder(std::string_view value, RecentReader& folders) {
  size_t comma = value.find(',');
  if (comma == std::string_view::npos || comma == 0) return;
  int alignment = RecentAlignment(value.substr(0, comma));
  std::string_view rest = value.substr(comma + 1);
  size_t sep = rest.rfind('/');
  if (sep == std::string_view::npos) sep = rest.rfind('\\');
  std::string_view folder = rest;
  std::string_view lastFile;
  if (sep != std::string_view::npos) {
    folder = rest.substr(0, sep);
    lastFile = rest.substr(sep + 1);
    if (sep == 0 && rest[0] == '/') folder = "/";  // the root folder
  }
  folders.Add(folder, LastFileText(lastFile), alignment);
}

// ZIP=alignment,lastFile,archive path (the path may hold commas of its own).
void ReadRecentArchive(std::string_view value, RecentReader& archives) {
  size_t first = value.find(',');
  if (first == std::string_view::npos) return;
  size_t second = value.find(',', first + 1);
  if (second == std::string_view::npos) return;
  archives.Add(value.substr(second + 1), LastFileText(value.substr(first + 1, second - first - 1)),
               RecentAlignment(value.substr(0, first)));
}

// name TAB s1 TAB s2 ... ; missing strings are empty, further fields are ignored. False for a
// value without a tab, with an empty name or whose strings are all empty.
template <size_t N>
bool SplitRecord(std::string_view value, std::string_view& name,
                 std::array<std::string, N>& strings) {
  size_t tab = value.find('\t');
  if (tab == std::string_view::npos || tab == 0) return false;
  name = value.substr(0, tab);
  std::string_view rest = value.substr(tab + 1);
  bool any = false;
  for (size_t i = 0; i < N; i++) {
    size_t end = rest.find('\t');
    std::string_view field = rest.substr(0, end);
    strings[i] = field;
    any = any || !field.empty();
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  return any;
}

// key<command>=<modifiers digit><virtual-key code>; "0" alone clears the key.
void ReadKeyLine(std::string_view digits, std::string_view value) {
  auto command = ParseInRange(digits, 1, kCommandMax);
  if (!command || value.empty()) return;
  if (value[0] < '0' || value[0] > '0' + kMaxModifiers) return;
  uint16_t modifiers = static_cast<uint16_t>(value[0] - '0');
  int32_t key = 0;
  if (value.size() > 1) {
    auto parsed = ParseInRange(value.substr(1), 0, static_cast<int32_t>(kMaxKeyCode));
    if (!parsed) return;
    key = *parsed;
  }
  SetCommandKey(CommandFromNumber(static_cast<uint16_t>(*command)), static_cast<uint32_t>(key),
                modifiers);
}

void ReadSetting(std::string_view key, std::string_view value, Options& o, RecentReader& folders,
                 RecentReader& archives) {
  if (key.size() < 2) return;
  if (key == "DIR") {
    ReadRecentFolder(value, folders);
  } else if (key == "ZIP") {
    ReadRecentArchive(value, archives);
  } else if (key == "MOD") {
    std::string_view name;
    OperationStrings strings;
    if (SplitRecord(value, name, strings)) StoreOperationParameters(o, name, strings);
  } else if (key == "DEC") {
    std::string_view name;
    EncoderStrings strings;
    if (SplitRecord(value, name, strings)) StoreEncoderSettings(o, name, strings);
  } else if (key == "PFILT") {
    o.pictureFilter = NormalizeFilter(value, FilterCase::Upper);
  } else if (key == "ZFILTER") {
    o.archiveFilter = NormalizeFilter(value, FilterCase::Upper);
  } else if (key == "OPFILTER") {
    o.openDialogFilter = NormalizeFilter(value, FilterCase::Lower);
  } else if (key == "SAVE") {
    if (value.size() <= kMaxSettingPath) o.saveFolder = value;
  } else if (key == "BATCH") {
    if (value.size() <= kMaxSettingPath) o.batchFolder = value;
  } else if (key == "PAT") {
    o.batchPattern = CutUtf8(value, kMaxBatchPattern);
  } else if (key == "SCANDEV") {
    if (value.size() <= kMaxSettingPath) o.scanDevice = value;
  } else if (key == "WIN") {
    if (auto layout = ParseDockLayout(value)) o.dockLayout = std::move(*layout);
  } else if (key.size() > 3 && key.starts_with("key")) {
    ReadKeyLine(key.substr(3), value);
  }
}

// A value that would break the line structure of the file is not written.
bool Writable(std::string_view value) {
  return !HasLineBreak(value);
}

bool WritableRecordField(std::string_view field) {
  return field.find_first_of("\t\r\n") == std::string_view::npos;
}

void AppendPair(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append("=").append(value).append("\r\n");
}

template <class Record>
void AppendRecords(std::string& out, std::string_view key, const PtrList<Record>& records,
                   std::string Record::*name) {
  for (const auto& record : records) {
    const std::string& n = (*record).*name;
    bool ok = !n.empty() && WritableRecordField(n);
    for (const auto& s : record->strings) ok = ok && WritableRecordField(s);
    // A record whose fields hold a tab or a line end could not be read back as written.
    if (!ok) continue;
    std::string value = n;
    for (const auto& s : record->strings) value.append("\t").append(s);
    AppendPair(out, key, value);
  }
}

std::string SettingsText(const Options& o, const RecentList& recentFolders,
                         const RecentList& recentArchives) {
  std::string out;
  out.reserve(8192 + 64 * (recentFolders.size() + recentArchives.size()));
  out += kHeaderLine;

  int32_t block[kNumericCount];
  for (int32_t& v : block) v = -1;
  for (const NumericField& f : kNumericFields) block[f.index] = FieldValue(o, f);
  for (int32_t v : block) out.append(IntText(v)).append("\r\n");

  AppendPair(out, "WIN", FormatDockLayout(o.dockLayout));
  if (Writable(o.pictureFilter)) AppendPair(out, "PFILT", o.pictureFilter);
  if (Writable(o.archiveFilter)) AppendPair(out, "ZFILTER", o.archiveFilter);
  if (Writable(o.openDialogFilter)) AppendPair(out, "OPFILTER", o.openDialogFilter);

  if (!(o.generalFlags & kOptNoRecentHistory)) {
    size_t lines = 0;
    for (const auto& e : recentFolders) {
      if (lines == kMaxRecentFolders) break;
      if (e->path.empty() || !Writable(e->path)) continue;
      // A name with a line end or a separator could not be read back: the folder is kept
      // without its last file.
      bool nameOk = Writable(e->lastFile) && e->lastFile.find('/') == std::string::npos;
      AppendPair(out, "DIR",
                 IntText(e->alignment) + "," + e->path + "/" + (nameOk ? e->lastFile : ""));
      lines++;
    }
    lines = 0;
    for (const auto& e : recentArchives) {
      if (lines == kMaxRecentArchives) break;
      if (e->path.empty() || !Writable(e->path)) continue;
      bool nameOk = Writable(e->lastFile) && e->lastFile.find(',') == std::string::npos;
      AppendPair(out, "ZIP",
                 IntText(e->alignment) + "," + (nameOk ? e->lastFile : "") + "," + e->path);
      lines++;
    }
  }

  if (Writable(o.saveFolder)) AppendPair(out, "SAVE", o.saveFolder);
  if (Writable(o.batchFolder)) AppendPair(out, "BATCH", o.batchFolder);
  if (Writable(o.batchPattern)) AppendPair(out, "PAT", o.batchPattern);
  if (!o.scanDevice.empty() && Writable(o.scanDevice)) AppendPair(out, "SCANDEV", o.scanDevice);

  for (const CommandEntry& entry : TheCommandTable()) {
    if (entry.group < 0) continue;
    bool valid = entry.key <= kMaxKeyCode && entry.modifiers <= kMaxModifiers;
    std::string key = "key" + IntText(CommandNumber(entry.command));
    AppendPair(out, key, valid ? IntText(entry.modifiers) + IntText(entry.key) : "00");
  }

  AppendRecords(out, "DEC", o.encoderSettings, &EncoderSettingsRecord::shortName);
  AppendRecords(out, "MOD", o.operationParameters, &OperationParametersRecord::name);
  return out;
}

}  // namespace

std::string SettingsFilePath() {
  return JoinPath(SettingsFolder(), kSettingsFileName);
}

bool LoadSettings(RecentList& recentFolders, RecentList& recentArchives) {
  return LoadSettingsFrom(SettingsFilePath(), recentFolders, recentArchives);
}

bool LoadSettingsFrom(const std::string& path, RecentList& recentFolders,
                      RecentList& recentArchives) {
  TextFileReader reader(kLineCapacity);
  if (!reader.Open(path)) return false;
  IniLines lines(reader);

  // The header is the first line holding '=': "GL<version>=<count of numeric lines>".
  std::optional<int32_t> count;
  while (auto line = lines.Next()) {
    if (line->overlong) continue;
    size_t eq = line->text.find('=');
    if (eq == std::string_view::npos) continue;
    if (!line->text.starts_with("GL")) return false;
    count = ParseInRange(line->text.substr(eq + 1), 1, INT32_MAX);
    break;
  }
  if (!count) return false;

  // The numeric block ends after count lines or at the first line that does not begin like
  // a number (that line is used up). A line that begins like one but does not parse as a
  // 32-bit number is absent at its position.
  int32_t block[kNumericCount];
  for (int32_t& v : block) v = -1;
  for (int32_t i = 0; i < *count; i++) {
    auto line = lines.Next();
    if (!line || (line->first != '-' && !IsDigit(line->first))) break;
    if (i < kNumericCount && !line->overlong) block[i] = ParseInt32(line->text).value_or(-1);
  }
  Options& o = TheOptions();
  for (const NumericField& f : kNumericFields)
    if (block[f.index] != -1) ApplyValue(o, f, block[f.index]);
  o.slideShowDelay = static_cast<int16_t>(std::clamp<int>(o.slideShowDelay, 1, 60));

  RecentReader folders(recentFolders, kMaxRecentFolders);
  RecentReader archives(recentArchives, kMaxRecentArchives);
  while (auto line = lines.Next()) {
    if (line->overlong) continue;
    size_t eq = line->text.find('=');
    if (eq == std::string_view::npos) continue;
    ReadSetting(line->text.substr(0, eq), line->text.substr(eq + 1), o, folders, archives);
  }
  return true;
}

bool SaveSettings(const RecentList& recentFolders, const RecentList& recentArchives) {
  return SaveSettingsTo(SettingsFilePath(), recentFolders, recentArchives);
}

bool SaveSettingsTo(const std::string& path, const RecentList& recentFolders,
                    const RecentList& recentArchives) {
  std::string text = SettingsText(TheOptions(), recentFolders, recentArchives);
  AtomicFileWriter writer;
  return writer.Open(path) && writer.Write(text) && writer.Commit();
}

}  // namespace glanc
