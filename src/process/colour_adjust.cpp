/*
 * Adjusts colours by computing a 256-entry table per channel and sending colours through it: the
 * colour table of a palette picture, the pixels of a deeper one. A batch run parses three strings
 * into AdjustValues, checks their ranges, then builds the tables and the new picture. The dialog's
 * thumbnail takes another path, applying simpler formulas slider by slider to a 256-colour table,
 * so its colours can differ from the final ones. AdjustPreview keeps state between slider moves
 * and needs Start first to have a table to work on.
 */
#include "process/colour_adjust.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "image/image.h"
#include "image/owned_image.h"
#include "process/adjust_session.h"
#include "process/edit_dialogs.h"
#include "process/operation_dialog.h"
#include "process/parallel.h"

namespace glanc {
namespace {

int Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return 0;
}

bool In(int32_t v, AdjustRange r) {
  return v >= r.minimum && v <= r.maximum;
}

// Table entries hold blue, green, red: channel c (0 red) is byte 2 - c.
constexpr int ByteOf(int channel) {
  return 2 - channel;
}

// Up to three comma-separated numbers; false for one that is not a whole number.
bool ReadTriple(std::string_view s, int32_t* out, int* count) {
  *count = 0;
  // An empty string passes with a count of 0, and a trailing comma as in "5," is accepted, but an
  // empty part before a comma fails. Text after the third comma is not looked at.
  while (!s.empty() && *count < 3) {
    const size_t comma = s.find(',');
    std::string_view part = s.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars stops at the first character it cannot use, so the test of end is what refuses
    // "12x"; a number too big for 32 bits is refused through ec.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return false;
    out[(*count)++] = v;
    if (comma == s.npos) break;
    s.remove_prefix(comma + 1);
  }
  return true;
}

std::string Triple(int32_t a, int32_t b, int32_t c) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
}

void Preview(std::array<uint8_t, 1024>& table, int slider, const AdjustValues& v) {
  const double g = v.gamma / 100.0;
  // t scales the curve so that 255 stays 255. At gamma 200 the exponent is 1/2 and t about 0.0626,
  // so 64 becomes 8 / 0.0626, cut to 127. At gamma 1 the exponent is 100, and 255 to that power
  // still fits a double.
  const double t = std::pow(255.0, 1 / g) / 255;
  for (int i = 0; i < 256; i++) {
    uint8_t* e = table.data() + i * 4;
    for (int c = 0; c < 3; c++) {
      int32_t x = e[ByteOf(c)];
      const int32_t limit = v.threshold[size_t(c)];
      switch (slider) {
        case kSliderRedBalance:
        case kSliderGreenBalance:
        case kSliderBlueBalance:
          if (c == slider - kSliderRedBalance)
            x = std::clamp(x + v.balance[size_t(c)], 0, std::max(limit, 0));
          break;
        case kSliderBrightness:
          x = std::clamp(x + v.brightness, 0, std::max(limit, 0));
          break;
        case kSliderContrast: {
          // 16384 is 128 x 128 and puts back the 128 taken from x. With contrast 64, 100 becomes
          // (192 x -28 + 16384) / 128 = 86.
          const int32_t k = ((v.contrast + 128) * (x - 128) + 16384) / 128;
          x = k < 0 ? 0 : std::min(k, limit);
          break;
        }
        case kSliderGamma:
          x = std::min(255, int32_t(std::pow(double(x), 1 / g) / t));
          break;
        default:
          break;
      }
      e[ByteOf(c)] = uint8_t(std::clamp(x, 0, 255));
    }
  }
}

// Thresholds move the preview as their channel's balance does.
int PreviewSlider(int slider) {
  // The balance step clamps to its channel's threshold, so redoing it shows the new limit: slider
  // 7, the green threshold, becomes slider 1, the green balance.
  if (slider >= kSliderRedThreshold) return kSliderRedBalance + (slider - kSliderRedThreshold);
  return slider;
}

constexpr int kPreviewOrder[] = {kSliderRedBalance, kSliderGreenBalance, kSliderBlueBalance,
                                 kSliderBrightness, kSliderContrast,     kSliderGamma};

}  // namespace

bool AdjustValuesValid(const AdjustValues& v) {
  if (!In(v.brightness, kBrightnessRange) || !In(v.contrast, kContrastRange) ||
      !In(v.gamma, kGammaRange))
    return false;
  for (int c = 0; c < 3; c++)
    if (!In(v.balance[size_t(c)], kBalanceRange) || !In(v.threshold[size_t(c)], kThresholdRange))
      return false;
  return true;
}

