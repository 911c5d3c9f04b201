/*
 * Draws the figures of metafile records: lines, curves, boxes, arcs, paths, clip regions and
 * bitmaps. Coordinates arrive in logical units and are mapped to canvas pixels before they enter a
 * MetaPath, so a later mapping change leaves a collected path where it is. Standalone figures go
 * through Emit, and those that continue from the current position go through Continued and then
 * Finish; both routes either add to the open path bracket or call Paint. A bracket runs from
 * BeginPath through EndPath to a call that uses up m.path. Clip changes meet in CombineClip, and
 * bitmaps are decoded before DrawBitmap blits them.
 */
#include "image/metafile/metafile_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/byte_order.h"

namespace glanc {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Bitmaps of records are refused above this many pixels (each takes four bytes here).
constexpr uint64_t kMaxRecordBitmapPixels = uint64_t(1) << 25;

// A canvas coordinate rounded to a pixel edge, held far from the integer limits.
int32_t Pixel(double v) {
  // NaN fails to equal itself and becomes 0. The clamp keeps the rounded value inside int32_t, and
  // halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(v, -1e9, 1e9)));
}

// Mirrored axes still count as aligned, so callers that map two opposite corners must expect them
// in either order.
bool AxisAligned(const MetaXform& t) {
  return t.m12 == 0 && t.m21 == 0;
}

// Where a box's ellipse lies on the canvas: the points c + u cos t + v sin t.
struct EllipseFrame {
  // u and v are half-axes as vectors, so a rotated or sheared box needs no separate angle. The
  // box's own corners are c ± u ± v, which Rectangle relies on.
  CanvasPoint c, u, v;
};

CanvasPoint At(const EllipseFrame& f, double t) {
  const double cs = std::cos(t), sn = std::sin(t);
  return {f.c.x + f.u.x * cs + f.v.x * sn, f.c.y + f.u.y * cs + f.v.y * sn};
}

// The derivative of At by t. AddArc scales it to place the control points of its curves.
CanvasPoint Tangent(const EllipseFrame& f, double t) {
  const double cs = std::cos(t), sn = std::sin(t);
  return {-f.u.x * sn + f.v.x * cs, -f.u.y * sn + f.v.y * cs};
}

// The pen is drawn inside the box of a figure when its style asks for it.
double InsideFrameInset(const MetaContext& m) {
  // Gives half the stroke width, because a stroke spreads equally to both sides of its outline.
  // Pens up to one pixel wide get no inset.
  if ((m.dc.pen.style & kPsStyleMask) != kPsInsideFrame) return 0;
  MetaStroke stroke;
  MetaPaint paint;
  if (!PenStroke(m, &stroke, &paint) || stroke.width <= 1) return 0;
  return stroke.width / 2;
}

// Rectangle, RoundRect, Ellipse and ArcFigure share this, so they agree on edges. For an aligned
// mapping the corners are sorted first, which leaves u pointing right and v down even when the
// mapping mirrors.
EllipseFrame FrameOfBox(const MetaContext& m, const LogicalBox& box) {
  EllipseFrame f;
  if (AxisAligned(m.to_canvas)) {
    const CanvasPoint a = ToCanvas(m, box.left, box.top);
    const CanvasPoint b = ToCanvas(m, box.right, box.bottom);
    double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // The compatible graphics mode leaves a box's right column and bottom row out.
    if (!m.dc.advanced) {
      // At one pixel per unit, a box from 10 to 20 becomes 10 to 19, centre 14.5 and half-axis
      // 4.5. The max keeps a box narrower than a pixel from turning inside out.
      x1 = std::max(x0, x1 - 1);
      y1 = std::max(y0, y1 - 1);
    }
    const double inset = InsideFrameInset(m);
    if (inset > 0) {
      // Limited to half of each side, so a pen wider than the box shrinks it to its centre and no
      // further.
      const double ix = std::min(inset, (x1 - x0) / 2), iy = std::min(inset, (y1 - y0) / 2);
      x0 += ix;
      x1 -= ix;
      y0 += iy;
      y1 -= iy;
    }
    f.c = {(x0 + x1) / 2, (y0 + y1) / 2};
    f.u = {(x1 - x0) / 2, 0};
    f.v = {0, (y1 - y0) / 2};
  } else {
    // A rotated or sheared box is mapped by its centre and half sides. The one-pixel trimming and
    // the pen inset apply to the aligned case alone.
    f.c = ToCanvas(m, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    f.u = TransformVector(m.to_canvas, (box.right - box.left) / 2, 0);
    f.v = TransformVector(m.to_canvas, 0, (box.bottom - box.top) / 2);
  }
  return f;
}

// Curves for sweep radians of the ellipse from t0; the arc starts with a move or a line.
void AddArc(MetaPath& path, const EllipseFrame& f, double t0, double sweep, bool move) {
  // One curve per quarter turn at most. The small subtraction keeps rounding from turning a whole
  // turn into five pieces instead of four.
  const int n = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / n;
  // The usual control-point length for a circular arc, about 0.5523 for a quarter turn. It takes
  // the sign of step, so a negative sweep puts the control points on the backward side without
  // another case.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const CanvasPoint start = At(f, t0);
  if (move)
    path.MoveTo(start);
  else
    path.LineTo(start);
  for (int i = 0; i < n; i++) {
    const double a = t0 + i * step, b = a + step;
    const CanvasPoint p0 = At(f, a), p3 = At(f, b);
    const CanvasPoint t0v = Tangent(f, a), t3v = Tangent(f, b);
    path.CurveTo({p0.x + k * t0v.x, p0.y + k * t0v.y}, {p3.x - k * t3v.x, p3.y - k * t3v.y}, p3);
  }
}

// The parameter of the ray from the ellipse's centre through p.
double ParamOf(const EllipseFrame& f, CanvasPoint p) {
  // Solves p - c = a u + b v and takes the angle of (a, b), which is the ellipse's parameter and
  // not the angle seen on the canvas. With u = (10, 0), v = (0, 5) and p - c = (10, 5), a and b
  // are both 1 and the result is 45 degrees. A flat frame has no solution and gives 0.
  const double dx = p.x - f.c.x, dy = p.y - f.c.y;
  const double det = f.u.x * f.v.y - f.v.x * f.u.y;
  if (det == 0) return 0;
  const double a = (dx * f.v.y - f.v.x * dy) / det;
  const double b = (f.u.x * dy - dx * f.u.y) / det;
  return std::atan2(b, a);
}

// The signed sweep from t0 to t1 in the arc direction as seen on the canvas; equal rays give a
// whole turn.
double SweepBetween(const MetaContext& m, const EllipseFrame& f, double t0, double t1) {
  // With y pointing down, u turning towards v is clockwise on the canvas.
  const double cross = f.u.x * f.v.y - f.u.y * f.v.x;
  // Parameters grow from u towards v, which is clockwise on the canvas when cross is positive. A
  // mirrored frame reverses that, so the test compares both flags.
  const bool forward = (cross >= 0) == m.dc.clockwise;
  // fmod keeps the sign of the difference, so one added or subtracted turn is enough. From 90 to 0
  // degrees the difference is -90: forward it becomes 270, backward it stays -90. The tolerance
  // makes nearly equal rays a whole turn.
  double s = std::fmod(t1 - t0, 2 * kPi);
  if (forward) {
    if (s <= 1e-12) s += 2 * kPi;
  } else {
    if (s >= -1e-12) s -= 2 * kPi;
  }
  return s;
}

// Strokes sit on pixel centres: a one-pixel line at y = 3 fills row 3 of the canvas.
MetaPath Shifted(const MetaPath& path) {
  // Works on a copy, since the same path may be filled too, and fills use the unshifted pixel
  // edges.
  MetaPath s = path;
  for (CanvasPoint& p : s.points) {
    p.x += 0.5;
    p.y += 0.5;
  }
  return s;
}

// The fill comes first so that the outline lies on top of it. A null brush or null pen skips its
// own half and leaves the other to be drawn.
void Paint(MetaContext& m, const MetaPath& path, bool fill, bool stroke) {
  if (fill) {
    MetaPaint paint;
    if (BrushPaint(m, m.dc.brush, &paint))
      m.canvas.Fill(path, m.dc.fill_mode == kWinding, paint, m.dc.rop2);
  }
  if (stroke) {
    MetaStroke s;
    MetaPaint paint;
    if (PenStroke(m, &s, &paint)) m.canvas.Stroke(Shifted(path), s, paint, m.dc.rop2);
  }
}

// A figure of its own: added to the open path, or painted (a closed one filled first).
void Emit(MetaContext& m, const MetaPath& figure, bool closed) {
  // Inside a bracket nothing is painted and closed is not looked at; the closing steps are already
  // in the figure. The flag makes a following LineTo start at the current position instead of at
  // the end of this figure.
  if (m.path_open) {
    m.path.Append(figure);
    m.path_needs_move = true;
    return;
  }
  Paint(m, figure, closed, true);
}

// The figure that continues from the current position: the open path's, or a new one.
MetaPath* Continued(MetaContext& m, MetaPath* own) {
  // Reads the current position, so callers must update it afterwards. They must also pass the same
  // own to Finish; with an open bracket it stays empty and the points go to m.path.
  MetaPath* path = m.path_open ? &m.path : own;
  if (!m.path_open || m.path_needs_move || !path->has_current)
    path->MoveTo(ToCanvas(m, m.dc.position_x, m.dc.position_y));
  m.path_needs_move = false;
  return path;
}

// With an open bracket the points are already in m.path and wait there. Otherwise the figure is
// stroked and not filled, as continuing figures are open lines.
void Finish(MetaContext& m, MetaPath& own) {
  if (!m.path_open) Paint(m, own, false, true);
}

MetaRegion WholeCanvas(const MetaContext& m) {
  return RectRegion(0, 0, m.canvas.width(), m.canvas.height());
}

bool BoxRegion(MetaContext& m, const LogicalBox& box, MetaRegion* out) {
  if (AxisAligned(m.to_canvas)) {
    const CanvasPoint a = ToCanvas(m, box.left, box.top);
    const CanvasPoint b = ToCanvas(m, box.right, box.bottom);
    *out = RectRegion(Pixel(a.x), Pixel(a.y), Pixel(b.x), Pixel(b.y));
    return true;
  }
  // A rotated box is no longer a pixel rectangle, so its four mapped corners are traced as a path.
  MetaPath path;
  path.MoveTo(ToCanvas(m, box.left, box.top));
  path.LineTo(ToCanvas(m, box.right, box.top));
  path.LineTo(ToCanvas(m, box.right, box.bottom));
  path.LineTo(ToCanvas(m, box.left, box.bottom));
  path.Close();
  return m.canvas.RegionOfPath(path, true, out);
}

// Puts a new region behind dc.clip instead of changing the old one. Copies of a DcState share that
// pointer, so an edit in place would change the clip of saved states as well.
void SetClipRegion(MetaContext& m, MetaRegion region) {
  SetClip(m, std::make_shared<const MetaRegion>(std::move(region)));
}

// The curves of a path replaced by 16 lines each.
MetaPath Flattened(const MetaPath& path) {
  MetaPath out;
  // Index of the next unread point: a move or line takes one, a curve three and a close none. The
  // steps and points must stay in step for this to hold.
  size_t at = 0;
  for (PathStep step : path.steps) {
    switch (step) {
      case PathStep::Move:
        out.MoveTo(path.points[at++]);
        break;
      case PathStep::Line:
        out.LineTo(path.points[at++]);
        break;
      case PathStep::Curve: {
        // p0 has to be a copy, because out.current moves with each line added below.
        const CanvasPoint p0 = out.current, c1 = path.points[at], c2 = path.points[at + 1],
                          p3 = path.points[at + 2];
        at += 3;
        for (int i = 1; i <= 16; i++) {
          // At i = 8 the four weights are 1/8, 3/8, 3/8 and 1/8; at i = 16 they are 0, 0, 0 and 1,
          // so the last line ends exactly on p3.
          const double t = i / 16.0, s = 1 - t;
          const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
          out.LineTo({a * p0.x + b * c1.x + c * c2.x + d * p3.x,
                      a * p0.y + b * c1.y + c * c2.y + d * p3.y});
        }
        break;
      }
      case PathStep::Close:
        out.Close();
        break;
    }
  }
  return out;
}

}  // namespace

void MoveTo(MetaContext& m, double x, double y) {
  m.dc.position_x = x;
  m.dc.position_y = y;
  // The move is put off until something is drawn, so a run of moves adds nothing to the path and
  // the last one counts.
  if (m.path_open) m.path_needs_move = true;
}

void LineTo(MetaContext& m, double x, double y) {
  MetaPath own;
  // Continued must run before the position changes, or the line would start at its own end.
  MetaPath* path = Continued(m, &own);
  path->LineTo(ToCanvas(m, x, y));
  m.dc.position_x = x;
  m.dc.position_y = y;
  Finish(m, own);
}

void Polyline(MetaContext& m, const LogicalPoint* points, size_t count) {
  // Neither reads nor changes the current position. A single point draws nothing.
  if (count < 2) return;
  MetaPath path;
  path.MoveTo(ToCanvas(m, points[0].x, points[0].y));
  for (size_t i = 1; i < count; i++) path.LineTo(ToCanvas(m, points[i].x, points[i].y));
  Emit(m, path, false);
}

void PolylineTo(MetaContext& m, const LogicalPoint* points, size_t count) {
  // An empty list would otherwise index points[count - 1] out of bounds below.
  if (count == 0) return;
  MetaPath own;
  MetaPath* path = Continued(m, &own);
  for (size_t i = 0; i < count; i++) path->LineTo(ToCanvas(m, points[i].x, points[i].y));
  m.dc.position_x = points[count - 1].x;
  m.dc.position_y = points[count - 1].y;
  Finish(m, own);
}

void PolyPolyline(MetaContext& m, const LogicalPoint* points, const uint32_t* counts,
                  size_t figures) {
  // Each figure is emitted on its own. The caller must supply as many points as the counts add up
  // to.
  size_t at = 0;
  for (size_t f = 0; f < figures; f++) {
    Polyline(m, points + at, counts[f]);
    at += counts[f];
  }
}

void PolyPolygon(MetaContext& m, const LogicalPoint* points, const uint32_t* counts,
                 size_t figures) {
  // All figures share one path, so the fill mode acts across them: in alternate mode a square
  // inside another leaves a hole. Painting them one by one would lose that.
  MetaPath path;
  size_t at = 0;
  for (size_t f = 0; f < figures; f++) {
    const size_t n = counts[f];
    if (n >= 2) {
      path.MoveTo(ToCanvas(m, points[at].x, points[at].y));
      for (size_t i = 1; i < n; i++) path.LineTo(ToCanvas(m, points[at + i].x, points[at + i].y));
      path.Close();
    }
    // Advances past figures too short to draw as well, or the later ones would read the wrong
    // points.
    at += n;
  }
  if (!path.empty()) Emit(m, path, true);
}

void PolyBezier(MetaContext& m, const LogicalPoint* points, size_t count) {
  if (count < 4) return;
  MetaPath path;
  path.MoveTo(ToCanvas(m, points[0].x, points[0].y));
  // One start point, then three points per curve. Leftovers are ignored: of 6 points the first 4
  // make one curve and the last 2 are dropped.
  for (size_t i = 1; i + 2 < count; i += 3)
    path.CurveTo(ToCanvas(m, points[i].x, points[i].y),
                 ToCanvas(m, points[i + 1].x, points[i + 1].y),
                 ToCanvas(m, points[i + 2].x, points[i + 2].y));
  Emit(m, path, false);
}

void PolyBezierTo(MetaContext& m, const LogicalPoint* points, size_t count) {
  if (count < 3) return;
  MetaPath own;
  MetaPath* path = Continued(m, &own);
  size_t i = 0;
  for (; i + 2 < count; i += 3)
    path->CurveTo(ToCanvas(m, points[i].x, points[i].y),
                  ToCanvas(m, points[i + 1].x, points[i + 1].y),
                  ToCanvas(m, points[i + 2].x, points[i + 2].y));
  // i now counts the points used, so the position is the end of the last whole curve. With 5
  // points, i is 3 and the position is points[2].
  m.dc.position_x = points[i - 1].x;
  m.dc.position_y = points[i - 1].y;
  Finish(m, own);
}

void PolyDraw(MetaContext& m, const LogicalPoint* points, const uint8_t* kinds, size_t count) {
  MetaPath own;
  MetaPath* path = Continued(m, &own);
  for (size_t i = 0; i < count; i++) {
    // Bits 0x06 hold the kind of point, and bit 0x01 closes the figure after it. The closing bit
    // is masked off here and tested at the end of the step.
    const uint8_t kind = kinds[i] & 0x06;
    const CanvasPoint p = ToCanvas(m, points[i].x, points[i].y);
    if (kind == 0x06) {
      path->MoveTo(p);
    } else if (kind == 0x02) {
      path->LineTo(p);
    } else if (kind == 0x04 && i + 2 < count && (kinds[i + 1] & 0x06) == 0x04 &&
               (kinds[i + 2] & 0x06) == 0x04) {
      path->CurveTo(p, ToCanvas(m, points[i + 1].x, points[i + 1].y),
                    ToCanvas(m, points[i + 2].x, points[i + 2].y));
      // Moves on to the curve's end point, so the position and the closing bit below are taken
      // from that point and not from the first control point.
      i += 2;
    } else {
      break;  // a broken sequence ends the drawing there
    }
    m.dc.position_x = points[i].x;
    m.dc.position_y = points[i].y;
    if (kinds[i] & 0x01) path->Close();
  }
  // Also reached after a broken sequence, so the steps before it are still drawn and the position
  // stays at the last good point.
  Finish(m, own);
}

void Rectangle(MetaContext& m, const LogicalBox& box) {
  // Built from the same frame as an ellipse, with corners at plus and minus one half-axis, so it
  // gets the same edge trimming and pen inset.
  const EllipseFrame f = FrameOfBox(m, box);
  MetaPath path;
  auto corner = [&](double a, double b) {
    return CanvasPoint{f.c.x + a * f.u.x + b * f.v.x, f.c.y + a * f.u.y + b * f.v.y};
  };
  path.MoveTo(corner(-1, -1));
  path.LineTo(corner(1, -1));
  path.LineTo(corner(1, 1));
  path.LineTo(corner(-1, 1));
  path.Close();
  Emit(m, path, true);
}

void RoundRect(MetaContext& m, const LogicalBox& box, double corner_width, double corner_height) {
  // Signs are dropped, so the order of the box's corners does not matter here. An empty box
  // returns before its sides are used as divisors.
  const double bw = std::fabs(box.right - box.left), bh = std::fabs(box.bottom - box.top);
  if (bw == 0 || bh == 0) return;
  // The corners' share of the half sides.
  const double fx = std::min(1.0, std::fabs(corner_width) / bw);
  // A corner width of 20 on a box 100 wide gives a share of 0.2, which is a radius of 10 out of
  // the half side of 50. A share of 1 turns the whole side into curve.
  const double fy = std::min(1.0, std::fabs(corner_height) / bh);
  if (fx == 0 || fy == 0) {
    Rectangle(m, box);
    return;
  }
  const EllipseFrame f = FrameOfBox(m, box);
  MetaPath path;
  auto corner_frame = [&](double a, double b) {
    EllipseFrame c;
    // The corner's centre sits in from the box corner by its own radius: with fx = 0.2 the
    // right-hand corners are centred at 0.8 of u.
    c.c = {f.c.x + a * f.u.x + b * f.v.x, f.c.y + a * f.u.y + b * f.v.y};
    c.u = {f.u.x * fx, f.u.y * fx};
    c.v = {f.v.x * fy, f.v.y * fy};
    return c;
  };
  // Clockwise in the frame: top right, bottom right, bottom left, top left.
  AddArc(path, corner_frame(1 - fx, -1 + fy), -kPi / 2, kPi / 2, true);
  // These arcs start with a line from the end of the one before, which draws the right, bottom and
  // left sides. Close adds the top one.
  AddArc(path, corner_frame(1 - fx, 1 - fy), 0, kPi / 2, false);
  AddArc(path, corner_frame(-1 + fx, 1 - fy), kPi / 2, kPi / 2, false);
  AddArc(path, corner_frame(-1 + fx, -1 + fy), kPi, kPi / 2, false);
  path.Close();
  Emit(m, path, true);
}

void Ellipse(MetaContext& m, const LogicalBox& box) {
  const EllipseFrame f = FrameOfBox(m, box);
  MetaPath path;
  AddArc(path, f, 0, 2 * kPi, true);
  path.Close();
  Emit(m, path, true);
}

void ArcFigure(MetaContext& m, ArcKind kind, const LogicalBox& box, LogicalPoint start,
               LogicalPoint end) {
  const EllipseFrame f = FrameOfBox(m, box);
  // start and end need not lie on the ellipse; just the rays from its centre through them count.
  const double t0 = ParamOf(f, ToCanvas(m, start.x, start.y));
  const double t1 = ParamOf(f, ToCanvas(m, end.x, end.y));
  const double sweep = SweepBetween(m, f, t0, t1);
  MetaPath own;
  switch (kind) {
    case ArcKind::Arc:
      AddArc(own, f, t0, sweep, true);
      Emit(m, own, false);
      return;
    case ArcKind::ArcTo: {
      // AddArc begins with a line here, so the current position is joined to the start of the arc.
      MetaPath* path = Continued(m, &own);
      AddArc(*path, f, t0, sweep, false);
      MetaXform back;
      // The arc's end is known in canvas pixels, while the position is logical and must be mapped
      // back. If the mapping cannot be inverted, the position stays as it was.
      if (Invert(m.to_canvas, &back)) {
        const CanvasPoint e = At(f, t0 + sweep);
        const CanvasPoint logical = Transform(back, e.x, e.y);
        m.dc.position_x = logical.x;
        m.dc.position_y = logical.y;
      }
      Finish(m, own);
      return;
    }
    case ArcKind::Chord:
      AddArc(own, f, t0, sweep, true);
      own.Close();
      Emit(m, own, true);
      return;
    case ArcKind::Pie:
      // Starting at the centre makes AddArc's opening line the first radius, and Close draws the
      // second.
      own.MoveTo(f.c);
      AddArc(own, f, t0, sweep, false);
      own.Close();
      Emit(m, own, true);
      return;
  }
}

void AngleArc(MetaContext& m, double cx, double cy, double radius, double start_degrees,
              double sweep_degrees) {
  // Infinite or NaN angles would pass through fmod and the trigonometry into the path's points.
  if (!std::isfinite(start_degrees) || !std::isfinite(sweep_degrees)) return;
  EllipseFrame f;
  f.c = ToCanvas(m, cx, cy);
  // Angles count counter-clockwise with y pointing up, as on the screen.
  f.u = TransformVector(m.to_canvas, radius, 0);
  // The minus turns the angles over: at 90 degrees the point is (cx, cy - radius) in logical
  // units.
  f.v = TransformVector(m.to_canvas, 0, -radius);
  const double t0 = std::fmod(start_degrees, 360) * kPi / 180;
  const double sweep = std::clamp(sweep_degrees, -360.0, 360.0) * kPi / 180;
  MetaPath own;
  MetaPath* path = Continued(m, &own);
  if (sweep != 0)
    AddArc(*path, f, t0, sweep, false);
  else
    path->LineTo(At(f, t0));
  const double end = (start_degrees + sweep_degrees) * kPi / 180;
  m.dc.position_x = cx + radius * std::cos(end);
  m.dc.position_y = cy - radius * std::sin(end);
  Finish(m, own);
}

void SetPixelAt(MetaContext& m, double x, double y, uint32_t colour) {
  const CanvasPoint p = ToCanvas(m, x, y);
  // floor picks the pixel that contains the point, so 3.7 sets column 3 where rounding would set
  // 4. Pixel then only guards the range.
  m.canvas.SetPixel(Pixel(std::floor(p.x)), Pixel(std::floor(p.y)), CanvasColour(m, colour));
}

void BeginPath(MetaContext& m) {
  // Discards any earlier path, finished or not.
  m.path.clear();
  m.path_open = true;
  m.path_needs_move = true;
}

void EndPath(MetaContext& m) {
  // The points stay in m.path for the calls that fill, stroke, flatten, widen or clip with it.
  // Those calls do nothing while the bracket is still open.
  m.path_open = false;
}

void CloseFigure(MetaContext& m) {
  if (!m.path_open) return;
  m.path.Close();
  // The next line then starts a new figure at the current position, not at the point the closing
  // line returned to.
  m.path_needs_move = true;
}

void AbortPath(MetaContext& m) {
  m.path.clear();
  m.path_open = false;
}

void FillPath(MetaContext& m) {
  if (m.path_open) return;
  Paint(m, m.path, true, false);
  // The path is used once: it is dropped even when a null brush painted nothing.
  m.path.clear();
}

void StrokePath(MetaContext& m) {
  if (m.path_open) return;
  Paint(m, m.path, false, true);
  m.path.clear();
}

void StrokeAndFillPath(MetaContext& m) {
  if (m.path_open) return;
  Paint(m, m.path, true, true);
  m.path.clear();
}

void FlattenPath(MetaContext& m) {
  if (m.path_open) return;
  m.path = Flattened(m.path);
}

// The path becomes the outline of what the pen would draw along it, traced from the canvas
// pixels the stroke covers.
void WidenPath(MetaContext& m) {
  MetaStroke stroke;
  MetaPaint paint;
  MetaRegion region;
  if (m.path_open || !PenStroke(m, &stroke, &paint)) return;
  // Without its dashes the stroke covers the gaps too, so a dashed pen widens to an unbroken
  // outline.
  stroke.dashes.clear();
  // On failure the old path is kept, as it is cleared only after the region has been made.
  if (!m.canvas.RegionOfStroke(Shifted(m.path), stroke, &region)) return;
  m.path.clear();
  for (const RegionRect& r : region.rects) {
    m.path.MoveTo({double(r.left), double(r.top)});
    m.path.LineTo({double(r.right), double(r.top)});
    m.path.LineTo({double(r.right), double(r.bottom)});
    m.path.LineTo({double(r.left), double(r.bottom)});
    m.path.Close();
  }
}

void SelectClipPath(MetaContext& m, int mode) {
  // Without a path there is nothing to clip to: the record is refused.
  if (m.path_open || m.path.empty() || mode < 1 || mode > 5) return;
  MetaRegion region;
  // mode is cast straight to RegionOp, which is why its range is tested first. The path is used up
  // even if no region can be made from it.
  if (m.canvas.RegionOfPath(m.path, m.dc.fill_mode == kWinding, &region))
    CombineClip(m, &region, RegionOp(mode));
  m.path.clear();
}

void IntersectClipRect(MetaContext& m, const LogicalBox& box) {
  MetaRegion r;
  if (!BoxRegion(m, box, &r)) return;
  // With no clip set, CombineClip starts from the whole canvas, so the result is the box cut to
  // the canvas.
  CombineClip(m, &r, RegionOp::And);
}

void ExcludeClipRect(MetaContext& m, const LogicalBox& box) {
  MetaRegion r;
  if (!BoxRegion(m, box, &r)) return;
  CombineClip(m, &r, RegionOp::Diff);
}

void OffsetClip(MetaContext& m, double dx, double dy) {
  if (!m.dc.clip) return;
  // Mapped as a displacement, so the window and viewport origins do not enter into it.
  const CanvasPoint v = TransformVector(m.to_canvas, dx, dy);
  MetaRegion moved = *m.dc.clip;
  OffsetRegion(&moved, Pixel(v.x), Pixel(v.y));
  SetClipRegion(m, std::move(moved));
}

void CombineClip(MetaContext& m, const MetaRegion* region, RegionOp op) {
  // Copy needs no current clip. A null region removes the clip here, while the other operations
  // treat null as nothing to do.
  if (op == RegionOp::Copy) {
    if (!region)
      SetClip(m, nullptr);
    else
      SetClipRegion(m, *region);
    return;
  }
  if (!region) return;
  // Without a clip the whole canvas is the one to combine with.
  const MetaRegion current = m.dc.clip ? *m.dc.clip : WholeCanvas(m);
  MetaRegion result;
  // If the combination fails, the previous clip stays in force.
  if (CombineRegions(current, *region, op, &result)) SetClipRegion(m, std::move(result));
}

bool LogicalRegion(MetaContext& m, const std::vector<RegionRect>& rects, MetaRegion* out) {
  if (AxisAligned(m.to_canvas)) {
    std::vector<RegionRect> mapped;
    mapped.reserve(rects.size());
    for (const RegionRect& r : rects) {
      const CanvasPoint a = ToCanvas(m, r.left, r.top), b = ToCanvas(m, r.right, r.bottom);
      // Sorted because a mapping with a mirrored axis swaps left with right or top with bottom.
      mapped.push_back({Pixel(std::min(a.x, b.x)), Pixel(std::min(a.y, b.y)),
                        Pixel(std::max(a.x, b.x)), Pixel(std::max(a.y, b.y))});
    }
    return RegionOfRects(mapped, out);
  }
  MetaPath path;
  for (const RegionRect& r : rects) {
    path.MoveTo(ToCanvas(m, r.left, r.top));
    path.LineTo(ToCanvas(m, r.right, r.top));
    path.LineTo(ToCanvas(m, r.right, r.bottom));
    path.LineTo(ToCanvas(m, r.left, r.bottom));
    path.Close();
  }
  // The winding rule keeps areas where like-oriented rectangles overlap, which the alternate rule
  // would cut out.
  return m.canvas.RegionOfPath(path, true, out);
}

bool DeviceRegion(MetaContext& m, const std::vector<RegionRect>& rects, MetaRegion* out) {
  std::vector<RegionRect> mapped;
  mapped.reserve(rects.size());
  for (const RegionRect& r : rects) {
    // Goes past the mapping mode and the world transform, since these rectangles are already in
    // device pixels. Two corners are enough as long as device_to_canvas does not rotate.
    const CanvasPoint a = Transform(m.device_to_canvas, r.left, r.top);
    const CanvasPoint b = Transform(m.device_to_canvas, r.right, r.bottom);
    mapped.push_back({Pixel(std::min(a.x, b.x)), Pixel(std::min(a.y, b.y)),
                      Pixel(std::max(a.x, b.x)), Pixel(std::max(a.y, b.y))});
  }
  return RegionOfRects(mapped, out);
}

void FillRegion(MetaContext& m, const MetaRegion& region, const MetaBrush& brush, bool paint) {
  MetaPaint p;
  if (!BrushPaint(m, brush, &p)) return;
  // With paint false the brush simply replaces what is there, whatever raster operation is
  // selected.
  m.canvas.FillRegion(region, p, paint ? m.dc.rop2 : kRop2CopyPen);
}

void FrameRegion(MetaContext& m, const MetaRegion& region, const MetaBrush& brush, double width,
                 double height) {
  const CanvasPoint wx = TransformVector(m.to_canvas, width, 0);
  const CanvasPoint hy = TransformVector(m.to_canvas, 0, height);
  // The border is measured along the mapped axes and is at least one pixel, so a small scale
  // cannot make it vanish.
  const int32_t w = std::max(1, Pixel(std::hypot(wx.x, wx.y)));
  const int32_t h = std::max(1, Pixel(std::hypot(hy.x, hy.y)));
  // What is left of the region after shrinking it by the border, taken from it.
  MetaRegion inner = region;
  const int32_t shifts[4][2] = {{w, 0}, {-w, 0}, {0, h}, {0, -h}};
  for (const auto& s : shifts) {
    MetaRegion moved = region;
    OffsetRegion(&moved, s[0], s[1]);
    // A pixel stays in inner if the region also covers the pixels w to its left and right and h
    // above and below. For columns 0 to 10 and w = 2, the shifts leave 2 to 8, so the frame is 0
    // to 2 and 8 to 10. inner is both input and output here.
    if (!CombineRegions(inner, moved, RegionOp::And, &inner)) return;
  }
  MetaRegion frame;
  if (!CombineRegions(region, inner, RegionOp::Diff, &frame)) return;
  FillRegion(m, frame, brush, false);
}

void InvertRegion(MetaContext& m, const MetaRegion& region) {
  MetaPaint white;
  white.colour = 0xFFFFFF;
  m.canvas.FillRegion(region, white, kRop2Not);
}

bool DibBottomUp(const uint8_t* info, size_t info_size) {
  // A positive height means the rows are stored from the bottom up. The size test covers the four
  // bytes read at offset 8.
  return info_size >= 12 && int32_t(Le32(info + 8)) > 0;
}

bool DecodeRecordDib(MetaContext& m, const uint8_t* info, size_t info_size, const uint8_t* bits,
                     size_t bits_size, uint32_t usage, bool mono, MetafileBitmap* out) {
  if (!m.decode_dib || !info || info_size < 40) return false;
  const uint32_t header = Le32(info);
  if (header < 40 || header > info_size || header > 124) return false;
  const int64_t width = int32_t(Le32(info + 4));
  // Widened before the absolute value is taken, because the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const int64_t height = std::llabs(int64_t(int32_t(Le32(info + 8))));
  const uint32_t bpp = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  const uint32_t used = Le32(info + 32);
  if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxRecordBitmapPixels)
    return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Only plain rows and bit fields are read: their size is known before anything is made.
  if (compression != 0 && compression != 3) return false;
  // Rows are padded to four bytes: 10 pixels at 24 bits are 30 bytes, stored as 32.
  const uint64_t stride = (uint64_t(width) * bpp + 31) / 32 * 4;
  if (stride * uint64_t(height) > bits_size) return false;
  // A count of 0 or one too large for the depth means the full table, so 4 bits with 0 used gives
  // 16 colours. Depths above 8 bits get no table.
  const uint32_t colours = bpp <= 8 ? (used == 0 || used > (1u << bpp) ? 1u << bpp : used) : 0;
  // A 40-byte header is followed by three separate masks when bit fields are used; longer headers
  // hold the masks themselves.
  const size_t masks = compression == 3 && header == 40 ? 12 : 0;
  const size_t table_in = usage == kDibPalColours ? size_t(colours) * 2 : size_t(colours) * 4;
  // Must come before the copying below, which reads the header, masks and table from info without
  // further tests.
  if (header + masks + table_in > info_size) return false;

