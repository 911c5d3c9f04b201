// What the metafile records do, in logical units: figures drawn with the selected pen and
// brush (or, inside a path bracket, added to the path), the path operations, clipping,
// regions, bitmaps and text. The WMF and EMF record players decode records into these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/metafile/metafile_dc.h"

namespace glanc {

struct LogicalPoint {
  double x = 0, y = 0;
};

struct LogicalBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

void MoveTo(MetaContext& m, double x, double y);
void LineTo(MetaContext& m, double x, double y);
void Polyline(MetaContext& m, const LogicalPoint* points, size_t count);
// From the current position through the points, which it ends at.
void PolylineTo(MetaContext& m, const LogicalPoint* points, size_t count);
// counts[i] points per figure, the counts adding up to the points given.
void PolyPolyline(MetaContext& m, const LogicalPoint* points, const uint32_t* counts,
                  size_t figures);
void PolyPolygon(MetaContext& m, const LogicalPoint* points, const uint32_t* counts,
                 size_t figures);
// A start point and three points per curve.
void PolyBezier(MetaContext& m, const LogicalPoint* points, size_t count);
// Three points per curve, from the current position.
void PolyBezierTo(MetaContext& m, const LogicalPoint* points, size_t count);
// Points with their kinds: 6 move, 2 line, 4 curve (three in a row), | 1 closes the figure.
void PolyDraw(MetaContext& m, const LogicalPoint* points, const uint8_t* kinds, size_t count);
void Rectangle(MetaContext& m, const LogicalBox& box);
void RoundRect(MetaContext& m, const LogicalBox& box, double corner_width, double corner_height);
void Ellipse(MetaContext& m, const LogicalBox& box);
enum class ArcKind { Arc, ArcTo, Chord, Pie };
// The part of the box's ellipse between the rays from its centre through start and end.
void ArcFigure(MetaContext& m, ArcKind kind, const LogicalBox& box, LogicalPoint start,
               LogicalPoint end);
// A line from the current position to the circle, then sweep degrees of it, counter-clockwise.
void AngleArc(MetaContext& m, double cx, double cy, double radius, double start_degrees,
              double sweep_degrees);
void SetPixelAt(MetaContext& m, double x, double y, uint32_t colour);

void BeginPath(MetaContext& m);
void EndPath(MetaContext& m);
void CloseFigure(MetaContext& m);
void AbortPath(MetaContext& m);
void FillPath(MetaContext& m);
void StrokePath(MetaContext& m);
void StrokeAndFillPath(MetaContext& m);
void FlattenPath(MetaContext& m);
void WidenPath(MetaContext& m);
// The closed path becomes the clip, combined with the old one by mode (1-5).
void SelectClipPath(MetaContext& m, int mode);

void IntersectClipRect(MetaContext& m, const LogicalBox& box);
void ExcludeClipRect(MetaContext& m, const LogicalBox& box);
void OffsetClip(MetaContext& m, double dx, double dy);
// region in canvas pixels; null with Copy removes the clip.
void CombineClip(MetaContext& m, const MetaRegion* region, RegionOp op);

// A WMF region's rectangles (logical units) or an EMF one's (device pixels) on the canvas.
bool LogicalRegion(MetaContext& m, const std::vector<RegionRect>& rects, MetaRegion* out);
bool DeviceRegion(MetaContext& m, const std::vector<RegionRect>& rects, MetaRegion* out);
// Fills with brush; paint also honours the raster operation of the state.
void FillRegion(MetaContext& m, const MetaRegion& region, const MetaBrush& brush, bool paint);
// A border of width x height logical units inside the region's edges.
void FrameRegion(MetaContext& m, const MetaRegion& region, const MetaBrush& brush, double width,
                 double height);
void InvertRegion(MetaContext& m, const MetaRegion& region);

// Usage of a DIB's colour table: colours, or indices into the selected palette.
constexpr uint32_t kDibRgbColours = 0;
constexpr uint32_t kDibPalColours = 1;

// A bitmap from a record: the info part (header, colour table or palette indices, masks)
// and the rows, each checked to lie inside the record. mono gives the bitmap a black and white
// table whatever it holds (a pattern painted in the text and background colours). False when
// the bitmap does not hold together or cannot be read.
bool DecodeRecordDib(MetaContext& m, const uint8_t* info, size_t info_size, const uint8_t* bits,
                     size_t bits_size, uint32_t usage, bool mono, MetafileBitmap* out);
// The same for a packed DIB (info and rows in one block).
bool DecodePackedDib(MetaContext& m, const uint8_t* dib, size_t size, uint32_t usage, bool mono,
                     MetafileBitmap* out);
// Whether a DIB's rows are stored bottom row first (a positive height).
bool DibBottomUp(const uint8_t* info, size_t info_size);

struct BitmapDraw {
  const MetafileBitmap* bitmap = nullptr;                 // null: pattern and destination only
  double dest_x = 0, dest_y = 0, dest_w = 0, dest_h = 0;  // logical
  bool device_size = false;  // dest_w and dest_h are device pixels (set-DIB records)
  double src_x = 0, src_y = 0, src_w = 0, src_h = 0;  // bitmap pixels
  bool src_from_bottom = false;  // src_y counts up from the bottom row (a bottom-up DIB)
  uint32_t rop = 0x00CC0020;
  bool transparent = false;
  uint32_t transparent_colour = 0;  // as the records store colours
  int constant_alpha = -1;
};
void DrawBitmap(MetaContext& m, const BitmapDraw& b);

// Text output options.
constexpr uint32_t kEtoOpaque = 0x0002;
constexpr uint32_t kEtoClipped = 0x0004;
constexpr uint32_t kEtoGlyphIndex = 0x0010;
constexpr uint32_t kEtoPdy = 0x2000;

struct TextDraw {
  double x = 0, y = 0;     // the reference point, logical
  std::u32string text;     // code points
  std::vector<double> dx;  // advances in logical units, one per character, or empty
  uint32_t options = 0;
  LogicalBox rect;  // for the opaque and clipped options
};
void DrawTextOut(MetaContext& m, const TextDraw& t);
// A string of the records' 8-bit text in the font's character set, as code points.
std::u32string DecodeAnsi(const uint8_t* text, size_t size, uint8_t charset);

}  // namespace glanc
