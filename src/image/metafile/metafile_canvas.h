// The metafile player's drawing surface: a 24-bit Cairo picture with the raster operations,
// hatches, pattern brushes, clip regions and bitmap blits of the metafile records, in canvas
// pixels. Shapes are drawn without antialiasing, as the records expect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/metafile/metafile_player.h"
#include "image/metafile/metafile_region.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace glanc {

// Canvas pixels: (0, 0) is the top-left corner of the top-left pixel.
struct CanvasPoint {
  double x = 0, y = 0;
};

enum class PathStep : uint8_t { Move, Line, Curve, Close };

// Figures in canvas pixels. A move or a line takes one point, a curve three, a close none.
struct MetaPath {
  std::vector<PathStep> steps;
  std::vector<CanvasPoint> points;
  bool has_current = false;
  CanvasPoint current;
  CanvasPoint figure_start;

  void MoveTo(CanvasPoint p);
  // Starts a figure at p when none is open.
  void LineTo(CanvasPoint p);
  void CurveTo(CanvasPoint c1, CanvasPoint c2, CanvasPoint p);
  void Close();
  void Append(const MetaPath& other);
  bool empty() const { return steps.empty(); }
  void clear();
};

// What a shape or a blit's pattern is painted with.
struct MetaPaint {
  enum class Kind : uint8_t { Solid, Hatch, Pattern };
  Kind kind = Kind::Solid;
  uint32_t colour = 0;      // 0x00RRGGBB: the solid colour, hatch lines, a mono pattern's 0 bits
  uint32_t background = 0;  // hatch gaps and a mono pattern's 1 bits
  bool opaque = false;      // hatch gaps are painted with background
  int hatch = 0;            // 0-5: horizontal, vertical, falling, rising, cross, diagonal cross
  std::shared_ptr<const MetafileBitmap> pattern;  // tiled in canvas pixels from (0, 0)
  bool mono = false;  // the pattern is black and white and takes colour and background
};

enum class LineCap : uint8_t { Round, Square, Flat };
enum class LineJoin : uint8_t { Round, Bevel, Miter };

// A pen on the canvas: its width and dashes in canvas pixels.
struct MetaStroke {
  double width = 1;
  std::vector<double> dashes;
  LineCap cap = LineCap::Round;
  LineJoin join = LineJoin::Round;
  double miter_limit = 10;
  bool opaque_gaps = false;  // the gaps between dashes are painted with gap_colour
  uint32_t gap_colour = 0;
};

// A bitmap (or a pattern alone) drawn into a parallelogram of the canvas: origin is where the
// source rectangle's top-left corner lands, ex and ey the canvas vectors of its top and left
// edges. Every canvas pixel whose centre falls inside takes the nearest source pixel.
struct MetaBlit {
  const MetafileBitmap* source = nullptr;             // null for raster operations without a source
  double src_x = 0, src_y = 0, src_w = 0, src_h = 0;  // top-left origin; negative sizes mirror
  CanvasPoint origin, ex, ey;
  uint32_t rop3 = 0x00CC0020;  // the raster operation code; its third byte is the truth table
  MetaPaint pattern;           // the brush of operations that use one
  bool transparent = false;    // source pixels of transparent_colour are left out
  uint32_t transparent_colour = 0;
  int constant_alpha = -1;  // 0-255: the source is blended by this much instead
};

// Raster operations on 0x00RRGGBB values: the 16 binary ones (1-16) of a pen with the
// destination, and the 256 ternary ones (a truth-table byte) of pattern, source, destination.
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t destination);
uint32_t ApplyRop3(uint8_t table, uint32_t pattern, uint32_t source, uint32_t destination);
bool Rop3UsesSource(uint8_t table);
bool Rop3UsesPattern(uint8_t table);

constexpr int kRop2Black = 1;
constexpr int kRop2Not = 6;
constexpr int kRop2NotCopyPen = 4;
constexpr int kRop2Nop = 11;
constexpr int kRop2CopyPen = 13;
constexpr int kRop2White = 16;

class MetafileCanvas {
 public:
  MetafileCanvas() = default;
  ~MetafileCanvas();
  MetafileCanvas(const MetafileCanvas&) = delete;
  MetafileCanvas& operator=(const MetafileCanvas&) = delete;

  // A black canvas; false when Cairo cannot make one of that size.
  bool Create(int32_t width, int32_t height);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  // Later drawing stays inside clip; null lifts the limit.
  void SetClip(std::shared_ptr<const MetaRegion> clip);
  const MetaRegion* clip() const { return clip_.get(); }

  void Fill(const MetaPath& path, bool winding, const MetaPaint& paint, int rop2);
  void Stroke(const MetaPath& path, const MetaStroke& stroke, const MetaPaint& paint, int rop2);
  void FillRegion(const MetaRegion& region, const MetaPaint& paint, int rop2);
  void Blit(const MetaBlit& blit);
  void SetPixel(int32_t x, int32_t y, uint32_t colour);
  uint32_t GetPixel(int32_t x, int32_t y);
  // The pixels the path covers, as a region; false when it has too many pieces.
  bool RegionOfPath(const MetaPath& path, bool winding, MetaRegion* out);
  // The pixels the stroke of the path covers, likewise.
  bool RegionOfStroke(const MetaPath& path, const MetaStroke& stroke, MetaRegion* out);

  // The context text is drawn through: identity matrix, the clip applied, no path.
  cairo_t* TextContext();

  // Row y (0 = top) as 0x00RRGGBB values after the drawing is done (the top byte is noise).
  const uint32_t* Row(int32_t y);

 private:
  void ApplyClip();
  bool EnsureMask();
  // The pixels the mask covers inside box as a region; the mask is cleared there.
  bool TakeMaskRegion(RegionRect box, MetaRegion* out);
  uint32_t* PixelRow(int32_t y);
  // Combines the paint into the pixels the mask covers inside box, then clears the mask there.
  void CombineMasked(const RegionRect& box, const MetaPaint& paint, int rop2);
  void SetSource(cairo_t* cr, const MetaPaint& paint);
  void SetStrokeStyle(cairo_t* cr, const MetaStroke& stroke);

  int32_t width_ = 0;
  int32_t height_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_surface_t* mask_ = nullptr;  // A8, all zero between uses
  cairo_t* mask_cr_ = nullptr;
  std::shared_ptr<const MetaRegion> clip_;
  bool clip_dirty_ = false;
};

}  // namespace glanc
