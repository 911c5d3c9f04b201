// "Adjust color": brightness, contrast, gamma, a per-channel balance and a per-channel upper
// limit in one pass through lookup tables. Palette pictures keep their indices; only their
// table changes. Also the small preview of the dialog, which changes only the colour table
// of a 256-colour thumbnail.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "image/plugins/glanc_plugin.h"
#include "process/operation_row.h"

namespace glanc {

struct AdjustValues {
  int32_t brightness = 0;            // -255..255, added after the contrast
  int32_t contrast = 0;              // -127..127: slope (contrast + 128) / 128 about 128
  int32_t gamma = 100;               // 1..699: gamma x 100
  std::array<int32_t, 3> balance{};  // red, green, blue: -255..255, added first
  std::array<int32_t, 3> threshold{255, 255, 255};  // red, green, blue: 0..255, upper limits
  bool operator==(const AdjustValues&) const = default;
};

// The slider ranges, in the order brightness, contrast, gamma, balance, threshold.
struct AdjustRange {
  int32_t minimum, maximum;
};
constexpr AdjustRange kBrightnessRange{-255, 255};
constexpr AdjustRange kContrastRange{-127, 127};
constexpr AdjustRange kGammaRange{1, 699};
constexpr AdjustRange kBalanceRange{-255, 255};
constexpr AdjustRange kThresholdRange{0, 255};

bool AdjustValuesValid(const AdjustValues& values);

// The table of one channel (0 red, 1 green, 2 blue) for values of 0..255. palette selects
// the colour-table form of the gamma curve.
void AdjustTable(const AdjustValues& values, int channel, bool palette, uint8_t table[256]);

// result becomes a copy of source with the adjustment applied (the alpha plane and the
// fourth byte of table entries copied unchanged). 0 with "Cannot create bitmap" or, for
// values out of range, "Invalid color adjustment" in error.
int AdjustPicture(const Image* source, const AdjustValues& values, Image* result,
                  std::string* error);

// The three strings: "%d,%d,%d" of brightness, contrast, gamma; of the red, green, blue
// balance; of the thresholds. Reading takes up to three numbers from each string; a missing
// one leaves the value as it was. 0 with the reason for a number that is not one or is out
// of its range.
int ReadAdjustStrings(const OperationParams& params, AdjustValues* values, std::string* error);
void WriteAdjustStrings(const AdjustValues& values, std::string strings[3]);

// The batch and plug-in run, and the row.
extern const OperationRow kAdjustOperation;
int RunAdjust(const OperationParams& params, const Image* source, Image* result,
              std::string* error);

// The dialog's preview: 160 x 128 thumbnails, one of the picture, one with the adjustment.
constexpr int32_t kPreviewWidth = 160;
constexpr int32_t kPreviewHeight = 128;

// The thumbnail size of a width x height picture: fits 160 x 128, keeps the aspect ratio
// (truncating), at least 1 x 1.
void PreviewSize(int32_t width, int32_t height, int32_t* preview_width, int32_t* preview_height);

// The sliders of the dialog, as the preview tells them apart.
enum AdjustSlider {
  kSliderRedBalance,
  kSliderGreenBalance,
  kSliderBlueBalance,
  kSliderBrightness,
  kSliderContrast,
  kSliderGamma,
  kSliderRedThreshold,
  kSliderGreenThreshold,
  kSliderBlueThreshold,
  kSliderCount,
};

// The preview's colour table. It approximates the result cheaply: the adjustments other
// than the one moving are applied once, each on its own simple formula, in the order
// balance, brightness, contrast, gamma; while the same slider keeps moving only its own
// adjustment is applied again on top of that.
struct AdjustPreview {
  std::array<uint8_t, 1024> original{};  // the thumbnail's table: blue, green, red, x
  std::array<uint8_t, 1024> base{};      // original with the other adjustments
  std::array<uint8_t, 1024> working{};   // what "Result" shows
  int last = -1;                         // the slider whose adjustment base leaves out

  void Start(const uint8_t* table, int32_t entries);
  // Slider moved, values holding every slider's value now.
  void Moved(int slider, const AdjustValues& values);
  // All sliders as they stand (Reset): every adjustment on the original.
  void Rebuild(const AdjustValues& values);
};

}  // namespace glanc