void AdjustTable(const AdjustValues& v, int channel, bool palette, uint8_t table[256]) {
  const int32_t k = v.contrast + 128;
  const double g = v.gamma / 100.0;
  const double t = std::pow(255.0, 1 / g) / 255;
  const int32_t b = v.balance[size_t(channel)];
  const int32_t m = v.threshold[size_t(channel)];
  // The threshold cuts last, after gamma. With balance 20, contrast 64, brightness 10, gamma 100
  // and threshold 255, 100 becomes (192 x -8 + 16384) / 128 = 116, then 126.
  for (int32_t x = 0; x < 256; x++) {
    // Integer division truncating toward zero, as the contrast slope is meant.
    const int32_t u = std::clamp(v.brightness + (k * (x + b - 128) + 16384) / 128, 0, 255);
    // Multiplying by 1 / t and dividing by t can round differently, and the cut to a whole number
    // can turn that into a full step, so merging the two forms may change results.
    int32_t out;
    if (palette)
      out = int32_t(std::min(double(m), std::pow(double(u), 1 / g) * (1 / t)));
    else if (v.gamma == 100)
      out = std::min(u, m);
    else
      out = int32_t(std::min(double(m), std::pow(double(u), 1 / g) / t));
    table[x] = uint8_t(std::clamp(out, 0, 255));
  }
}

int AdjustPicture(const Image* source, const AdjustValues& values, Image* result,
                  std::string* error) {
  // Must come before the tables are built: AdjustTable divides by gamma without checking it.
  if (!AdjustValuesValid(values)) return Fail(error, "Invalid color adjustment");
  if (!source || !source->dib) return Fail(error, "Cannot create bitmap");
  const bool palette = source->bpp <= 8;
  uint8_t tables[3][256];  // by byte: blue, green, red
  for (int c = 0; c < 3; c++) AdjustTable(values, c, palette, tables[ByteOf(c)]);
  OwnedImage out;
  if (palette) {
    // Only the table changes: a copy of the picture with new colours in it.
    if (!CopyImage(out.get(), source)) return Fail(error, "Cannot create bitmap");
    for (int32_t i = 0; i < out->colours; i++) {
      uint8_t* e = out->palette + i * 4;
      for (int j = 0; j < 3; j++) e[j] = tables[j][e[j]];
    }
    out.MoveTo(result);
    return 1;
  }
  // Every pixel goes through the tables on its way into a new picture, which saves copying
  // the picture first.
  const int32_t w = source->width;
  const uint64_t plane = uint64_t(w) * uint64_t(source->height);
  // The plane is taken over only if its buffer holds a byte for each pixel; with a shorter one the
  // copy would read past its end.
  const bool alpha = source->has_alpha && source->alpha && source->alpha_capacity >= plane;
  if (!CreateImage(out.get(), w, source->height, 24) || (alpha && !AllocAlpha(out.get(), 0, 0)))
    return Fail(error, "Cannot create bitmap");
  if (alpha) std::memcpy(out->alpha, source->alpha, size_t(plane));
  out->background = source->background;
  out->transparent = source->transparent;
  // The second argument is about 65536 pixels' worth of rows, 65 at width 1000 and never below 1.
  // Ranges can run at the same time because each row writes only its own output and the tables are
  // just read.
  ParallelFor(out->height, std::max(1, (1 << 16) / std::max(w, 1)),
              [&](int64_t begin, int64_t end) {
                for (int64_t y = begin; y < end; y++) {
                  const uint8_t* p = RowAt(source, int32_t(y));
                  uint8_t* q = RowAt(out.get(), int32_t(y));
                  for (int32_t x = 0; x < w; x++, p += 3, q += 3) {
                    q[0] = tables[0][p[0]];
                    q[1] = tables[1][p[1]];
                    q[2] = tables[2][p[2]];
                  }
                }
              });
  out.MoveTo(result);
  return 1;
}

