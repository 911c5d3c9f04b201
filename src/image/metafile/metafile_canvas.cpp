/*
 * Draws paths, regions, bitmaps and single pixels onto one RGB24 Cairo surface. A path whose
 * operation ignores the old pixels goes straight through Cairo on cr_; one that reads the
 * destination is first stamped into the A8 mask and then combined with the canvas pixel by pixel.
 * Region fills and blits mostly work on the pixels directly, so they flush the surface before
 * touching it and mark it dirty after writing, which keeps Cairo's view and theirs the same.
 * Drawing and the region queries share the mask, so each use has to leave it zero again.
 */
#include "image/metafile/metafile_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glanc {
namespace {

// Cairo keeps coordinates in 24.8 fixed point; points are held well inside that range so a
// far-away coordinate cannot wrap around onto the canvas.
constexpr double kCoordLimit = double(1 << 22);

// NaN is the one value that differs from itself; it is caught first because the comparisons inside
// std::clamp could not bring it into range.
double Limit(double v) {
  if (!(v == v)) return 0;  // NaN
  return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// Replaces the path of cr. The identity matrix is set because the points are already canvas
// pixels. The index at runs through points separately from steps: Move, Line, Curve, Close read 1
// + 1 + 3 + 0 = 5 points, so the two vectors must be built together, as the MetaPath methods do.
void AddPath(cairo_t* cr, const MetaPath& path) {
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  size_t at = 0;
  for (PathStep step : path.steps) {
    switch (step) {
      case PathStep::Move:
        cairo_move_to(cr, Limit(path.points[at].x), Limit(path.points[at].y));
        at++;
        break;
      case PathStep::Line:
        cairo_line_to(cr, Limit(path.points[at].x), Limit(path.points[at].y));
        at++;
        break;
      case PathStep::Curve:
        cairo_curve_to(cr, Limit(path.points[at].x), Limit(path.points[at].y),
                       Limit(path.points[at + 1].x), Limit(path.points[at + 1].y),
                       Limit(path.points[at + 2].x), Limit(path.points[at + 2].y));
        at += 3;
        break;
      case PathStep::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

// Scales each byte to Cairo's 0 to 1 range: 0xFF8000 becomes 1.0, 0.502 and 0.
void SetRgb(cairo_t* cr, uint32_t colour) {
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       (colour & 0xFF) / 255.0);
}

// Whether the 8 x 8 hatch of the given kind has a line at (x, y), both 0-7.
bool HatchAt(int hatch, int x, int y) {
  switch (hatch) {
    case 0:
      return y == 3;
    case 1:
      return x == 3;
    case 2:
      return x == y;
    case 3:
      return x + y == 7;
    case 4:
      return x == 3 || y == 3;
    // Kind 5 lands here, and so does a number outside 0-5.
    default:
      return x == y || x + y == 7;
  }
}

// The % operator truncates toward zero, so Wrap(-1, 8) first gets -1 and then adds 8 to reach 7. n
// must be above zero.
int Wrap(int64_t v, int32_t n) {
  int64_t r = v % n;
  return static_cast<int>(r < 0 ? r + n : r);
}

// The paint's colour at canvas pixel (x, y); false where it leaves the pixel alone.
bool PaintAt(const MetaPaint& paint, int32_t x, int32_t y, uint32_t* out) {
  switch (paint.kind) {
    case MetaPaint::Kind::Solid:
      *out = paint.colour;
      return true;
    case MetaPaint::Kind::Hatch:
      // The low three bits give the place in the 8 x 8 cell counted from canvas (0, 0), so the
      // hatches of neighbouring shapes line up.
      if (HatchAt(paint.hatch, x & 7, y & 7)) {
        *out = paint.colour;
        return true;
      }
      *out = paint.background;
      // For transparent gaps out is written too, but the false result tells the caller to skip the
      // pixel.
      return paint.opaque;
    case MetaPaint::Kind::Pattern: {
      const MetafileBitmap* b = paint.pattern.get();
      if (!b || b->width <= 0 || b->height <= 0) return false;
      uint32_t p =
          b->pixels[size_t(Wrap(y, b->height)) * size_t(b->width) + size_t(Wrap(x, b->width))];
      // Exact black counts as a 0 bit and takes colour; any other value takes background.
      if (paint.mono) p = (p & 0xFFFFFF) == 0 ? paint.colour : paint.background;
      *out = p & 0xFFFFFF;
      return true;
    }
  }
  return false;
}

// Calls f(y, x0, x1) for each row piece of box that lies inside the clip and the canvas.
template <class F>
void ForClipSpans(const MetaRegion* clip, RegionRect box, int32_t width, int32_t height, F&& f) {
  // After this trimming the x and y values handed to f are valid canvas indices, so callers
  // address rows without further checks.
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, width);
  box.bottom = std::min(box.bottom, height);
  if (box.left >= box.right || box.top >= box.bottom) return;
  auto piece = [&](const RegionRect& r) {
    const int32_t x0 = std::max(box.left, r.left), x1 = std::min(box.right, r.right);
    const int32_t y0 = std::max(box.top, r.top), y1 = std::min(box.bottom, r.bottom);
    for (int32_t y = y0; y < y1 && x0 < x1; y++) f(y, x0, x1);
  };
  if (!clip) {
    piece(box);
    return;
  }
  // An empty region produces no calls. A pixel inside two rectangles would be handed out twice,
  // which matters to operations such as XOR that read the destination.
  for (const RegionRect& r : clip->rects) piece(r);
}

// The pixels an extent touches, held inside Cairo's coordinate range.
RegionRect BoxOfExtents(double x0, double y0, double x1, double y1) {
  // The clamp comes before the casts because converting a double outside the int32_t range is
  // undefined. A lower bound of -1 is enough: an extent ending at -50 gives a right edge of -1 + 1
  // = 0, which is empty once trimmed to the canvas.
  auto edge = [](double v) { return std::clamp(Limit(v), -1.0, kCoordLimit); };
  RegionRect b;
  b.left = static_cast<int32_t>(std::floor(edge(x0)));
  b.top = static_cast<int32_t>(std::floor(edge(y0)));
  // right and bottom are exclusive and have one pixel to spare: an extent from 2.3 to 5.6 gives
  // left 2 and right 7.
  b.right = static_cast<int32_t>(std::ceil(edge(x1))) + 1;
  b.bottom = static_cast<int32_t>(std::ceil(edge(y1))) + 1;
  return b;
}

}  // namespace

// rop2 - 1 is a four-bit truth table whose bit number is 2 * pen bit + destination bit. Code 13
// gives 12, bits 2 and 3, which is the pen itself; code 7 gives 6, bits 1 and 2, which is XOR. The
// 24 colour bits are worked out in parallel and the top byte is dropped.
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t destination) {
  const uint32_t table = uint32_t(rop2 - 1) & 15;
  uint32_t r = 0;
  if (table & 1) r |= ~pen & ~destination;
  if (table & 2) r |= ~pen & destination;
  if (table & 4) r |= pen & ~destination;
  if (table & 8) r |= pen & destination;
  return r & 0xFFFFFF;
}

// Bit i of the table is the result for pattern bit i & 4, source bit i & 2 and destination bit i &
// 1. Each set bit adds the pixels' bits that match its combination: 0xCC has bits 2, 3, 6 and 7
// set, the four with i & 2, so the result is the source.
uint32_t ApplyRop3(uint8_t table, uint32_t pattern, uint32_t source, uint32_t destination) {
  uint32_t r = 0;
  for (int i = 0; i < 8; i++) {
    if (!(table & (1 << i))) continue;
    r |= ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) &
         ((i & 1) ? destination : ~destination);
  }
  return r & 0xFFFFFF;
}