  // The block handed over: header, masks, a table of colours, then the rows.
  std::vector<uint8_t> block(header + masks + size_t(colours) * 4 + stride * uint64_t(height));
  std::memcpy(block.data(), info, header + masks);
  uint8_t* table = block.data() + header + masks;
  for (uint32_t i = 0; i < colours; i++) {
    uint32_t bgr = 0;
    if (mono) {
      // The stored colours are ignored: entry 0 becomes black and the others white.
      bgr = i == 0 ? 0 : 0xFFFFFF;
    } else if (usage == kDibPalColours) {
      const uint32_t index = Le16(info + header + masks + i * 2);
      const MetaPalette* p = m.dc.palette.get();
      const uint32_t c = p && index < p->entries.size() ? p->entries[index] : 0;
      // Palette entries are 0x00BBGGRR and the table needs 0x00RRGGBB, so red and blue change
      // places: 0x0000FF becomes 0xFF0000. A missing palette or an index past its end gives black.
      bgr = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    } else {
      bgr = Le32(info + header + masks + i * 4) & 0xFFFFFF;
    }
    PutLe32(table + i * 4, bgr);
  }
  std::memcpy(table + size_t(colours) * 4, bits, size_t(stride * uint64_t(height)));
  MetafileBitmap bitmap;
  if (!m.decode_dib(block.data(), block.size(), &bitmap)) return false;
  // The decoder's result must match the header's size, and out is left untouched unless it does.
  if (bitmap.width != width || bitmap.height != height ||
      bitmap.pixels.size() != size_t(width) * size_t(height))
    return false;
  *out = std::move(bitmap);
  return true;
}

