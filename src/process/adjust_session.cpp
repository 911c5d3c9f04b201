/*
 * Holds the state behind the colour adjustment dialog. Open reads the stored values and makes a
 * small 8-bit thumbnail; slider moves then change only the preview's colour table, and
 * PreviewPixels looks the thumbnail's pixels up in it. The full picture is computed in Apply
 * through the shared dialog helpers, and Close writes the values back to the host. Open has to
 * come first, as the other steps use the host and thumbnail it sets up.
 */
#include "process/adjust_session.h"

#include <algorithm>

#include "base/text.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "process/operation_host.h"
#include "process/selection.h"

namespace glanc {
namespace {

// Maps a slider number to its field. The balance sliders must be numbered in a row, because their
// distance from the red one is the index. Any other number ends at a threshold, with the index
// held in 0 to 2.
const int32_t* Slot(const AdjustValues& v, int slider) {
  switch (slider) {
    case kSliderRedBalance:
    case kSliderGreenBalance:
    case kSliderBlueBalance:
      return &v.balance[size_t(slider - kSliderRedBalance)];
    case kSliderBrightness:
      return &v.brightness;
    case kSliderContrast:
      return &v.contrast;
    case kSliderGamma:
      return &v.gamma;
    default:
      return &v.threshold[size_t(std::clamp(slider - kSliderRedThreshold, 0, 2))];
  }
}

int32_t* Slot(AdjustValues& v, int slider) {
  // The cast is allowed because v itself is not const here.
  return const_cast<int32_t*>(Slot(static_cast<const AdjustValues&>(v), slider));
}

}  // namespace

bool AdjustSession::Open(OperationHost* host, const Image* picture) {
  dialog.Start(host);
  AdjustValues stored;
  // Read into a separate value first, so that a failed read leaves the current values alone.
  if (ReadAdjustStrings(HostParams(host), &stored, nullptr)) values = stored;
  if (picture && picture->dib) {
    int32_t w, h;
    PreviewSize(picture->width, picture->height, &w, &h);
    if (!host->ResampleAndConvert(host, thumbnail.get(), w, h, 8, 0)) {
      ShowSessionError("Cannot create preview", "Error");
      return false;
    }
  } else if (!dialog.batch) {
    // Only a batch setup may open without a picture; its thumbnail then stays empty.
    ShowSessionError("Cannot create preview", "Error");
    return false;
  }
  preview.Start(thumbnail->palette, thumbnail->colours);
  preview.Rebuild(values);
  return true;
}

int32_t AdjustSession::Value(int slider) const {
  return *Slot(values, slider);
}

std::string AdjustSession::Label(int slider) const {
  return IntText(Value(slider));
}

AdjustRange AdjustSession::Range(int slider) {
  switch (slider) {
    case kSliderRedBalance:
    case kSliderGreenBalance:
    case kSliderBlueBalance:
      return kBalanceRange;
    case kSliderBrightness:
      return kBrightnessRange;
    case kSliderContrast:
      return kContrastRange;
    case kSliderGamma:
      return kGammaRange;
    default:
      return kThresholdRange;
  }
}

void AdjustSession::Move(int slider, int32_t value) {
  // Needed because Slot would turn a wrong number into a threshold slider.
  if (slider < 0 || slider >= kSliderCount) return;
  const AdjustRange r = Range(slider);
  *Slot(values, slider) = std::clamp(value, r.minimum, r.maximum);
  preview.Moved(slider, values);
}

void AdjustSession::Reset() {
  values = AdjustValues{};
  preview.Rebuild(values);
}

std::vector<uint32_t> AdjustSession::PreviewPixels(bool result) const {
  std::vector<uint32_t> pixels(size_t(kPreviewWidth) * kPreviewHeight, 0xFF000000u);
  if (!thumbnail->dib || thumbnail->bpp != 8) return pixels;
  const uint8_t* table = result ? preview.working.data() : preview.original.data();
  // Centres the thumbnail: a width of 100 in 160 leaves 30 on the left. It must not exceed the
  // preview's size, or the writes would leave the buffer.
  const int32_t left = (kPreviewWidth - thumbnail->width) / 2;
  const int32_t top = (kPreviewHeight - thumbnail->height) / 2;
  for (int32_t r = 0; r < thumbnail->height; r++) {
    const uint8_t* row = RowAt(thumbnail.get(), StoredRow(r, thumbnail->height));
    uint32_t* out = pixels.data() + size_t(top + r) * kPreviewWidth + size_t(left);
    for (int32_t x = 0; x < thumbnail->width; x++) {
      const uint8_t* e = table + size_t(row[x]) * 4;
      // Table entries are four bytes with blue first; alpha is forced to opaque.
      out[x] = 0xFF000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
  }
  return pixels;
}

bool AdjustSession::Apply() {
  if (dialog.batch) return true;
  const AdjustValues v = values;
  std::string error;
  // Unlike the other dialogs this one always recomputes, and shows no time.
  const bool ok = ApplyComputed(
      dialog, "Adjust color",
      [&](const Image* picture, Image* result, std::string* why) {
        return AdjustPicture(picture, v, result, why);
      },
      &error, false);
  if (!ok) {
    ShowSessionError(error, "Error");
    return false;
  }
  // Recorded only after success, so Ok does not take a failed run for the applied one.
  appliedValues = v;
  return true;
}

void AdjustSession::Undo() {
  UndoApplied(dialog);
}

bool AdjustSession::Ok() {
  if (dialog.batch) return true;
  // The applied result already matches the sliders, so it is not computed again.
  if (dialog.applied && appliedValues == values) return true;
  return Apply();
}

void AdjustSession::Cancel() {
  CancelApplied(dialog);
}

void AdjustSession::Close() {
  std::string strings[3];
  // Writes the sliders as they stand, whether applied or not.
  WriteAdjustStrings(values, strings);
  for (int k = 0; k < 3; k++) SetHostString(dialog.host, k, strings[k]);
}

}  // namespace glanc