// Compares table entries that differ in the source bit alone, which lie two places apart. For
// 0xCC, 0x33 ^ 0xCC leaves bits under the mask 0x33, so the source counts; for 0xF0, 0x3C ^ 0xF0 =
// 0xCC leaves none.
bool Rop3UsesSource(uint8_t table) {
  return (((table >> 2) ^ table) & 0x33) != 0;
}
// The same test for the pattern bit, whose paired entries lie four places apart: 0xF0 depends on
// the pattern, 0xCC does not.
bool Rop3UsesPattern(uint8_t table) {
  return (((table >> 4) ^ table) & 0x0F) != 0;
}

void MetaPath::MoveTo(CanvasPoint p) {
  steps.push_back(PathStep::Move);
  points.push_back(p);
  has_current = true;
  // figure_start is kept so that Close can bring the current point back to it.
  current = figure_start = p;
}

void MetaPath::LineTo(CanvasPoint p) {
  if (!has_current) {
    MoveTo(p);
    return;
  }
  steps.push_back(PathStep::Line);
  points.push_back(p);
  current = p;
}

void MetaPath::CurveTo(CanvasPoint c1, CanvasPoint c2, CanvasPoint p) {
  // Without a current point the curve starts at its own first control point, as cairo_curve_to
  // does too.
  if (!has_current) MoveTo(c1);
  steps.push_back(PathStep::Curve);
  points.insert(points.end(), {c1, c2, p});
  current = p;
}