int ReadAdjustStrings(const OperationParams& params, AdjustValues* values, std::string* error) {
  // Parsing works on a copy, so a bad string leaves the caller's values as they were. The range
  // checks also cover numbers the strings left out, so a starting value out of range fails too.
  AdjustValues v = *values;
  int32_t n[3];
  int count = 0;
  const ParamSpec* spec = kAdjustOperation.params;
  if (!ReadTriple(params.text[0], n, &count)) return Fail(error, spec[0].invalid);
  if (count > 0) v.brightness = n[0];
  if (count > 1) v.contrast = n[1];
  if (count > 2) v.gamma = n[2];
  if (!In(v.brightness, kBrightnessRange)) return Fail(error, "Invalid brightness");
  if (!In(v.contrast, kContrastRange)) return Fail(error, "Invalid contrast");
  if (!In(v.gamma, kGammaRange)) return Fail(error, "Invalid gamma");
  if (!ReadTriple(params.text[1], n, &count)) return Fail(error, spec[1].invalid);
  for (int c = 0; c < count; c++) v.balance[size_t(c)] = n[c];
  for (int c = 0; c < 3; c++)
    if (!In(v.balance[size_t(c)], kBalanceRange)) return Fail(error, "Invalid color balance");
  if (!ReadTriple(params.text[2], n, &count)) return Fail(error, spec[2].invalid);
  for (int c = 0; c < count; c++) v.threshold[size_t(c)] = n[c];
  for (int c = 0; c < 3; c++)
    if (!In(v.threshold[size_t(c)], kThresholdRange)) return Fail(error, "Invalid color threshold");
  *values = v;
  return 1;
}

void WriteAdjustStrings(const AdjustValues& v, std::string strings[3]) {
  strings[0] = Triple(v.brightness, v.contrast, v.gamma);
  strings[1] = Triple(v.balance[0], v.balance[1], v.balance[2]);
  strings[2] = Triple(v.threshold[0], v.threshold[1], v.threshold[2]);
}

int RunAdjust(const OperationParams& params, const Image* source, Image* result,
              std::string* error) {
  // Starts from the defaults, so three empty strings leave the colours unchanged.
  AdjustValues values;
  if (!ReadAdjustStrings(params, &values, error)) return 0;
  return AdjustPicture(source, values, result, error);
}

// Each number is checked against its slider's range by ReadAdjustStrings.
const OperationRow kAdjustOperation = {
    .name = "Adjust color",
    .command = kCmdAdjustColor,
    .params = {{"brightness, contrast, gamma", ParamType::kTriple, 0, 0, 0,
                "Invalid brightness, contrast or gamma"},
               {"red, green, blue balance", ParamType::kTriple, 0, 0, 0, "Invalid color balance"},
               {"red, green, blue threshold", ParamType::kTriple, 0, 0, 0,
                "Invalid color threshold"}},
    .compute = WholePicture<RunAdjust>,
    .dialog = ShowSessionDialog<AdjustSession, &EditDialogs::Adjust>,
};

void PreviewSize(int32_t width, int32_t height, int32_t* pw, int32_t* ph) {
  int32_t w = std::min(kPreviewWidth, std::max(width, 1));
  int32_t h = std::min(kPreviewHeight, std::max(height, 1));
  // The smaller scale decides: 640 x 480 has 0.25 across and about 0.267 down, giving 160 x 120. A
  // picture smaller than the preview has both scales at 1 and is not enlarged.
  const double sx = double(w) / std::max(width, 1);
  const double sy = double(h) / std::max(height, 1);
  if (sy < sx)
    w = int32_t(width * sy);
  else
    h = int32_t(sx * height);
  // A very long or very tall picture would otherwise give a thumbnail 0 pixels across.
  *pw = std::clamp(w, 1, kPreviewWidth);
  *ph = std::clamp(h, 1, kPreviewHeight);
}

void AdjustPreview::Start(const uint8_t* table, int32_t entries) {
  original.fill(0);
  // At most 256 entries of four bytes fit the array; entries the table lacks stay black.
  if (table) std::memcpy(original.data(), table, size_t(std::clamp(entries, 0, 256)) * 4);
  base = original;
  working = original;
  last = -1;
}

void AdjustPreview::Moved(int slider, const AdjustValues& values) {
  const int s = PreviewSlider(slider);
  // base is rebuilt only when a different slider moves. Another value changed without its own
  // Moved call stays out of the preview until then or until Rebuild.
  if (s != last) {
    base = original;
    for (int other : kPreviewOrder)
      if (other != s) Preview(base, other, values);
    last = s;
  }
  // The moving slider is applied last, whatever its place in kPreviewOrder, so the colours can
  // differ from Rebuild's. With brightness 100 and contrast -64, 200 becomes 164 and then 255
  // while brightness moves, but 255 and then 191 in Rebuild.
  working = base;
  Preview(working, s, values);
}

void AdjustPreview::Rebuild(const AdjustValues& values) {
  working = original;
  for (int s : kPreviewOrder) Preview(working, s, values);
  base = original;
  // No slider is numbered -1, so the next Moved computes base afresh.
  last = -1;
}

}  // namespace glanc
