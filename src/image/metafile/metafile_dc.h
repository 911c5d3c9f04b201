// The metafile player's state: the device-context record (mapping mode, window and viewport,
// world transform, selected objects, colours and modes, clip), the stack of saved states, the
// object table, the path bracket, and the canvas they all draw on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/metafile/metafile_canvas.h"
#include "image/metafile/metafile_player.h"
#include "image/metafile/metafile_region.h"

namespace glanc {

// x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy, the form the records store.
struct MetaXform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
// first applied, then then.
MetaXform Multiply(const MetaXform& first, const MetaXform& then);
CanvasPoint Transform(const MetaXform& t, double x, double y);
CanvasPoint TransformVector(const MetaXform& t, double x, double y);
bool Invert(const MetaXform& t, MetaXform* out);
// Finite and within a range no drawing needs; the records' transforms are checked with it.
bool SaneXform(const MetaXform& t);

// Mapping modes.
constexpr int kMmText = 1;
constexpr int kMmLoMetric = 2;
constexpr int kMmHiMetric = 3;
constexpr int kMmLoEnglish = 4;
constexpr int kMmHiEnglish = 5;
constexpr int kMmTwips = 6;
constexpr int kMmIsotropic = 7;
constexpr int kMmAnisotropic = 8;

// Pen style bits.
constexpr uint32_t kPsSolid = 0;
constexpr uint32_t kPsDash = 1;
constexpr uint32_t kPsDot = 2;
constexpr uint32_t kPsDashDot = 3;
constexpr uint32_t kPsDashDotDot = 4;
constexpr uint32_t kPsNull = 5;
constexpr uint32_t kPsInsideFrame = 6;
constexpr uint32_t kPsUserStyle = 7;
constexpr uint32_t kPsAlternate = 8;
constexpr uint32_t kPsStyleMask = 0xF;
constexpr uint32_t kPsEndCapSquare = 0x100;
constexpr uint32_t kPsEndCapFlat = 0x200;
constexpr uint32_t kPsEndCapMask = 0xF00;
constexpr uint32_t kPsJoinBevel = 0x1000;
constexpr uint32_t kPsJoinMiter = 0x2000;
constexpr uint32_t kPsJoinMask = 0xF000;
constexpr uint32_t kPsGeometric = 0x10000;

// Brush styles.
constexpr uint32_t kBsSolid = 0;
constexpr uint32_t kBsNull = 1;
constexpr uint32_t kBsHatched = 2;
constexpr uint32_t kBsPattern = 3;
constexpr uint32_t kBsDibPattern = 5;
constexpr uint32_t kBsDibPatternPt = 6;

// Background modes and fill modes.
constexpr int kTransparent = 1;
constexpr int kOpaque = 2;
constexpr int kAlternate = 1;
constexpr int kWinding = 2;

// Colours are kept as the records store them (0x00BBGGRR, a top byte of 1 naming an entry of
// the selected palette) and turned into canvas colours when drawn.
struct MetaPen {
  uint32_t style = kPsSolid;
  double width = 0;  // logical units; 0 and cosmetic pens draw one pixel wide
  uint32_t colour = 0;
  std::vector<double> user_dashes;  // for the user style, in logical units
};

struct MetaBrush {
  uint32_t style = kBsSolid;
  uint32_t colour = 0xFFFFFF;
  uint32_t hatch = 0;
  std::shared_ptr<const MetafileBitmap> pattern;
  bool mono = false;  // a black-and-white pattern painted in the text and background colours
};

struct MetaFont {
  int32_t height = 0;  // logical units; negative: the character height, positive: the cell's
  int32_t width = 0;
  int32_t escapement = 0;  // tenths of a degree, counter-clockwise
  int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  uint8_t charset = 0;
  uint8_t pitch_family = 0;
  std::string face;  // UTF-8
};

struct MetaPalette {
  std::vector<uint32_t> entries;  // 0x00BBGGRR
};

enum class ObjectKind : uint8_t { Pen, Brush, Font, Palette, Region, Other };

struct MetaObject {
  ObjectKind kind = ObjectKind::Other;
  MetaPen pen;
  MetaBrush brush;
  MetaFont font;
  std::shared_ptr<MetaPalette> palette;
  // WMF regions in logical units; EMF ones never reach the table.
  std::vector<RegionRect> region;
};

struct DcState {
  int map_mode = kMmText;
  double window_org_x = 0, window_org_y = 0, window_ext_x = 1, window_ext_y = 1;
  double viewport_org_x = 0, viewport_org_y = 0, viewport_ext_x = 1, viewport_ext_y = 1;
  MetaXform world;
  bool advanced = false;  // graphics mode: boxes then keep their right and bottom edges
  MetaPen pen;
  MetaBrush brush;
  MetaFont font;
  std::shared_ptr<MetaPalette> palette;  // shared with the table: later entry changes show
  uint32_t text_colour = 0;
  uint32_t bk_colour = 0xFFFFFF;
  int bk_mode = kOpaque;
  int rop2 = kRop2CopyPen;
  int fill_mode = kAlternate;
  int stretch_mode = 1;
  uint32_t text_align = 0;
  double char_extra = 0;
  bool clockwise = false;  // arc direction
  double miter_limit = 10;
  double position_x = 0, position_y = 0;   // the current position, logical
  std::shared_ptr<const MetaRegion> clip;  // canvas pixels; null: none
};

// Saved states beyond this many are refused; the matching restores then undo nothing.
constexpr size_t kMaxSavedStates = 1024;

struct MetaContext {
  MetafileCanvas canvas;
  bool enhanced = false;
  // The device the records address: its size in pixels and in millimetres (for the metric
  // mapping modes), and where its pixels land on the canvas.
  double device_px_x = 1, device_px_y = 1;
  double device_mm_x = 1, device_mm_y = 1;
  MetaXform device_to_canvas;
  DcState dc;
  std::vector<DcState> saved;
  int refused_saves = 0;
  std::vector<std::unique_ptr<MetaObject>> objects;  // WMF slots or EMF handles
  MetaXform to_canvas;  // logical units to canvas pixels, kept by UpdateMapping
  // The path bracket: while open, figures are added to path instead of drawn.
  bool path_open = false;
  MetaPath path;
  bool path_needs_move = true;  // the next line starts at the current position
  DibDecoderFn decode_dib = nullptr;
};

// Logical units to canvas pixels, after any change to the mapping or the world transform.
void UpdateMapping(MetaContext& m);
CanvasPoint ToCanvas(const MetaContext& m, double x, double y);
// The canvas length of one logical unit, as an average over both axes.
double CanvasScale(const MetaContext& m);

void SetMapMode(MetaContext& m, int mode);
void SetWindowOrg(MetaContext& m, double x, double y);
void SetWindowExt(MetaContext& m, double x, double y);
void SetViewportOrg(MetaContext& m, double x, double y);
void SetViewportExt(MetaContext& m, double x, double y);
void ScaleWindowExt(MetaContext& m, double x_num, double x_den, double y_num, double y_den);
void ScaleViewportExt(MetaContext& m, double x_num, double x_den, double y_num, double y_den);
void SetWorldTransform(MetaContext& m, const MetaXform& t);
// mode: 1 identity, 2 t before the current one, 3 t after it, 4 t replaces it.
void ModifyWorldTransform(MetaContext& m, const MetaXform& t, int mode);

void SaveDc(MetaContext& m);
// n < 0: the state -n saves back; n > 0: the n-th saved state. Out of range does nothing.
void RestoreDc(MetaContext& m, int32_t n);
// Sets the clip of the current state and of the canvas.
void SetClip(MetaContext& m, std::shared_ptr<const MetaRegion> clip);

// A record's colour as a canvas colour (0x00RRGGBB).
uint32_t CanvasColour(const MetaContext& m, uint32_t colour);

// The object table. Indices are checked: a bad one makes the call do nothing (false).
MetaObject* ObjectAt(MetaContext& m, uint32_t index);
bool PutObject(MetaContext& m, uint32_t index, MetaObject object);
// The lowest free slot of a WMF table; -1 when it is full.
int32_t FreeSlot(const MetaContext& m);
bool DeleteObject(MetaContext& m, uint32_t index);
// Selects a table object, or (EMF) a stock object named by 0x80000000 + its number.
bool SelectObject(MetaContext& m, uint32_t index);
// The stock pens, brushes and fonts the records may name.
bool StockObject(uint32_t number, MetaObject* out);

// The selected brush as a paint; false for the null brush.
bool BrushPaint(const MetaContext& m, const MetaBrush& brush, MetaPaint* out);
// The selected pen as a stroke and a paint; false for the null pen.
bool PenStroke(const MetaContext& m, MetaStroke* stroke, MetaPaint* paint);

}  // namespace glanc