void MetaPath::Close() {
  // A second Close in a row is dropped, as is one with no figure to close.
  if (!has_current || steps.empty() || steps.back() == PathStep::Close) return;
  steps.push_back(PathStep::Close);
  // has_current stays true, so a LineTo after Close goes on from the figure's start, which is also
  // where cairo_close_path leaves its point.
  current = figure_start;
}

// Joins the other path's figures on without connecting them. other must be a different object,
// since a vector cannot insert a range of its own elements.
void MetaPath::Append(const MetaPath& other) {
  steps.insert(steps.end(), other.steps.begin(), other.steps.end());
  points.insert(points.end(), other.points.begin(), other.points.end());
  if (other.has_current) {
    has_current = true;
    current = other.current;
    figure_start = other.figure_start;
  }
}

// current and figure_start keep their old values; has_current is what says whether they count.
void MetaPath::clear() {
  steps.clear();
  points.clear();
  has_current = false;
}

// Create and EnsureMask can stop halfway, so each handle is tested on its own.
MetafileCanvas::~MetafileCanvas() {
  if (mask_cr_) cairo_destroy(mask_cr_);
  if (mask_) cairo_surface_destroy(mask_);
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// Works once per object: as soon as a surface has been requested, even without success, surface_
// is set and a later call returns false. width_ and height_ stay 0 unless the whole setup
// succeeds.
bool MetafileCanvas::Create(int32_t width, int32_t height) {
  if (surface_ || width <= 0 || height <= 0) return false;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
  cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
  width_ = width;
  height_ = height;
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_paint(cr_);
  return true;
}

// Makes the mask on first need, as plain drawing does without it. A new image surface starts at
// zero, which is the state its users rely on. The opaque source is set once here because those
// users change just the path, fill rule and stroke style of mask_cr_.
bool MetafileCanvas::EnsureMask() {
  if (mask_cr_) return true;
  mask_ = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
  if (cairo_surface_status(mask_) != CAIRO_STATUS_SUCCESS) return false;
  mask_cr_ = cairo_create(mask_);
  if (cairo_status(mask_cr_) != CAIRO_STATUS_SUCCESS) return false;
  cairo_set_antialias(mask_cr_, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(mask_cr_, 0, 0, 0, 1);
  return true;
}

// Only records the change. ApplyClip passes it to Cairo before the next drawing on cr_, while the
// pixel loops read clip_ directly.
void MetafileCanvas::SetClip(std::shared_ptr<const MetaRegion> clip) {
  clip_ = std::move(clip);
  clip_dirty_ = true;
}

void MetafileCanvas::ApplyClip() {
  if (!clip_dirty_) return;
  clip_dirty_ = false;
  // cairo_clip can only narrow the clip in force, so the old one is lifted first.
  cairo_reset_clip(cr_);
  if (!clip_) return;
  cairo_new_path(cr_);
  // Width and height are subtracted as doubles, where an int32_t difference could overflow.
  for (const RegionRect& r : clip_->rects)
    cairo_rectangle(cr_, r.left, r.top, double(r.right) - r.left, double(r.bottom) - r.top);
  cairo_clip(cr_);  // an empty region leaves nothing to draw on
}

// The stride is in bytes, hence the offset on a byte pointer, in 64 bits so a large canvas cannot
// overflow it. y must lie on the canvas; the caller flushes before and marks dirty after writing.
uint32_t* MetafileCanvas::PixelRow(int32_t y) {
  uint8_t* data = cairo_image_surface_get_data(surface_);
  return reinterpret_cast<uint32_t*>(data + int64_t(y) * cairo_image_surface_get_stride(surface_));
}

// Renders a hatch or pattern through PaintAt into one tile and repeats it, so Cairo's fills show
// the same pixels as the loops that call PaintAt themselves. It has to follow AddPath, whose
// identity matrix pins the tile to canvas (0, 0).
void MetafileCanvas::SetSource(cairo_t* cr, const MetaPaint& paint) {
  if (paint.kind == MetaPaint::Kind::Solid) {
    SetRgb(cr, paint.colour);
    return;
  }
  int32_t w = 8, h = 8;
  if (paint.kind == MetaPaint::Kind::Pattern && paint.pattern) {
    w = paint.pattern->width;
    h = paint.pattern->height;
  }
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tile);
    // Without memory for a tile the shape is still drawn, in the plain colour.
    SetRgb(cr, paint.colour);
    return;
  }
  cairo_surface_flush(tile);
  uint8_t* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  for (int32_t y = 0; y < h; y++) {
    auto* row = reinterpret_cast<uint32_t*>(data + int64_t(y) * stride);
    for (int32_t x = 0; x < w; x++) {
      uint32_t c = 0;
      // Pixels PaintAt leaves alone become fully transparent, so the canvas shows through. With
      // alpha at 0 or 255 the colour needs no premultiplying.
      row[x] = PaintAt(paint, x, y, &c) ? (0xFF000000u | c) : 0;
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, and the pattern one to the tile, so both
  // local references can go.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

// The stroke style for the path already set on cr.
void MetafileCanvas::SetStrokeStyle(cairo_t* cr, const MetaStroke& stroke) {
  cairo_identity_matrix(cr);
  // Every canvas pixel lies within the diagonal of the box around canvas and path of every
  // point of the path, so a pen twice that wide covers what any wider one does. The library's
  // pen grows with its width (a file's width of 3e13 pixels asked for 1.3 GB): it is held there.
  double x0, y0, x1, y1;
  // The extents come from the path on cr, so AddPath must already have run.
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  const double across = std::hypot(std::max(x1, double(width_)) - std::min(x0, 0.0),
                                   std::max(y1, double(height_)) - std::min(y0, 0.0));
  // For a path inside a 100 x 100 canvas, across is 141.4 and the width is held to about 284.8.
  cairo_set_line_width(cr, std::min(stroke.width, 2 * across + 2));
  cairo_set_line_cap(cr, stroke.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                         : stroke.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, stroke.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                          : stroke.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
  // The ratio of miter length to line width is at least 1, so a smaller limit would have no
  // meaning.
  cairo_set_miter_limit(cr, std::max(1.0, stroke.miter_limit));
  // The context keeps its dashes between strokes, so a solid stroke has to switch them off. Cairo
  // goes into an error state on negative or all-zero dashes, so the list must not hold such
  // values.
  if (stroke.dashes.empty())
    cairo_set_dash(cr, nullptr, 0, 0);
  else
    cairo_set_dash(cr, stroke.dashes.data(), int(stroke.dashes.size()), 0);
}

// box must enclose what was just drawn into the mask: pixels outside it would neither be combined
// nor cleared, and would turn up in the next shape.
void MetafileCanvas::CombineMasked(const RegionRect& box, const MetaPaint& paint, int rop2) {
  cairo_surface_flush(mask_);
  cairo_surface_flush(surface_);
  uint8_t* mask = cairo_image_surface_get_data(mask_);
  const int mask_stride = cairo_image_surface_get_stride(mask_);
  ForClipSpans(clip_.get(), box, width_, height_, [&](int32_t y, int32_t x0, int32_t x1) {
    const uint8_t* m = mask + int64_t(y) * mask_stride;
    uint32_t* row = PixelRow(y);
    for (int32_t x = x0; x < x1; x++) {
      uint32_t pen = 0;
      // Without antialiasing the mask holds 0 or 255, so 128 simply separates uncovered from
      // covered.
      if (m[x] >= 128 && PaintAt(paint, x, y, &pen)) row[x] = ApplyRop2(rop2, pen, row[x]);
    }
  });
  // Back to all zero, over the whole box: the mask is not clipped.
  const int32_t x0 = std::max(box.left, 0), x1 = std::min(box.right, width_);
  for (int32_t y = std::max(box.top, 0); y < std::min(box.bottom, height_) && x0 < x1; y++)
    std::memset(mask + int64_t(y) * mask_stride + x0, 0, size_t(x1 - x0));
  cairo_surface_mark_dirty(mask_);
  cairo_surface_mark_dirty(surface_);
}

void MetafileCanvas::Fill(const MetaPath& path, bool winding, const MetaPaint& paint, int rop2) {
  if (!cr_ || path.empty() || rop2 == kRop2Nop) return;
  MetaPaint p = paint;
  // Black and white ignore pen and destination alike, so they become a plain copy of a solid
  // colour and avoid the mask.
  if (rop2 == kRop2Black || rop2 == kRop2White) {
    p = MetaPaint{};
    p.colour = rop2 == kRop2White ? 0xFFFFFF : 0;
    rop2 = kRop2CopyPen;
  }
  if (rop2 == kRop2CopyPen) {
    // The clip goes first, because ApplyClip starts a new path and would throw away the one from
    // AddPath.
    ApplyClip();
    AddPath(cr_, path);
    cairo_set_fill_rule(cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetSource(cr_, p);
    cairo_fill(cr_);
    return;
  }
  if (!EnsureMask()) return;
  AddPath(mask_cr_, path);
  cairo_set_fill_rule(mask_cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  double x0, y0, x1, y1;
  // The extents are read before cairo_fill, which consumes the path.
  cairo_fill_extents(mask_cr_, &x0, &y0, &x1, &y1);
  cairo_fill(mask_cr_);
  CombineMasked(BoxOfExtents(x0, y0, x1, y1), p, rop2);
}

void MetafileCanvas::Stroke(const MetaPath& path, const MetaStroke& stroke, const MetaPaint& paint,
                            int rop2) {
  // Written as a negated comparison so that a NaN width is turned away as well.
  if (!cr_ || path.empty() || rop2 == kRop2Nop || !(stroke.width > 0)) return;
  MetaPaint p = paint;
  if (rop2 == kRop2Black || rop2 == kRop2White) {
    p = MetaPaint{};
    p.colour = rop2 == kRop2White ? 0xFFFFFF : 0;
    rop2 = kRop2CopyPen;
  }
  if (rop2 == kRop2CopyPen) {
    ApplyClip();
    AddPath(cr_, path);
    // The gaps are coloured by drawing the whole line undashed first and the dashes over it.
    // cairo_stroke_preserve keeps the path for that second stroke.
    if (stroke.opaque_gaps && !stroke.dashes.empty()) {
      MetaStroke solid = stroke;
      solid.dashes.clear();
      SetStrokeStyle(cr_, solid);
      SetRgb(cr_, stroke.gap_colour);
      cairo_stroke_preserve(cr_);
    }
    SetStrokeStyle(cr_, stroke);
    SetSource(cr_, p);
    cairo_stroke(cr_);
    return;
  }
  if (!EnsureMask()) return;
  AddPath(mask_cr_, path);
  double x0, y0, x1, y1;
  cairo_path_extents(mask_cr_, &x0, &y0, &x1, &y1);
  // The pen reaches at most this far from the path, miters included.
  const double reach = stroke.width * std::max(1.0, stroke.miter_limit) / 2 + 2;
  // reach uses the requested width, not the one SetStrokeStyle may cut down, so the box errs on
  // the large side. Width 10 with miter limit 10 gives 10 * 10 / 2 + 2 = 52 pixels.
  SetStrokeStyle(mask_cr_, stroke);
  cairo_stroke(mask_cr_);
  CombineMasked(BoxOfExtents(x0 - reach, y0 - reach, x1 + reach, y1 + reach), p, rop2);
}

void MetafileCanvas::FillRegion(const MetaRegion& region, const MetaPaint& paint, int rop2) {
  if (!cr_ || rop2 == kRop2Nop) return;
  // A solid copy can go through Cairo as rectangles. They run in the same direction, so the
  // winding rule fills overlapping ones as well.
  if (rop2 == kRop2CopyPen && paint.kind == MetaPaint::Kind::Solid) {
    MetaPath path;
    for (const RegionRect& r : region.rects) {
      path.MoveTo({double(r.left), double(r.top)});
      path.LineTo({double(r.right), double(r.top)});
      path.LineTo({double(r.right), double(r.bottom)});
      path.LineTo({double(r.left), double(r.bottom)});
      path.Close();
    }
    Fill(path, true, paint, rop2);
    return;
  }
  // Other paints and operations need no mask, since the rectangles already name the pixels
  // exactly.
  cairo_surface_flush(surface_);
  for (const RegionRect& r : region.rects) {
    ForClipSpans(clip_.get(), r, width_, height_, [&](int32_t y, int32_t x0, int32_t x1) {
      uint32_t* row = PixelRow(y);
      for (int32_t x = x0; x < x1; x++) {
        uint32_t pen = 0;
        if (PaintAt(paint, x, y, &pen)) row[x] = ApplyRop2(rop2, pen, row[x]);
      }
    });
  }
  cairo_surface_mark_dirty(surface_);
}

void MetafileCanvas::Blit(const MetaBlit& blit) {
  if (!cr_) return;
  // The third byte is the truth table: 0x00CC0020 gives 0xCC.
  const uint8_t table = uint8_t(blit.rop3 >> 16);
  const bool uses_source = Rop3UsesSource(table);
  const MetafileBitmap* src = blit.source;
  if (uses_source && (!src || src->width <= 0 || src->height <= 0)) return;
  // det is the signed area of the parallelogram. A flat one has no inverse, and the negated
  // comparison also rejects NaN.
  const double det = blit.ex.x * blit.ey.y - blit.ey.x * blit.ex.y;
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return;
  // Canvas offset from origin to (u, v) in the unit square of the source rectangle.
  const double iux = blit.ey.y / det, iuy = -blit.ey.x / det;
  const double ivx = -blit.ex.y / det, ivy = blit.ex.x / det;
  double xs[4] = {blit.origin.x, blit.origin.x + blit.ex.x, blit.origin.x + blit.ey.x,
                  blit.origin.x + blit.ex.x + blit.ey.x};
  double ys[4] = {blit.origin.y, blit.origin.y + blit.ex.y, blit.origin.y + blit.ey.y,
                  blit.origin.y + blit.ex.y + blit.ey.y};
  RegionRect box = BoxOfExtents(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                                *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4));
  // The plain copy most records ask for skips the general truth-table evaluation.
  const bool copy = table == 0xCC && blit.constant_alpha < 0 && !blit.transparent;
  const bool uses_pattern = Rop3UsesPattern(table);
  cairo_surface_flush(surface_);
  if (copy && blit.ex.y == 0 && blit.ey.x == 0) {
    // Upright and copied: each column takes one source column, each row one source row.
    const int32_t left = std::max(box.left, 0), right = std::min(box.right, width_);
    // The source column of each canvas column is worked out once for the whole blit; -1 marks one
    // that takes no pixel.
    std::vector<int32_t> columns(size_t(std::max(0, right - left)), -1);
    for (int32_t x = left; x < right; x++) {
      const double u = iux * (x + 0.5 - blit.origin.x);
      const double fx = blit.src_x + u * blit.src_w;
      // u stops short of 1, so two blits that share an edge do not both claim a centre lying on
      // it. The fx test guards the bitmap's bounds, as the source rectangle may reach past them.
      if (u >= 0 && u < 1 && fx >= 0 && fx < src->width) columns[size_t(x - left)] = int32_t(fx);
    }
    ForClipSpans(clip_.get(), box, width_, height_, [&](int32_t y, int32_t x0, int32_t x1) {
      const double v = ivy * (y + 0.5 - blit.origin.y);
      const double fy = blit.src_y + v * blit.src_h;
      if (!(v >= 0 && v < 1 && fy >= 0 && fy < src->height)) return;
      const uint32_t* from = src->pixels.data() + size_t(fy) * size_t(src->width);
      uint32_t* row = PixelRow(y);
      for (int32_t x = x0; x < x1; x++) {
        const int32_t c = columns[size_t(x - left)];
        if (c >= 0) row[x] = from[c];
      }
    });
    cairo_surface_mark_dirty(surface_);
    return;
  }
  ForClipSpans(clip_.get(), box, width_, height_, [&](int32_t y, int32_t x0, int32_t x1) {
    uint32_t* row = PixelRow(y);
    const double dy = y + 0.5 - blit.origin.y;
    // u and v start afresh for each row piece, so rounding errors from the repeated additions do
    // not carry over to the next.
    const double dx = x0 + 0.5 - blit.origin.x;
    // (u, v) moves by a constant step from one pixel to the next.
    double u = iux * dx + iuy * dy;
    double v = ivx * dx + ivy * dy;
    for (int32_t x = x0; x < x1; x++, u += iux, v += ivx) {
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      uint32_t s = 0;
      if (uses_source) {
        // Inside the bitmap the coordinates are not negative, so truncation is the floor.
        const double fx = blit.src_x + u * blit.src_w;
        const double fy = blit.src_y + v * blit.src_h;
        if (!(fx >= 0 && fy >= 0 && fx < src->width && fy < src->height)) continue;
        s = src->pixels[size_t(fy) * size_t(src->width) + size_t(fx)];
        if (copy) {
          row[x] = s;
          continue;
        }
        // The top byte is left out of the comparison since it carries no colour.
        if (blit.transparent && (s & 0xFFFFFF) == (blit.transparent_colour & 0xFFFFFF)) continue;
      }
      uint32_t p = 0;
      // Holes in the brush, such as transparent hatch gaps, leave the destination as it is.
      if (uses_pattern && !PaintAt(blit.pattern, x, y, &p)) continue;
      // Blending replaces the raster operation, though the table still decides whether s is read.
      // The alpha must be at most 255 or 255 - a would wrap. Adding 127 rounds to nearest: 200
      // over 100 at alpha 128 is (25600 + 12700 + 127) / 255 = 150.
      if (blit.constant_alpha >= 0) {
        const uint32_t a = uint32_t(blit.constant_alpha), d = row[x];
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
          out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
        }
        row[x] = out;
        continue;
      }
      row[x] = ApplyRop3(table, p, s, row[x]);
    }
  });
  cairo_surface_mark_dirty(surface_);
}

// Pixels off the canvas or outside the clip are ignored without notice.
void MetafileCanvas::SetPixel(int32_t x, int32_t y, uint32_t colour) {
  if (!cr_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (clip_ && !RegionContains(*clip_, x, y)) return;
  cairo_surface_flush(surface_);
  PixelRow(y)[x] = colour & 0xFFFFFF;
  cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

uint32_t MetafileCanvas::GetPixel(int32_t x, int32_t y) {
  // Off the canvas the answer is black, the same as for a black pixel. The clip does not limit
  // reading.
  if (!cr_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_);
  return PixelRow(y)[x] & 0xFFFFFF;
}

// Rasterises the path into the mask, so the region holds just the pixels a fill would cover. The
// current clip plays no part, but the canvas edges do. An empty path succeeds with an empty
// region.
bool MetafileCanvas::RegionOfPath(const MetaPath& path, bool winding, MetaRegion* out) {
  out->rects.clear();
  if (!cr_ || path.empty()) return true;
  if (!EnsureMask()) return false;
  AddPath(mask_cr_, path);
  cairo_set_fill_rule(mask_cr_, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  double x0, y0, x1, y1;
  cairo_fill_extents(mask_cr_, &x0, &y0, &x1, &y1);
  cairo_fill(mask_cr_);
  return TakeMaskRegion(BoxOfExtents(x0, y0, x1, y1), out);
}

bool MetafileCanvas::RegionOfStroke(const MetaPath& path, const MetaStroke& stroke,
                                    MetaRegion* out) {
  out->rects.clear();
  if (!cr_ || path.empty() || !(stroke.width > 0)) return true;
  if (!EnsureMask()) return false;
  AddPath(mask_cr_, path);
  double x0, y0, x1, y1;
  cairo_path_extents(mask_cr_, &x0, &y0, &x1, &y1);
  // The same margin as in Stroke, so that the scan finds and clears the whole stroke.
  const double reach = stroke.width * std::max(1.0, stroke.miter_limit) / 2 + 2;
  SetStrokeStyle(mask_cr_, stroke);
  cairo_stroke(mask_cr_);
  return TakeMaskRegion(BoxOfExtents(x0 - reach, y0 - reach, x1 + reach, y1 + reach), out);
}

// Turns each row into runs one pixel high: covered pixels 3-5 and 9 of row 4 become {3, 4, 6, 5}
// and {9, 4, 10, 5}. RegionOfRects then builds the region from them.
bool MetafileCanvas::TakeMaskRegion(RegionRect box, MetaRegion* out) {
  cairo_surface_flush(mask_);
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, width_);
  box.bottom = std::min(box.bottom, height_);
  uint8_t* mask = cairo_image_surface_get_data(mask_);
  const int stride = cairo_image_surface_get_stride(mask_);
  std::vector<RegionRect> runs;
  bool fits = true;
  for (int32_t y = box.top; y < box.bottom; y++) {
    uint8_t* m = mask + int64_t(y) * stride;
    for (int32_t x = box.left; x < box.right;) {
      if (m[x] < 128) {
        x++;
        continue;
      }
      int32_t end = x;
      while (end < box.right && m[end] >= 128) end++;
      // Past the limit the scan still goes on, because the remaining rows of the mask have to be
      // cleared.
      if (runs.size() < kMaxRegionRects)
        runs.push_back({x, y, end, y + 1});
      else
        fits = false;
      x = end;
    }
    if (box.left < box.right) std::memset(m + box.left, 0, size_t(box.right - box.left));
  }
  cairo_surface_mark_dirty(mask_);
  return fits && RegionOfRects(runs, out);
}

// Callers should ask again after SetClip, as a new clip reaches Cairo only through ApplyClip. The
// result is null before Create.
cairo_t* MetafileCanvas::TextContext() {
  if (!cr_) return nullptr;
  ApplyClip();
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  return cr_;
}

// The flush brings pending Cairo drawing into memory. y is not checked, and the pointer leads into
// the canvas itself, so it lives no longer than the canvas.
const uint32_t* MetafileCanvas::Row(int32_t y) {
  cairo_surface_flush(surface_);
  return PixelRow(y);
}

}  // namespace glanc
