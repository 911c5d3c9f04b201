/*
 * Turns SANE's calls, descriptors and statuses into the program's own types. EnsureSane has to
 * come first, because it sets the g_sane table that the device calls use unchecked; Open and
 * ListScanDevices call it themselves. SetOption checks a value against a fresh Options list before
 * sending it. A page takes Open, Start, Parameters, then Read until the frame ends, and Cancel
 * returns the device to idle. g_saneMutex covers only starting and ending the library, not the
 * calls on a device.
 */
#include "scan/scan_device.h"

#include <pthread.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/text.h"
#include "scan/sane_library.h"

namespace glanc {
namespace {

std::mutex g_saneMutex;
bool g_saneStarted = false;
// The loaded library; set before g_saneStarted, so everything past EnsureSane has it.
const SaneLibrary* g_sane = nullptr;

SANE_Handle H(void* h) {
  return static_cast<SANE_Handle>(h);
}

// Falls back to a fixed text when no library is loaded yet or the library has no words for the
// status.
std::string StatusText(SANE_Status s) {
  const char* text = g_sane ? g_sane->strstatus(s) : nullptr;
  return text ? text : "Unknown SANE status";
}

// Six significant digits hide the rounding of 16.16 fixed point: 215.9 is held as 14149222 /
// 65536, about 215.899994, and still prints as 215.9.
std::string NumberText(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// The whole text has to be a number: "300dpi" fails because strtod stops at the "d". "inf" and
// "nan" do parse, and isfinite turns them down.
bool ParseNumber(const std::string& text, double* v) {
  if (text.empty()) return false;
  char* end = nullptr;
  *v = std::strtod(text.c_str(), &end);
  return end && *end == 0 && std::isfinite(*v);
}

// The option's value from the device as text; arrays as comma-separated numbers.
std::string ValueText(SANE_Handle h, SANE_Int n, const SANE_Option_Descriptor& d) {
  // These kinds have no value to ask for. The size limit of 1 MiB keeps a broken descriptor from
  // causing a huge allocation.
  if (!SANE_OPTION_IS_ACTIVE(d.cap) || d.type == SANE_TYPE_BUTTON || d.type == SANE_TYPE_GROUP ||
      d.size <= 0 || d.size > (1 << 20))
    return "";
  // Rounds up with at least one zero byte to spare: a size of 5 gives (5 + 4) / 4 = 2 words, or 8
  // bytes. Whole words also give numeric values the alignment they need.
  std::vector<SANE_Word> words((size_t(d.size) + sizeof(SANE_Word)) / sizeof(SANE_Word), 0);
  if (g_sane->controlOption(h, n, SANE_ACTION_GET_VALUE, words.data(), nullptr) != SANE_STATUS_GOOD)
    return "";
  if (d.type == SANE_TYPE_STRING) {
    const char* s = reinterpret_cast<const char*>(words.data());
    // Bounded by the declared size, so a value without a terminating zero does not run on.
    return std::string(s, strnlen(s, size_t(d.size)));
  }
  if (d.type == SANE_TYPE_BOOL) return words[0] ? "yes" : "no";
  std::string out;
  const size_t count = std::max<size_t>(1, size_t(d.size) / sizeof(SANE_Word));
  for (size_t i = 0; i < count; i++) {
    if (i) out += ",";
    out += d.type == SANE_TYPE_FIXED ? NumberText(SANE_UNFIX(words[i])) : IntText(words[i]);
  }
  return out;
}

// Backends read on threads of their own (sanei_thread) with asynchronous cancellation,
// which sane_cancel uses to stop them mid-page. The C library loads its unwinder
// (libgcc_s) the first time a thread ends or is cancelled, inside the loader's locks: a
// backend thread that ends while sane_cancel cancels it would die in that load with the
// locks taken, and the next thread start, dlopen or the program's exit waits for ever.
// A thread of ours that ends through pthread_exit first has the unwinder loaded, so no
// backend thread ever takes those locks on its way out.
void LoadTheUnwinder() {
  pthread_t thread;
  // The join makes sure the thread has ended, and so the unwinder is loaded, before this returns.
  if (pthread_create(
          &thread, nullptr, [](void*) -> void* { pthread_exit(nullptr); }, nullptr) == 0)
    pthread_join(thread, nullptr);
}

}  // namespace

// A failed start leaves g_saneStarted false, so the next call runs init again on the table already
// loaded.
bool EnsureSane(std::string* why) {
  std::lock_guard lock(g_saneMutex);
  if (g_saneStarted) return true;
  const SaneLibrary* sane = LoadSaneLibrary(why);
  if (!sane) return false;
  // Set before init runs, so that StatusText can word a failed start.
  g_sane = sane;
  // Has to come before init, through which the backends, and with them their threads, are first
  // reached.
  LoadTheUnwinder();
  SANE_Int version = 0;
  const SANE_Status s = sane->init(&version, nullptr);
  if (s != SANE_STATUS_GOOD) {
    *why = "The scanner library could not start: " + StatusText(s);
    return false;
  }
  g_saneStarted = true;
  return true;
}

// Devices have to be closed before this: sane_exit ends their handles, and Close would still pass
// a remaining one to the library.
void ShutdownSane() {
  std::lock_guard lock(g_saneMutex);
  if (!g_saneStarted) return;
  g_sane->exit();
  g_saneStarted = false;
}

bool ListScanDevices(std::vector<ScanDeviceInfo>* devices, std::string* why) {
  devices->clear();
  if (!EnsureSane(why)) return false;
  const SANE_Device** list = nullptr;
  // SANE_FALSE is the "local only" argument, so network scanners are listed too.
  const SANE_Status s = g_sane->getDevices(&list, SANE_FALSE);
  if (s != SANE_STATUS_GOOD) {
    *why = StatusText(s);
    return false;
  }
  // The list ends with a null pointer. Its strings belong to SANE and last only until the next
  // device query or sane_exit, so they are copied.
  for (size_t i = 0; list && list[i]; i++) {
    const SANE_Device& d = *list[i];
    devices->push_back({d.name ? d.name : "", d.vendor ? d.vendor : "", d.model ? d.model : "",
                        d.type ? d.type : ""});
  }
  return true;
}

bool IsCommonScanOption(const std::string& name) {
  static const char* const kCommon[] = {
      SANE_NAME_SCAN_MODE,   SANE_NAME_SCAN_RESOLUTION, SANE_NAME_BIT_DEPTH,
      SANE_NAME_SCAN_SOURCE, SANE_NAME_SCAN_TL_X,       SANE_NAME_SCAN_TL_Y,
      SANE_NAME_SCAN_BR_X,   SANE_NAME_SCAN_BR_Y,       SANE_NAME_PREVIEW};
  for (const char* c : kCommon)
    if (name == c) return true;
  return false;
}

ScanDevice::~ScanDevice() {
  Close();
}

// The previous device is closed before the new one is tried, so after a false return no device is
// open and the name is empty.
bool ScanDevice::Open(const std::string& name, std::string* why) {
  Close();
  if (!EnsureSane(why)) return false;
  SANE_Handle h = nullptr;
  const SANE_Status s = g_sane->open(name.c_str(), &h);
  // A null handle counts as a failure even with a good status, because a null handle_ means
  // "closed" everywhere in this class.
  if (s != SANE_STATUS_GOOD || !h) {
    *why = "Cannot open the scanner " + name + ": " + StatusText(s);
    return false;
  }
  handle_ = h;
  name_ = name;
  return true;
}

// Does nothing on a second call, which lets Open and the destructor call it without asking.
void ScanDevice::Close() {
  if (!handle_) return;
  g_sane->close(H(handle_));
  handle_ = nullptr;
  name_.clear();
}

// Asks the device for every descriptor and value again on each call, because setting one option
// can change the limits, value or availability of others.
std::vector<ScanOption> ScanDevice::Options() const {
  std::vector<ScanOption> options;
  if (!handle_) return options;
  // Option 0 holds the number of options, itself included, so a count of 5 means options 1 to 4.
  SANE_Int count = 0;
  const SANE_Option_Descriptor* d0 = g_sane->getOptionDescriptor(H(handle_), 0);
  if (!d0 || g_sane->controlOption(H(handle_), 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
                 SANE_STATUS_GOOD)
    return options;
  count = std::clamp<SANE_Int>(count, 1, 4096);  // a broken count does not run us away
  for (SANE_Int n = 1; n < count; n++) {
    const SANE_Option_Descriptor* d = g_sane->getOptionDescriptor(H(handle_), n);
    if (!d) continue;
    ScanOption o;
    // The device's own number. It can differ from the position in the list, since missing
    // descriptors are skipped, and SetOption needs it to reach the option again.
    o.index = n;
    o.name = d->name ? d->name : "";
    o.title = d->title ? d->title : o.name;
    o.description = d->desc ? d->desc : "";
    switch (d->type) {
      case SANE_TYPE_BOOL:
        o.type = ScanOptionType::kBool;
        break;
      case SANE_TYPE_INT:
        o.type = ScanOptionType::kInt;
        break;
      case SANE_TYPE_FIXED:
        o.type = ScanOptionType::kFixed;
        break;
      case SANE_TYPE_STRING:
        o.type = ScanOptionType::kString;
        break;
      case SANE_TYPE_BUTTON:
        o.type = ScanOptionType::kButton;
        break;
      // Types not known here become groups as well, which SetOption passes over.
      default:
        o.type = ScanOptionType::kGroup;
        break;
    }
    o.unit = static_cast<int32_t>(d->unit);
    // The size is in bytes: an integer option of 1024 bytes has 256 values. Strings, switches and
    // buttons count as one.
    o.count = d->size > 0 && (o.type == ScanOptionType::kInt || o.type == ScanOptionType::kFixed)
                  ? std::max<int32_t>(1, d->size / int32_t(sizeof(SANE_Word)))
                  : 1;
    const bool fixed = o.type == ScanOptionType::kFixed;
    // Fixed values are words in units of 1/65536: 819200 becomes 12.5. Integers are taken as they
    // are.
    auto unscale = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
      o.constraint = ScanConstraint::kRange;
      o.min = unscale(d->constraint.range->min);
      o.max = unscale(d->constraint.range->max);
      o.quant = unscale(d->constraint.range->quant);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
      o.constraint = ScanConstraint::kWordList;
      // The first word is the list's length: {3, 75, 150, 300} gives 75, 150 and 300.
      const SANE_Int words = std::clamp<SANE_Int>(d->constraint.word_list[0], 0, 4096);
      for (SANE_Int i = 1; i <= words; i++) o.words.push_back(unscale(d->constraint.word_list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
      o.constraint = ScanConstraint::kStringList;
      for (size_t i = 0; d->constraint.string_list[i] && i < 4096; i++)
        o.strings.push_back(d->constraint.string_list[i]);
    }
    o.active = SANE_OPTION_IS_ACTIVE(d->cap);
    o.settable = SANE_OPTION_IS_SETTABLE(d->cap);
    o.advanced = (d->cap & SANE_CAP_ADVANCED) != 0;
    o.value = ValueText(H(handle_), n, *d);
    options.push_back(std::move(o));
  }
  return options;
}

// The first option of that name that is not a group decides the result. For an integer option with
// the word list 75, 150, 300, the text "300" parses to 300.0, is found in the list and is sent as
// the word 300. The device may adjust other options in response, so a caller that shows them has
// to read Options again.
bool ScanDevice::SetOption(const std::string& name, const std::string& value, std::string* why) {
  if (!handle_) {
    *why = "No scanner is open";
    return false;
  }
  for (const ScanOption& o : Options()) {
    if (o.name != name || o.type == ScanOptionType::kGroup) continue;
    if (!o.active || !o.settable) {
      *why = "The option " + name + " cannot be set now";
      return false;
    }
    const SANE_Option_Descriptor* d = g_sane->getOptionDescriptor(H(handle_), o.index);
    if (!d) break;
    const std::string bad = "Not a value of " + name + ": " + value;
    std::vector<SANE_Word> words(size_t(std::max(o.count, 1)) + 1, 0);
    std::string text;
    void* data = words.data();
    switch (o.type) {
      case ScanOptionType::kBool:
        if (EqualsNoCase(value, "yes") || EqualsNoCase(value, "true") || value == "1")
          words[0] = SANE_TRUE;
        else if (EqualsNoCase(value, "no") || EqualsNoCase(value, "false") || value == "0")
          words[0] = SANE_FALSE;
        else
          return (*why = bad, false);
        break;
      case ScanOptionType::kInt:
      case ScanOptionType::kFixed: {
        double v;
        if (!ParseNumber(value, &v)) return (*why = bad, false);
        if (o.constraint == ScanConstraint::kRange && (v < o.min || v > o.max))
          return (*why = bad + " (" + NumberText(o.min) + ".." + NumberText(o.max) + ")", false);
        if (o.constraint == ScanConstraint::kWordList &&
            std::find(o.words.begin(), o.words.end(), v) == o.words.end())
          return (*why = bad, false);
        // A fixed word has 16 bits for the signed whole part: 32767 * 65536 still fits in 32 bits,
        // while 32768 * 65536 is 2^31 and would overflow.
        if (std::fabs(v) > 32767 && o.type == ScanOptionType::kFixed) return (*why = bad, false);
        if (std::fabs(v) > 2147483647.0) return (*why = bad, false);
        const SANE_Word w =
            o.type == ScanOptionType::kFixed ? SANE_FIX(v) : static_cast<SANE_Word>(std::lround(v));
        // An array option takes the one value in every place.
        std::fill(words.begin(), words.begin() + o.count, w);
        break;
      }
      case ScanOptionType::kString: {
        text = value;
        if (o.constraint == ScanConstraint::kStringList) {
          // Matched without regard to case but sent in the device's own spelling: "color" goes out
          // as "Color".
          auto it = std::find_if(o.strings.begin(), o.strings.end(),
                                 [&](const std::string& s) { return EqualsNoCase(s, value); });
          if (it == o.strings.end()) return (*why = bad, false);
          text = *it;
        }
        // The declared size includes the terminating zero, so a size of 6 takes "Color" but not
        // "Colour".
        if (d->size <= 0 || text.size() >= size_t(d->size)) return (*why = bad, false);
        // Padded to the full declared size, since the device may use all of that buffer, also to
        // write back the value it chose.
        text.resize(size_t(d->size), '\0');
        data = text.data();
        break;
      }
      case ScanOptionType::kButton:
        // Setting a button triggers it and carries no data, so the value text is not looked at.
        data = nullptr;
        break;
      default:
        break;
    }
    SANE_Int info = 0;
    const SANE_Status s =
        g_sane->controlOption(H(handle_), o.index, SANE_ACTION_SET_VALUE, data, &info);
    if (s != SANE_STATUS_GOOD) {
      *why = "Cannot set " + name + ": " + StatusText(s);
      return false;
    }
    return true;
  }
  *why = "Unknown option: " + name;
  return false;
}

// Needs an open device, as Parameters and Read do. An empty feeder and a cancel have statuses of
// their own and leave *why alone; only kError fills it.
ScanStatus ScanDevice::Start(std::string* why) {
  const SANE_Status s = g_sane->start(H(handle_));
  if (s == SANE_STATUS_GOOD) return ScanStatus::kData;
  if (s == SANE_STATUS_NO_DOCS) return ScanStatus::kNoDocuments;
  if (s == SANE_STATUS_CANCELLED) return ScanStatus::kCancelled;
  *why = StatusText(s);
  return ScanStatus::kError;
}

// On false *f is unchanged. The line count is passed on as it came, and ReadPages takes zero or
// less as a length not known in advance.
bool ScanDevice::Parameters(FrameParameters* f, std::string* why) {
  SANE_Parameters p{};
  const SANE_Status s = g_sane->getParameters(H(handle_), &p);
  if (s != SANE_STATUS_GOOD) {
    *why = StatusText(s);
    return false;
  }
  switch (p.format) {
    case SANE_FRAME_GRAY:
      f->format = FrameFormat::kGray;
      break;
    case SANE_FRAME_RGB:
      f->format = FrameFormat::kRgb;
      break;
    case SANE_FRAME_RED:
      f->format = FrameFormat::kRed;
      break;
    case SANE_FRAME_GREEN:
      f->format = FrameFormat::kGreen;
      break;
    case SANE_FRAME_BLUE:
      f->format = FrameFormat::kBlue;
      break;
    default:
      *why = "The scanner sends frames of a kind we cannot read";
      return false;
  }
  f->lastFrame = p.last_frame != 0;
  f->bytesPerLine = p.bytes_per_line;
  f->pixelsPerLine = p.pixels_per_line;
  f->lines = p.lines;
  f->depth = p.depth;
  return true;
}

ScanStatus ScanDevice::Read(uint8_t* buffer, size_t size, size_t* got, std::string* why) {
  SANE_Int length = 0;
  // SANE takes a signed 32-bit length, so a larger size_t is capped at 2^30 before the conversion.
  const SANE_Int max = static_cast<SANE_Int>(std::min<size_t>(size, 1 << 30));
  // The byte count is set whatever the status, so data arriving together with an end or an error
  // still reaches the caller.
  const SANE_Status s = g_sane->read(H(handle_), buffer, max, &length);
  *got = length > 0 ? std::min(size_t(length), size) : 0;
  switch (s) {
    case SANE_STATUS_GOOD:
      return ScanStatus::kData;
    case SANE_STATUS_EOF:
      return ScanStatus::kFrameEnd;
    case SANE_STATUS_CANCELLED:
      return ScanStatus::kCancelled;
    case SANE_STATUS_NO_DOCS:
      return ScanStatus::kNoDocuments;
    default:
      *why = StatusText(s);
      return ScanStatus::kError;
  }
}

// May run on another thread while Read is blocked. handle_ has no lock, so Close must not run at
// the same time.
void ScanDevice::Cancel() {
  if (handle_) g_sane->cancel(H(handle_));
}

}  // namespace glanc
