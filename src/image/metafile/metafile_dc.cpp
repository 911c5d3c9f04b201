/*
 * Keeps the drawing state of a metafile being played and translates it into the canvas's terms.
 * The mapping setters change the state in m.dc and then call UpdateMapping, which folds world
 * transform, window and viewport into the single matrix m.to_canvas. SelectObject copies an entry
 * of the object table into that state, and BrushPaint and PenStroke turn the selected tools into a
 * MetaPaint or MetaStroke when something is drawn. The clip is held both in m.dc and in the
 * canvas, so the two have to change together.
 */
#include "image/metafile/metafile_dc.h"

#include <algorithm>
#include <cmath>

namespace glanc {
namespace {

// Transform entries beyond this are refused: nothing drawable needs them and they would
// overflow the canvas arithmetic.
constexpr double kXformLimit = 1e9;

// The other modes fix their scale, so the extent setters ignore calls made under them.
bool ScalableMode(int mode) {
  return mode == kMmIsotropic || mode == kMmAnisotropic;
}

// Isotropic mode keeps one unit equally long on both axes: the viewport extent of the axis
// that would stretch more is shortened.
void FixIsotropic(MetaContext& m) {
  DcState& dc = m.dc;
  if (dc.map_mode != kMmIsotropic) return;
  // xdim and ydim are the millimetres one logical unit takes on each axis. With 0.25 mm pixels, a
  // 100 x 100 window and a 400 x 200 viewport they are 1 and 0.5, so the viewport's width drops to
  // 200. The factor is positive, so a flipped axis stays flipped.
  const double xdim =
      std::fabs(dc.viewport_ext_x * m.device_mm_x / (m.device_px_x * dc.window_ext_x));
  const double ydim =
      std::fabs(dc.viewport_ext_y * m.device_mm_y / (m.device_px_y * dc.window_ext_y));
  // A zero or NaN size gives no usable ratio, and the extents stay as they are.
  if (!(xdim > 0) || !(ydim > 0)) return;
  if (xdim > ydim)
    dc.viewport_ext_x *= ydim / xdim;
  else
    dc.viewport_ext_y *= xdim / ydim;
}

// Units of the metric mapping modes per millimetre.
double UnitsPerMm(int mode) {
  // The English modes count hundredths and thousandths of an inch and twips 1/1440 inch, with 25.4
  // mm to the inch. Isotropic starts out with the low metric scale.
  switch (mode) {
    case kMmLoMetric:
    case kMmIsotropic:
      return 10;
    case kMmHiMetric:
      return 100;
    case kMmLoEnglish:
      return 100 / 25.4;
    case kMmHiEnglish:
      return 1000 / 25.4;
    case kMmTwips:
      return 1440 / 25.4;
  }
  return 1;
}

// Swaps the record order 0x00BBGGRR into the canvas's 0x00RRGGBB: 0x0000FF, red, becomes 0xFF0000.
// The top byte is dropped.
uint32_t Rgb(uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

MetaObject StockBrush(uint32_t colour, uint32_t style = kBsSolid) {
  MetaObject o;
  o.kind = ObjectKind::Brush;
  o.brush.style = style;
  o.brush.colour = colour;
  return o;
}

MetaObject StockPen(uint32_t colour, uint32_t style = kPsSolid) {
  MetaObject o;
  o.kind = ObjectKind::Pen;
  o.pen.style = style;
  o.pen.colour = colour;
  return o;
}

MetaObject StockFont(const char* face, int32_t height, uint8_t pitch_family) {
  MetaObject o;
  o.kind = ObjectKind::Font;
  o.font.face = face;
  o.font.height = height;
  o.font.pitch_family = pitch_family;
  return o;
}

}  // namespace

// The result applies a first and b second, so the order matters: scaling by 2 and then shifting by
// 10 takes x = 3 to 16, the reverse takes it to 26.
MetaXform Multiply(const MetaXform& a, const MetaXform& b) {
  MetaXform r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  return r;
}

CanvasPoint Transform(const MetaXform& t, double x, double y) {
  return {x * t.m11 + y * t.m21 + t.dx, x * t.m12 + y * t.m22 + t.dy};
}

// Leaves out dx and dy, as a size or direction must not move with the origin.
CanvasPoint TransformVector(const MetaXform& t, double x, double y) {
  return {x * t.m11 + y * t.m21, x * t.m12 + y * t.m22};
}

// out is left untouched on failure. The result is built in a local, so out may point at t itself.
bool Invert(const MetaXform& t, MetaXform* out) {
  const double det = t.m11 * t.m22 - t.m12 * t.m21;
  if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return false;
  MetaXform r;
  r.m11 = t.m22 / det;
  r.m12 = -t.m12 / det;
  r.m21 = -t.m21 / det;
  r.m22 = t.m11 / det;
  // The inverse shift is the old one sent back through the inverted matrix with its sign turned.
  r.dx = -(t.dx * r.m11 + t.dy * r.m21);
  r.dy = -(t.dx * r.m12 + t.dy * r.m22);
  *out = r;
  return true;
}

bool SaneXform(const MetaXform& t) {
  for (double v : {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy})
    if (!std::isfinite(v) || std::fabs(v) > kXformLimit) return false;
  return true;
}

// Has to run after each change to the world transform, window or viewport, since drawing uses the
// stored product. With window origin 100 and extent 200, and viewport origin 0 and extent 50, m11
// is 0.25 and dx is -25, so x = 300 lands on 50. The window extents must not be zero; SetWindowExt
// refuses such values.
void UpdateMapping(MetaContext& m) {
  const DcState& dc = m.dc;
  MetaXform page;
  page.m11 = dc.viewport_ext_x / dc.window_ext_x;
  page.m22 = dc.viewport_ext_y / dc.window_ext_y;
  page.dx = dc.viewport_org_x - dc.window_org_x * page.m11;
  page.dy = dc.viewport_org_y - dc.window_org_y * page.m22;
  // Order of application: world, then page, then device to canvas.
  m.to_canvas = Multiply(Multiply(dc.world, page), m.device_to_canvas);
}

CanvasPoint ToCanvas(const MetaContext& m, double x, double y) {
  return Transform(m.to_canvas, x, y);
}

// The square root of the area factor, one number for both axes: scales of 2 and 8 give 4.
// PenStroke uses it for widths and dashes.
double CanvasScale(const MetaContext& m) {
  const MetaXform& t = m.to_canvas;
  return std::sqrt(std::fabs(t.m11 * t.m22 - t.m12 * t.m21));
}

// An unknown mode is ignored. Anisotropic keeps the extents of the mode before it as a starting
// point, and the origins are kept in each case.
void SetMapMode(MetaContext& m, int mode) {
  DcState& dc = m.dc;
  if (mode < kMmText || mode > kMmAnisotropic) return;
  if (mode == kMmText) {
    dc.window_ext_x = dc.window_ext_y = dc.viewport_ext_x = dc.viewport_ext_y = 1;
  } else if (mode != kMmAnisotropic) {
    // A WMF's window and viewport belong to the picture's frame: turning isotropic keeps
    // them rather than falling back to the metric extents of the device.
    const bool keep = mode == kMmIsotropic && !m.enhanced && ScalableMode(dc.map_mode);
    if (!keep) {
      const double units = UnitsPerMm(mode);
      dc.window_ext_x = m.device_mm_x * units;
      dc.window_ext_y = m.device_mm_y * units;
      dc.viewport_ext_x = m.device_px_x;
      // Metric modes count y upwards while device rows run down, hence the minus sign.
      dc.viewport_ext_y = -m.device_px_y;
    }
  }
  dc.map_mode = mode;
  FixIsotropic(m);
  UpdateMapping(m);
}

void SetWindowOrg(MetaContext& m, double x, double y) {
  m.dc.window_org_x = x;
  m.dc.window_org_y = y;
  UpdateMapping(m);
}

void SetViewportOrg(MetaContext& m, double x, double y) {
  m.dc.viewport_org_x = x;
  m.dc.viewport_org_y = y;
  UpdateMapping(m);
}

// A zero extent is refused since UpdateMapping divides by it. In isotropic mode FixIsotropic may
// shorten the viewport, and a later call starts from that shortened one.
void SetWindowExt(MetaContext& m, double x, double y) {
  if (!ScalableMode(m.dc.map_mode) || x == 0 || y == 0) return;
  m.dc.window_ext_x = x;
  m.dc.window_ext_y = y;
  FixIsotropic(m);
  UpdateMapping(m);
}

void SetViewportExt(MetaContext& m, double x, double y) {
  if (!ScalableMode(m.dc.map_mode) || x == 0 || y == 0) return;
  m.dc.viewport_ext_x = x;
  m.dc.viewport_ext_y = y;
  FixIsotropic(m);
  UpdateMapping(m);
}

// A zero denominator is ignored here; a zero numerator makes a zero extent, which SetWindowExt
// refuses.
void ScaleWindowExt(MetaContext& m, double x_num, double x_den, double y_num, double y_den) {
  if (x_den == 0 || y_den == 0) return;
  SetWindowExt(m, m.dc.window_ext_x * x_num / x_den, m.dc.window_ext_y * y_num / y_den);
}

void ScaleViewportExt(MetaContext& m, double x_num, double x_den, double y_num, double y_den) {
  if (x_den == 0 || y_den == 0) return;
  SetViewportExt(m, m.dc.viewport_ext_x * x_num / x_den, m.dc.viewport_ext_y * y_num / y_den);
}

// A world transform must be invertible: a flat one would fold every figure onto a line.
bool UsableWorld(const MetaXform& t) {
  return SaneXform(t) && std::fabs(t.m11 * t.m22 - t.m12 * t.m21) > 1e-12;
}

void SetWorldTransform(MetaContext& m, const MetaXform& t) {
  if (!UsableWorld(t)) return;
  m.dc.world = t;
  UpdateMapping(m);
}

void ModifyWorldTransform(MetaContext& m, const MetaXform& t, int mode) {
  MetaXform next;
  switch (mode) {
    // Mode 1 goes back to a default MetaXform. Mode 2 applies t before the current world
    // transform, mode 3 after it, and mode 4 replaces it.
    case 1:
      break;
    case 2:
      next = Multiply(t, m.dc.world);
      break;
    case 3:
      next = Multiply(m.dc.world, t);
      break;
    case 4:
      next = t;
      break;
    default:
      return;
  }
  // The product is tested, not just t, because repeated shrinking could flatten it step by step.
  // On refusal the old transform stays.
  if (!UsableWorld(next)) return;
  m.dc.world = next;
  UpdateMapping(m);
}

// Saves beyond the limit are counted rather than stored, so that the restores paired with them can
// be matched up in RestoreDc.
void SaveDc(MetaContext& m) {
  if (m.saved.size() >= kMaxSavedStates) {
    m.refused_saves++;
    return;
  }
  m.saved.push_back(m.dc);
}

// A negative n counts back from the newest state, a positive one is a position from 1. With five
// states saved, -2 and 4 both restore saved[3] and leave three.
void RestoreDc(MetaContext& m, int32_t n) {
  size_t level;  // the saved states left after the restore
  if (n < 0) {
    // Widened first, because negating the smallest int32_t would overflow.
    int64_t back = -int64_t(n);
    // The newest saves are the refused ones, so they are used up first. If they account for the
    // whole count, the state stays as it is.
    const int64_t refused = std::min<int64_t>(back, m.refused_saves);
    m.refused_saves -= int(refused);
    back -= refused;
    if (back == 0) return;
    if (back > int64_t(m.saved.size())) return;
    level = m.saved.size() - size_t(back);
  } else if (n > 0) {
    if (size_t(n) > m.saved.size()) return;
    level = size_t(n) - 1;
    m.refused_saves = 0;
  } else {
    return;
  }
  // The state is moved out before resize drops it along with the newer ones.
  m.dc = std::move(m.saved[level]);
  m.saved.resize(level);
  UpdateMapping(m);
  // The canvas holds its own pointer to the clip, so it has to be told about the restored one.
  m.canvas.SetClip(m.dc.clip);
}

// Sets the clip in the state, where SaveDc picks it up, as well as on the canvas. Setting just the
// canvas would lose the clip at the next restore.
void SetClip(MetaContext& m, std::shared_ptr<const MetaRegion> clip) {
  m.dc.clip = std::move(clip);
  m.canvas.SetClip(m.dc.clip);
}

uint32_t CanvasColour(const MetaContext& m, uint32_t colour) {
  // A top byte of 1 marks a palette index in the low 16 bits. With the stock palette, 0x01000009
  // picks entry 9, 0x0000FF, and yields 0xFF0000. A missing palette or entry gives black.
  if ((colour >> 24) == 1) {
    const uint32_t index = colour & 0xFFFF;
    const MetaPalette* p = m.dc.palette.get();
    if (p && index < p->entries.size()) return Rgb(p->entries[index]);
    return 0;
  }
  return Rgb(colour);
}

// Null stands for an index out of range and for an empty slot alike. The pointer holds until the
// slot is replaced or deleted.
MetaObject* ObjectAt(MetaContext& m, uint32_t index) {
  if (index >= m.objects.size()) return nullptr;
  return m.objects[index].get();
}

bool PutObject(MetaContext& m, uint32_t index, MetaObject object) {
  // Handle 0 of an EMF stands for the metafile itself.
  if (index >= m.objects.size() || (m.enhanced && index == 0)) return false;
  // An object already in the slot is destroyed; the table itself does not grow.
  m.objects[index] = std::make_unique<MetaObject>(std::move(object));
  return true;
}

// Takes the lowest empty slot, because WMF records that create objects carry no index and later
// ones count on this order.
int32_t FreeSlot(const MetaContext& m) {
  for (size_t i = 0; i < m.objects.size(); i++)
    if (!m.objects[i]) return int32_t(i);
  return -1;
}

// A deleted object that is selected stays in use, since SelectObject copied it into the state.
bool DeleteObject(MetaContext& m, uint32_t index) {
  if (index >= m.objects.size() || !m.objects[index]) return false;
  m.objects[index].reset();
  return true;
}

// Numbers without a case, such as 9, return false and leave out alone.
bool StockObject(uint32_t number, MetaObject* out) {
  switch (number) {
    case 0:
    case 18:
      *out = StockBrush(0xFFFFFF);
      return true;
    case 1:
      *out = StockBrush(0xC0C0C0);
      return true;
    case 2:
      *out = StockBrush(0x808080);
      return true;
    case 3:
      *out = StockBrush(0x404040);
      return true;
    case 4:
      *out = StockBrush(0);
      return true;
    case 5:
      *out = StockBrush(0, kBsNull);
      return true;
    case 6:
      *out = StockPen(0xFFFFFF);
      return true;
    case 7:
    case 19:
      *out = StockPen(0);
      return true;
    case 8:
      *out = StockPen(0, kPsNull);
      return true;
    case 10:
    case 11:
    case 16:
      *out = StockFont("monospace", 16, 0x31);
      return true;
    case 12:
    case 13:
    case 14:
      *out = StockFont("sans-serif", 16, 0x22);
      return true;
    case 17:
      *out = StockFont("sans-serif", -11, 0x22);
      return true;
    case 15: {
      out->kind = ObjectKind::Palette;
      out->palette = std::make_shared<MetaPalette>();
      // Entries are in record order with red in the low byte, as CanvasColour passes them through
      // Rgb.
      out->palette->entries = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                               0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
      return true;
    }
  }
  return false;
}

bool SelectObject(MetaContext& m, uint32_t index) {
  // Declared out here because o may point at it until the copy below is made.
  MetaObject stock;
  const MetaObject* o = nullptr;
  // In an EMF the top bit marks a stock object: 0x80000005 selects number 5, the null brush.
  if (m.enhanced && (index & 0x80000000u)) {
    if (!StockObject(index & 0x7FFFFFFFu, &stock)) return false;
    o = &stock;
  } else {
    o = ObjectAt(m, index);
  }
  if (!o) return false;
  switch (o->kind) {
    case ObjectKind::Pen:
      m.dc.pen = o->pen;
      return true;
    case ObjectKind::Brush:
      m.dc.brush = o->brush;
      return true;
    case ObjectKind::Font:
      m.dc.font = o->font;
      return true;
    case ObjectKind::Palette:
      m.dc.palette = o->palette;
      return true;
    case ObjectKind::Region:
    case ObjectKind::Other:
      return false;  // regions are selected as the clip by the record players
  }
  return false;
}

// False means there is nothing to paint. Text and background colours are looked up now, so a
// change made after the brush was selected still takes effect.
bool BrushPaint(const MetaContext& m, const MetaBrush& brush, MetaPaint* out) {
  *out = MetaPaint{};
  switch (brush.style) {
    case kBsNull:
      return false;
    case kBsHatched:
      out->kind = MetaPaint::Kind::Hatch;
      out->colour = CanvasColour(m, brush.colour);
      // Hatch numbers above 5 are held at 5, the diagonal cross.
      out->hatch = int(std::min<uint32_t>(brush.hatch, 5));
      out->background = CanvasColour(m, m.dc.bk_colour);
      out->opaque = m.dc.bk_mode == kOpaque;
      return true;
    case kBsPattern:
    case kBsDibPattern:
    case kBsDibPatternPt:
      if (brush.pattern && brush.pattern->width > 0 && brush.pattern->height > 0) {
        out->kind = MetaPaint::Kind::Pattern;
        out->pattern = brush.pattern;
        out->mono = brush.mono;
        out->colour = CanvasColour(m, m.dc.text_colour);
        out->background = CanvasColour(m, m.dc.bk_colour);
        return true;
      }
      // A pattern brush without a usable bitmap falls through to its solid colour.
      break;
  }
  out->kind = MetaPaint::Kind::Solid;
  out->colour = CanvasColour(m, brush.colour);
  return true;
}

bool PenStroke(const MetaContext& m, MetaStroke* stroke, MetaPaint* paint) {
  const MetaPen& pen = m.dc.pen;
  const uint32_t style = pen.style & kPsStyleMask;
  if (style == kPsNull) return false;
  *paint = MetaPaint{};
  paint->colour = CanvasColour(m, pen.colour);
  *stroke = MetaStroke{};
  // A pen of width 0 is one pixel wide whatever the mapping, and so is any that would be
  // thinner than a pixel on the canvas.
  const double scale = CanvasScale(m);
  const double width = pen.width * scale;
  // A pen 20 units wide at scale 0.2 is 4 pixels and counts as wide; one of 5 units at scale 0.1
  // would be 0.5 and is drawn as a one-pixel line.
  const bool geometric = (pen.style & kPsGeometric) || pen.width >= 1;
  const bool wide = geometric && width > 1;
  stroke->width = wide ? width : 1;
  if (wide) {
    const uint32_t cap = pen.style & kPsEndCapMask;
    const uint32_t join = pen.style & kPsJoinMask;
    stroke->cap = cap == kPsEndCapSquare ? LineCap::Square
                  : cap == kPsEndCapFlat ? LineCap::Flat
                                         : LineCap::Round;
    stroke->join = join == kPsJoinBevel   ? LineJoin::Bevel
                   : join == kPsJoinMiter ? LineJoin::Miter
                                          : LineJoin::Round;
    stroke->miter_limit = m.dc.miter_limit;
  } else {
    stroke->cap = LineCap::Flat;
    stroke->join = LineJoin::Miter;
  }
  // Dashes: cosmetic ones in pixels, those of a wide pen in multiples of its width.
  const double unit = wide ? stroke->width : 1;
  switch (style) {
    case kPsDash:
      stroke->dashes = wide ? std::vector<double>{3, 1} : std::vector<double>{18, 6};
      break;
    case kPsDot:
      stroke->dashes = wide ? std::vector<double>{1, 1} : std::vector<double>{3, 3};
      break;
    case kPsDashDot:
      stroke->dashes = wide ? std::vector<double>{3, 1, 1, 1} : std::vector<double>{9, 6, 3, 6};
      break;
    case kPsDashDotDot:
      stroke->dashes =
          wide ? std::vector<double>{3, 1, 1, 1, 1, 1} : std::vector<double>{9, 3, 3, 3, 3, 3};
      break;
    case kPsAlternate:
      stroke->dashes = {1, 1};
      break;
    case kPsUserStyle:
      // Geometric pens measure them in logical units, cosmetic ones in pixels.
      for (double d : pen.user_dashes)
        stroke->dashes.push_back(std::max(geometric ? d * scale : d, 0.5) / unit);
      break;
  }
  // Brings the multiples to pixels: {3, 1} on a 4 pixel pen becomes {12, 4}. User dashes were
  // divided by unit above, so this gives back their own length, at least 0.5 pixel, which also
  // keeps zeros away from Cairo.
  for (double& d : stroke->dashes) d *= unit;
  // Round caps would close the gaps of a wide pen's dots; such dashes end flat.
  if (wide && !stroke->dashes.empty() && stroke->cap == LineCap::Round) stroke->cap = LineCap::Flat;
  stroke->opaque_gaps = m.dc.bk_mode == kOpaque;
  stroke->gap_colour = CanvasColour(m, m.dc.bk_colour);
  return true;
}

}  // namespace glanc
