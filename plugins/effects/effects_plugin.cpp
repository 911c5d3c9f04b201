// The effects kit: six picture operations the program lacks, offered through AddMod. Each
// reads its values from the host's strings (a batch run and the command line give them, the
// menu's run and the batch setup ask for them in a dialog over the stored ones), works on the
// selection when there is one, and hands back a 24-bit result; the alpha plane is kept.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/companion.h"
#include "effects.h"
#include "effects_dialog.h"
#include "glanc_plugin.h"

namespace glanc_effects {
namespace {

using glanc::Image;
using glanc::OperationHost;

glanc_companion::Companion g_ui("glanc_effects_ui.so", reinterpret_cast<const void*>(&g_ui));

// One value of an operation: which string holds it, its range and default.
struct ValueSpec {
  int min, max, def;
};

struct EffectRow {
  const char* name;
  Effect effect;
  const char* labelA;
  ValueSpec a;
  const char* labelB;
  ValueSpec b;  // max 0: unused
};

const EffectRow kRows[] = {
    {"Emboss", Effect::kEmboss, "Depth", {1, 10, 1}, nullptr, {0, 0, 0}},
    {"Oil paint", Effect::kOilPaint, "Radius", {1, 5, 2}, "Levels", {2, 64, 20}},
    {"Pixelate", Effect::kPixelate, "Block size", {2, 128, 8}, nullptr, {0, 0, 0}},
    {"Sepia", Effect::kSepia, "Amount (%)", {0, 100, 100}, nullptr, {0, 0, 0}},
    {"Vignette", Effect::kVignette, "Strength (%)", {0, 100, 50}, nullptr, {0, 0, 0}},
    {"Noise reduction", Effect::kMedian, "Median of (3 or 5)", {3, 5, 3}, nullptr, {0, 0, 0}},
};

void SetError(OperationHost* host, const char* text) {
  std::snprintf(host->error, sizeof host->error, "%s", text);
}

// A decimal value, empty for the default; false for text that is not a number in range.
bool ReadValue(const char* text, const ValueSpec& spec, int* value) {
  if (!text[0]) {
    *value = spec.def;
    return true;
  }
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < spec.min || v > spec.max) return false;
  *value = int(v);
  return true;
}

int Run(const EffectRow& row, OperationHost* host, Image* result, Image* source) {
  if (!source || !source->dib || source->width <= 0 || source->height <= 0) {
    SetError(host, "No picture");
    return 0;
  }
  EffectParams params;
  if (!ReadValue(host->param1, row.a, &params.a) ||
      (row.b.max > 0 && !ReadValue(host->param2, row.b, &params.b))) {
    char text[glanc::kOperationErrorSize];
    if (row.b.max > 0)
      std::snprintf(text, sizeof text, "%s: values %d-%d and %d-%d", row.name, row.a.min, row.a.max,
                    row.b.min, row.b.max);
    else
      std::snprintf(text, sizeof text, "%s: a value %d-%d", row.name, row.a.min, row.a.max);
    SetError(host, text);
    return 0;
  }
  if (row.effect == Effect::kMedian && params.a != 3 && params.a != 5) {
    SetError(host, "Noise reduction: size 3 or 5");
    return 0;
  }

  const int32_t w = source->width, h = source->height;
  Raster in;
  in.width = w;
  in.height = h;
  in.pixels.resize(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; y++) {
    uint32_t* line = &in.pixels[size_t(y) * size_t(w)];
    host->GetRow(source, h - 1 - y, line);  // the picture's rows go bottom first
    for (int32_t x = 0; x < w; x++) line[x] &= 0xFFFFFF;
  }
  Region region{0, 0, w - 1, h - 1};
  if (host->sel_x1 || host->sel_y1 || host->sel_x2 || host->sel_y2)
    region = {std::clamp(host->sel_x1, 0, w - 1), std::clamp(host->sel_y1, 0, h - 1),
              std::clamp(host->sel_x2, 0, w - 1), std::clamp(host->sel_y2, 0, h - 1)};
  Raster out;
  const unsigned cores = std::thread::hardware_concurrency();
  ApplyEffect(row.effect, params, in, region, cores ? int(std::min(cores, 16u)) : 1, &out);

  if (!host->CreateImage(result, w, h, 24)) {
    SetError(host, "Cannot create bitmap!");
    return 0;
  }
  for (int32_t y = 0; y < h; y++)
    host->SetRow(result, h - 1 - y, &out.pixels[size_t(y) * size_t(w)]);
  if (source->has_alpha && source->alpha) {
    if (!host->AllocAlpha(result, 0, 0)) {
      host->FreeImage(result);
      SetError(host, "Cannot create bitmap!");
      return 0;
    }
    std::memcpy(result->alpha, source->alpha, size_t(w) * size_t(h));
  }
  return 1;
}

// The dialog over the host's strings: starts from them (the defaults where they do not
// read), writes the chosen values back. True when confirmed.
bool Ask(const EffectRow& row, OperationHost* host) {
  int a = row.a.def, b = row.b.def;
  if (!ReadValue(host->param1, row.a, &a)) a = row.a.def;
  if (row.b.max > 0 && !ReadValue(host->param2, row.b, &b)) b = row.b.def;
  DialogValue values[2] = {{row.labelA, row.a.min, row.a.max, &a},
                           {row.labelB, row.b.min, row.b.max, &b}};
  if (!AskValues(host->owner, row.name, values, row.b.max > 0 ? 2 : 1)) return false;
  if (row.effect == Effect::kMedian) a = a < 4 ? 3 : 5;
  std::snprintf(host->param1, sizeof host->param1, "%d", a);
  if (row.b.max > 0) std::snprintf(host->param2, sizeof host->param2, "%d", b);
  return true;
}

template <int k>
int RunRow(OperationHost* host, Image* result, Image* source) {
  // The menu's run asks first; a cancel leaves the picture alone.
  if (!host->batch && !Ask(kRows[k], host)) {
    host->handled = 1;
    return 1;
  }
  return Run(kRows[k], host, result, source);
}

template <int k>
int SetupRow(OperationHost* host) {
  return Ask(kRows[k], host) ? 1 : 0;
}

}  // namespace

bool AskValues(void* owner, const char* title, DialogValue* values, int count) {
  auto ask = reinterpret_cast<AskValuesFn>(g_ui.Find("glanc_effects_ask_values"));
  return ask ? ask(owner, title, values, count) : true;
}

}  // namespace glanc_effects

GLANC_PLUGIN_EXPORT void GetPluginVersion(int* version) {
  *version = glanc::kPluginVersion;
}

GLANC_PLUGIN_EXPORT void AddMod(glanc::RegisterOperationFn register_operation) {
  using namespace glanc_effects;
  register_operation(kRows[0].name, RunRow<0>, SetupRow<0>);
  register_operation(kRows[1].name, RunRow<1>, SetupRow<1>);
  register_operation(kRows[2].name, RunRow<2>, SetupRow<2>);
  register_operation(kRows[3].name, RunRow<3>, SetupRow<3>);
  register_operation(kRows[4].name, RunRow<4>, SetupRow<4>);
  register_operation(kRows[5].name, RunRow<5>, SetupRow<5>);
}