bool DecodePackedDib(MetaContext& m, const uint8_t* dib, size_t size, uint32_t usage, bool mono,
                     MetafileBitmap* out) {
  if (size < 40) return false;
  const uint32_t header = Le32(dib);
  if (header < 40 || header > size) return false;
  const uint32_t bpp = Le16(dib + 14);
  const uint32_t compression = Le32(dib + 16);
  const uint32_t used = Le32(dib + 32);
  if (bpp > 32) return false;
  const uint64_t colours = bpp <= 8 ? (used == 0 || used > (1u << bpp) ? 1u << bpp : used) : 0;
  const uint64_t masks = compression == 3 && header == 40 ? 12 : 0;
  // The rows follow directly after this many bytes. At 8 bits with 0 used, a 40-byte header gives
  // 40 + 1024 = 1064, or 40 + 512 = 552 with palette indices. The sizes must be worked out as in
  // DecodeRecordDib, or the two would disagree on where the table ends.
  const uint64_t info = header + masks + colours * (usage == kDibPalColours ? 2 : 4);
  if (info > size) return false;
  return DecodeRecordDib(m, dib, size_t(info), dib + info, size - size_t(info), usage, mono, out);
}

void DrawBitmap(MetaContext& m, const BitmapDraw& b) {
  MetaBlit blit;
  blit.rop3 = b.rop;
  // Bits 16 to 23 are the truth table: the plain copy 0x00CC0020 gives 0xCC. It decides whether a
  // brush or a bitmap is needed, and nothing is drawn if a needed one is missing.
  const uint8_t table = uint8_t(b.rop >> 16);
  if (Rop3UsesPattern(table) && !BrushPaint(m, m.dc.brush, &blit.pattern)) return;
  if (Rop3UsesSource(table) && !b.bitmap) return;
  blit.source = b.bitmap;
  blit.origin = ToCanvas(m, b.dest_x, b.dest_y);
  if (b.device_size) {
    // The size is in device pixels here and skips the logical mapping, though the origin above is
    // still a logical point.
    blit.ex = TransformVector(m.device_to_canvas, b.dest_w, 0);
    blit.ey = TransformVector(m.device_to_canvas, 0, b.dest_h);
  } else {
    blit.ex = TransformVector(m.to_canvas, b.dest_w, 0);
    blit.ey = TransformVector(m.to_canvas, 0, b.dest_h);
  }
  blit.src_x = b.src_x;
  blit.src_y = b.src_y;
  blit.src_w = b.src_w;
  blit.src_h = b.src_h;
  // Turns an offset counted from the bottom into one from the top: height 100, src_y 10 and src_h
  // 20 give 70.
  if (b.bitmap && b.src_from_bottom) blit.src_y = b.bitmap->height - b.src_y - b.src_h;
  if (!b.bitmap) blit.src_w = blit.src_h = 1;
  blit.transparent = b.transparent;
  blit.transparent_colour = CanvasColour(m, b.transparent_colour);
  blit.constant_alpha = b.constant_alpha;
  m.canvas.Blit(blit);
}

}  // namespace glanc
