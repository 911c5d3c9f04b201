// The EMF records: 32-bit records addressed by byte offset, objects at the handle the record
// names, world transforms, paths, regions in device pixels, bitmaps given by offsets into
// the record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/byte_cursor.h"
#include "image/metafile/metafile_draw.h"
#include "image/metafile/metafile_records.h"

namespace glanc {
namespace {

// One record, type and size included; readers index only below size.
struct EmfRecord {
  uint32_t type = 0;
  // Points at the record's first byte, so each offset used by the handlers counts the 8 bytes of
  // type and size; the first field of a record is at 8.
  const uint8_t* p = nullptr;
  size_t size = 0;

  // The readers check nothing themselves. An offset must lie below the row's min_size or have
  // passed fits() first, or the read runs past the record.
  uint32_t u32(size_t at) const { return Le32(p + at); }
  int32_t i32(size_t at) const { return static_cast<int32_t>(Le32(p + at)); }
  int16_t i16(size_t at) const { return static_cast<int16_t>(Le16(p + at)); }
  float f32(size_t at) const {
    // The bits are assembled as a little-endian integer and then copied into the float, which
    // avoids an unaligned or wrongly typed read. The result can be NaN or infinite, so callers
    // that care must test it.
    const uint32_t bits = Le32(p + at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // Whether count items of item bytes fit from offset at.
  bool fits(uint64_t at, uint64_t count, uint64_t item) const {
    // Testing at first keeps the subtraction from wrapping, and dividing the space left instead of
    // multiplying count by item keeps a huge count from overflowing. With size 48, at 28 and item
    // 8, 20 / 8 gives room for 2 items. An item of 0 counts as 1 to avoid dividing by zero.
    return at <= size && count <= (size - at) / (item ? item : 1);
  }
};

using EmfHandler = void (*)(MetaContext& m, const EmfRecord& r);

struct EmfRow {
  uint32_t type;
  // Covers the fixed fields the handler reads without asking; PlayEmfRecords skips a shorter
  // record. Whatever follows the fixed part has a variable length and must be checked with fits()
  // in the handler.
  uint32_t min_size;
  EmfHandler play;
};

LogicalBox BoxAt(const EmfRecord& r, size_t at) {
  return {double(r.i32(at)), double(r.i32(at + 4)), double(r.i32(at + 8)), double(r.i32(at + 12))};
}

LogicalPoint PointAt(const EmfRecord& r, size_t at) {
  return {double(r.i32(at)), double(r.i32(at + 4))};
}

// count points from at, 8 bytes each (or 4 for the 16-bit records).
bool PointsAt(const EmfRecord& r, size_t at, uint64_t count, bool small,
              std::vector<LogicalPoint>* out) {
  const size_t item = small ? 4 : 8;
  // The check comes before the resize so that a false count cannot ask for more memory than the
  // record's own size justifies. On failure out is left as it was.
  if (!r.fits(at, count, item)) return false;
  out->resize(size_t(count));
  for (size_t i = 0; i < count; i++) {
    const size_t o = at + i * item;
    (*out)[i] = small ? LogicalPoint{double(r.i16(o)), double(r.i16(o + 2))} : PointAt(r, o);
  }
  return true;
}

// Types 85 to 92 are the poly records whose coordinates are 16-bit, 4 bytes per point instead of
// 8. Each of them shares its handler with a 32-bit counterpart, which asks here for the point
// size.
bool Small(const EmfRecord& r) {
  return r.type >= 85 && r.type <= 92;
}

// The poly records: bounds, a count, then the points.
void Poly(MetaContext& m, const EmfRecord& r) {
  std::vector<LogicalPoint> pts;
  if (!PointsAt(r, 28, r.u32(24), Small(r), &pts)) return;
  switch (r.type) {
    case 2:
    case 85:
      PolyBezier(m, pts.data(), pts.size());
      break;
    case 3:
    case 86: {
      // A lone polygon goes through PolyPolygon as one figure that owns all the points, so the
      // count has to live in a variable whose address can be passed.
      const uint32_t count = uint32_t(pts.size());
      PolyPolygon(m, pts.data(), &count, 1);
      break;
    }
    case 4:
    case 87:
      Polyline(m, pts.data(), pts.size());
      break;
    case 5:
    case 88:
      PolyBezierTo(m, pts.data(), pts.size());
      break;
    case 6:
    case 89:
      PolylineTo(m, pts.data(), pts.size());
      break;
  }
}

// Bounds, the figure count, the point count, the counts, then the points.
void PolyPoly(MetaContext& m, const EmfRecord& r) {
  const uint64_t figures = r.u32(24), total = r.u32(28);
  // The counts must fit before the vector is sized by them. The 64-bit figures and total also keep
  // the later offset arithmetic from wrapping.
  if (!r.fits(32, figures, 4)) return;
  std::vector<uint32_t> counts(static_cast<size_t>(figures));
  uint64_t sum = 0;
  for (size_t i = 0; i < figures; i++) sum += counts[i] = r.u32(32 + i * 4);
  // The figures are cut from one flat point array by these counts, so they must add up to exactly
  // the points read; a larger sum would lead the drawing past the end. The sum is kept in 64 bits
  // so that it cannot wrap round to a matching total.
  if (sum != total) return;
  std::vector<LogicalPoint> pts;
  // The points start right after the counts: with 2 figures they begin at 32 + 2 * 4 = 40.
  if (!PointsAt(r, 32 + size_t(figures) * 4, total, Small(r), &pts)) return;
  // Types 7 and 90 are the open polylines; the other two types routed here, 8 and 91, are
  // polygons.
  if (r.type == 7 || r.type == 90)
    PolyPolyline(m, pts.data(), counts.data(), counts.size());
  else
    PolyPolygon(m, pts.data(), counts.data(), counts.size());
}

void PolyDrawRecord(MetaContext& m, const EmfRecord& r) {
  const uint64_t count = r.u32(24);
  std::vector<LogicalPoint> pts;
  if (!PointsAt(r, 28, count, Small(r), &pts)) return;
  // One kind byte per point follows the point array. Three 16-bit points end at 28 + 3 * 4 = 40,
  // so their kinds are bytes 40 to 42. PointsAt has already bounded count, so this sum stays
  // within the record.
  const size_t kinds_at = 28 + size_t(count) * (Small(r) ? 4 : 8);
  if (!r.fits(kinds_at, count, 1)) return;
  PolyDraw(m, pts.data(), r.p + kinds_at, pts.size());
}

void SetWindowExtRecord(MetaContext& m, const EmfRecord& r) {
  SetWindowExt(m, r.i32(8), r.i32(12));
}
void SetWindowOrgRecord(MetaContext& m, const EmfRecord& r) {
  SetWindowOrg(m, r.i32(8), r.i32(12));
}
void SetViewportExtRecord(MetaContext& m, const EmfRecord& r) {
  SetViewportExt(m, r.i32(8), r.i32(12));
}
void SetViewportOrgRecord(MetaContext& m, const EmfRecord& r) {
  SetViewportOrg(m, r.i32(8), r.i32(12));
}
void ScaleViewportExtRecord(MetaContext& m, const EmfRecord& r) {
  ScaleViewportExt(m, r.i32(8), r.i32(12), r.i32(16), r.i32(20));
}
void ScaleWindowExtRecord(MetaContext& m, const EmfRecord& r) {
  ScaleWindowExt(m, r.i32(8), r.i32(12), r.i32(16), r.i32(20));
}
void SetMapModeRecord(MetaContext& m, const EmfRecord& r) {
  SetMapMode(m, r.i32(8));
}
void SetBkMode(MetaContext& m, const EmfRecord& r) {
  // An unknown mode is ignored and the current one stays in force; the fill mode and rop2 setters
  // treat bad values the same way.
  if (r.u32(8) == kTransparent || r.u32(8) == kOpaque) m.dc.bk_mode = int(r.u32(8));
}
void SetPolyFillMode(MetaContext& m, const EmfRecord& r) {
  if (r.u32(8) == kAlternate || r.u32(8) == kWinding) m.dc.fill_mode = int(r.u32(8));
}
void SetRop2(MetaContext& m, const EmfRecord& r) {
  if (r.u32(8) >= 1 && r.u32(8) <= 16) m.dc.rop2 = int(r.u32(8));
}
void SetStretchBltMode(MetaContext& m, const EmfRecord& r) {
  m.dc.stretch_mode = int(r.u32(8));
}
void SetTextAlign(MetaContext& m, const EmfRecord& r) {
  m.dc.text_align = r.u32(8);
}
void SetTextColor(MetaContext& m, const EmfRecord& r) {
  m.dc.text_colour = r.u32(8);
}
void SetBkColor(MetaContext& m, const EmfRecord& r) {
  m.dc.bk_colour = r.u32(8);
}
void SetArcDirection(MetaContext& m, const EmfRecord& r) {
  // 1 is counter-clockwise and 2 clockwise; any other value keeps the present direction.
  if (r.u32(8) == 1 || r.u32(8) == 2) m.dc.clockwise = r.u32(8) == 2;
}
void SetMiterLimit(MetaContext& m, const EmfRecord& r) {
  // Stored as a float by most writers and as an integer by some.
  double limit = r.f32(8);
  // An integer read as a float gives a tiny number: the integer 10 becomes about 1.4e-44, fails
  // the lower bound and is read again as 10. A real float 10.0 passes at once. If neither reading
  // lies in 1 to 1000, the old limit stays.
  if (!std::isfinite(limit) || limit < 1 || limit > 1000) limit = double(r.u32(8));
  if (limit >= 1 && limit <= 1000) m.dc.miter_limit = limit;
}
void SetPixelRecord(MetaContext& m, const EmfRecord& r) {
  SetPixelAt(m, r.i32(8), r.i32(12), r.u32(16));
}
void MoveToRecord(MetaContext& m, const EmfRecord& r) {
  MoveTo(m, r.i32(8), r.i32(12));
}
void LineToRecord(MetaContext& m, const EmfRecord& r) {
  LineTo(m, r.i32(8), r.i32(12));
}
void SaveDcRecord(MetaContext& m, const EmfRecord&) {
  SaveDc(m);
}
void RestoreDcRecord(MetaContext& m, const EmfRecord& r) {
  // Only counts back from the newest state are valid here.
  if (r.i32(8) < 0) RestoreDc(m, r.i32(8));
}

// Six consecutive floats, 24 bytes, in the member order of MetaXform. They are not checked here,
// so a caller that computes with them directly, as BitBltRecord does, has to test them first.
MetaXform XformAt(const EmfRecord& r, size_t at) {
  return {r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20)};
}
void SetWorldTransformRecord(MetaContext& m, const EmfRecord& r) {
  SetWorldTransform(m, XformAt(r, 8));
}
void ModifyWorldTransformRecord(MetaContext& m, const EmfRecord& r) {
  ModifyWorldTransform(m, XformAt(r, 8), int(r.u32(32)));
}

void RectangleRecord(MetaContext& m, const EmfRecord& r) {
  Rectangle(m, BoxAt(r, 8));
}
void EllipseRecord(MetaContext& m, const EmfRecord& r) {
  Ellipse(m, BoxAt(r, 8));
}
void RoundRectRecord(MetaContext& m, const EmfRecord& r) {
  RoundRect(m, BoxAt(r, 8), r.i32(24), r.i32(28));
}
void ArcRecord(MetaContext& m, const EmfRecord& r) {
  // Four record types share one layout and differ just in the figure. Type 55 is the one left for
  // ArcTo, so a new type routed here would need its own case.
  const ArcKind kind = r.type == 45   ? ArcKind::Arc
                       : r.type == 46 ? ArcKind::Chord
                       : r.type == 47 ? ArcKind::Pie
                                      : ArcKind::ArcTo;
  // The box takes bytes 8 to 23, then come the two points that give the rays, at 24 and 32.
  ArcFigure(m, kind, BoxAt(r, 8), PointAt(r, 24), PointAt(r, 32));
}
void AngleArcRecord(MetaContext& m, const EmfRecord& r) {
  AngleArc(m, r.i32(8), r.i32(12), r.u32(16), r.f32(20), r.f32(24));
}

void BeginPathRecord(MetaContext& m, const EmfRecord&) {
  BeginPath(m);
}
void EndPathRecord(MetaContext& m, const EmfRecord&) {
  EndPath(m);
}
void CloseFigureRecord(MetaContext& m, const EmfRecord&) {
  CloseFigure(m);
}
void FillPathRecord(MetaContext& m, const EmfRecord&) {
  FillPath(m);
}
void StrokeAndFillPathRecord(MetaContext& m, const EmfRecord&) {
  StrokeAndFillPath(m);
}
void StrokePathRecord(MetaContext& m, const EmfRecord&) {
  StrokePath(m);
}
void FlattenPathRecord(MetaContext& m, const EmfRecord&) {
  FlattenPath(m);
}
void WidenPathRecord(MetaContext& m, const EmfRecord&) {
  WidenPath(m);
}
void SelectClipPathRecord(MetaContext& m, const EmfRecord& r) {
  SelectClipPath(m, int(r.u32(8)));
}
void AbortPathRecord(MetaContext& m, const EmfRecord&) {
  AbortPath(m);
}

void IntersectClipRectRecord(MetaContext& m, const EmfRecord& r) {
  IntersectClipRect(m, BoxAt(r, 8));
}
void ExcludeClipRectRecord(MetaContext& m, const EmfRecord& r) {
  ExcludeClipRect(m, BoxAt(r, 8));
}
void OffsetClipRgnRecord(MetaContext& m, const EmfRecord& r) {
  OffsetClip(m, r.i32(8), r.i32(12));
}

// Region data: a 32-byte header (its size, type 1, the rectangle count, ...), then the
// rectangles in device pixels. False when it does not fit size bytes from at.
bool RegionDataAt(MetaContext& m, const EmfRecord& r, size_t at, uint64_t size, MetaRegion* out) {
  // The minimum of 32 guarantees that the header fields read next lie inside the record.
  if (size < 32 || !r.fits(at, size, 1)) return false;
  const uint64_t header = r.u32(at), count = r.u32(at + 8);
  // header is known not to exceed size before the subtraction, so it cannot wrap. A size of 64
  // with a header of 32 leaves room for (64 - 32) / 16 = 2 rectangles. The separate cap limits the
  // work a large record can demand.
  if (header < 32 || header > size || count > kMaxRegionRects || count > (size - header) / 16)
    return false;
  std::vector<RegionRect> rects(static_cast<size_t>(count));
  for (size_t i = 0; i < count; i++) {
    // The rectangles start where the header says it ends, which may be beyond the usual 32 bytes.
    const size_t o = at + size_t(header) + i * 16;
    rects[i] = {r.i32(o), r.i32(o + 4), r.i32(o + 8), r.i32(o + 12)};
  }
  return DeviceRegion(m, rects, out);
}

// Finds the brush a region record names. A handle with the top bit set is a stock object, copied
// into the caller's stock_brush because the local object dies on return; other handles give a
// pointer into the context's object, to be used before that object is replaced or deleted. Null
// means no brush was found, or an object of another kind, and the callers then draw nothing.
const MetaBrush* BrushAt(MetaContext& m, uint32_t index, MetaBrush* stock_brush) {
  if (index & 0x80000000u) {
    MetaObject stock;
    if (!StockObject(index & 0x7FFFFFFFu, &stock) || stock.kind != ObjectKind::Brush)
      return nullptr;
    *stock_brush = stock.brush;
    return stock_brush;
  }
  const MetaObject* o = ObjectAt(m, index);
  return o && o->kind == ObjectKind::Brush ? &o->brush : nullptr;
}

void FillRgnRecord(MetaContext& m, const EmfRecord& r) {
  MetaRegion region;
  // Storage for a stock brush; it has to outlive the FillRegion call, as brush may point to it.
  MetaBrush stock;
  const MetaBrush* brush = BrushAt(m, r.u32(28), &stock);
  if (brush && RegionDataAt(m, r, 32, r.u32(24), &region)) FillRegion(m, region, *brush, false);
}

void FrameRgnRecord(MetaContext& m, const EmfRecord& r) {
  MetaRegion region;
  MetaBrush stock;
  const MetaBrush* brush = BrushAt(m, r.u32(28), &stock);
  // The frame's width and height occupy bytes 32 to 39, which pushes the region data to 40,
  // against 32 in the fill record.
  if (brush && RegionDataAt(m, r, 40, r.u32(24), &region))
    FrameRegion(m, region, *brush, r.i32(32), r.i32(36));
}

void InvertRgnRecord(MetaContext& m, const EmfRecord& r) {
  MetaRegion region;
  if (RegionDataAt(m, r, 28, r.u32(24), &region)) InvertRegion(m, region);
}

void PaintRgnRecord(MetaContext& m, const EmfRecord& r) {
  MetaRegion region;
  // Carries no brush handle: the region is filled with the selected brush, and paint is true so
  // that the current raster operation applies.
  if (RegionDataAt(m, r, 28, r.u32(24), &region)) FillRegion(m, region, m.dc.brush, true);
}

void ExtSelectClipRgnRecord(MetaContext& m, const EmfRecord& r) {
  const uint32_t size = r.u32(8), mode = r.u32(12);
  // The range check makes the later cast to RegionOp meaningful, since the record's numbers are
  // used directly as the enum's values.
  if (mode < 1 || mode > 5) return;
  if (size == 0) {
    // No region: only a copy means anything, and it lifts the clip.
    if (mode == 5) CombineClip(m, nullptr, RegionOp::Copy);
    return;
  }
  MetaRegion region;
  // Region data that does not hold together leaves the clip unchanged.
  if (RegionDataAt(m, r, 16, size, &region)) CombineClip(m, &region, RegionOp(mode));
}

void SelectObjectRecord(MetaContext& m, const EmfRecord& r) {
  SelectObject(m, r.u32(8));
}
void DeleteObjectRecord(MetaContext& m, const EmfRecord& r) {
  DeleteObject(m, r.u32(8));
}
// Palettes share the object table with pens, brushes and fonts, so selecting one goes through the
// same call.
void SelectPaletteRecord(MetaContext& m, const EmfRecord& r) {
  SelectObject(m, r.u32(8));
}

void CreatePenRecord(MetaContext& m, const EmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Pen;
  o.pen.style = r.u32(12);
  // The width is stored as a point, of which x at 16 is used and y at 20 is ignored. Converting to
  // double before abs keeps the most negative 32-bit integer from overflowing.
  o.pen.width = std::abs(double(r.i32(16)));
  o.pen.colour = r.u32(24);
  PutObject(m, r.u32(8), std::move(o));
}

void ExtCreatePenRecord(MetaContext& m, const EmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Pen;
  o.pen.style = r.u32(28);
  o.pen.width = double(r.u32(32));
  // A pen painted with a hollow brush draws nothing; other brushes give their colour.
  if (r.u32(36) == kBsNull) o.pen.style = (o.pen.style & ~kPsStyleMask) | kPsNull;
  o.pen.colour = r.u32(40);
  const uint64_t entries = r.u32(48);
  // Tested after the hollow brush case, which has already replaced the line style, so a hollow pen
  // never reads dashes. At most 16 dash lengths are accepted, and they must lie inside the record
  // from offset 52.
  if ((o.pen.style & kPsStyleMask) == kPsUserStyle) {
    if (entries == 0 || entries > 16 || !r.fits(52, entries, 4)) {
      o.pen.style &= ~kPsStyleMask;  // a style without its dashes draws solid
    } else {
      for (size_t i = 0; i < entries; i++) o.pen.user_dashes.push_back(r.u32(52 + i * 4));
    }
  }
  PutObject(m, r.u32(8), std::move(o));
}

void CreateBrushRecord(MetaContext& m, const EmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Brush;
  o.brush.style = r.u32(12);
  o.brush.colour = r.u32(16);
  o.brush.hatch = r.u32(20);
  // Null and hatched are the two styles kept; anything else becomes solid in the record's colour.
  // Pattern brushes arrive through PatternBrushRecord instead.
  if (o.brush.style != kBsNull && o.brush.style != kBsHatched) o.brush.style = kBsSolid;
  PutObject(m, r.u32(8), std::move(o));
}

// The bitmap of a record, from the offsets and sizes of its info part and rows at at.
bool RecordBitmap(MetaContext& m, const EmfRecord& r, size_t at, uint32_t usage, bool mono,
                  MetafileBitmap* out) {
  const uint64_t off_bmi = r.u32(at), cb_bmi = r.u32(at + 4);
  const uint64_t off_bits = r.u32(at + 8), cb_bits = r.u32(at + 12);
  // The offsets count from the start of the record, type and size included. An empty info part
  // means there is no bitmap and fails here, whereas an empty row part is left to the decoder to
  // judge.
  if (cb_bmi == 0 || !r.fits(off_bmi, cb_bmi, 1) || !r.fits(off_bits, cb_bits, 1)) return false;
  return DecodeRecordDib(m, r.p + off_bmi, size_t(cb_bmi), r.p + off_bits, size_t(cb_bits), usage,
                         mono, out);
}

void PatternBrushRecord(MetaContext& m, const EmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Brush;
  o.brush.colour = 0;  // a pattern that cannot be read paints black
  // Type 93 patterns are monochrome and are painted in the text and background colours; type 94
  // patterns keep their own.
  const bool mono = r.type == 93;
  auto bitmap = std::make_shared<MetafileBitmap>();
  if (RecordBitmap(m, r, 16, r.u32(12), mono, bitmap.get())) {
    o.brush.style = kBsDibPatternPt;
    o.brush.pattern = std::move(bitmap);
    o.brush.mono = mono;
  }
  // Stored even when the bitmap could not be read, so that later records naming this handle still
  // find a brush.
  PutObject(m, r.u32(8), std::move(o));
}

// UTF-16 code units as code points, pairs joined.
std::u32string DecodeUtf16(const uint8_t* p, size_t units) {
  std::u32string out;
  out.reserve(units);
  for (size_t i = 0; i < units; i++) {
    char32_t c = Le16(p + i * 2);
    // A high surrogate is joined only when another unit follows, which keeps the look-ahead inside
    // the text. A surrogate without its partner is passed on unchanged.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const char32_t low = Le16(p + i * 2 + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
        // extra increment skips the low half. A joined pair makes the result shorter than units,
        // which ExtTextOutRecord has to allow for.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i++;
      }
    }
    out.push_back(c);
  }
  return out;
}

// Encodes in one to four bytes by size: U+20AC takes the three-byte branch and gives E2 82 AC.
// Values from 0x110000 up have no encoding and are dropped.
std::string Utf8Of(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    } else if (c < 0x110000) {
      out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
              char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

void CreateFontRecord(MetaContext& m, const EmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Font;
  MetaFont& f = o.font;
  f.height = r.i32(12);
  f.width = r.i32(16);
  f.escapement = r.i32(20);
  f.weight = r.i32(28);
  f.italic = r.p[32] != 0;
  f.underline = r.p[33] != 0;
  f.strike_out = r.p[34] != 0;
  f.charset = r.p[35];
  f.pitch_family = r.p[39];
  // The face name ends at a zero unit or fills all 32 units. The limit keeps the scan within 40 +
  // 32 * 2 = 104 bytes, the minimum size in the table.
  size_t n = 0;
  while (n < 32 && Le16(r.p + 40 + n * 2)) n++;
  f.face = Utf8Of(DecodeUtf16(r.p + 40, n));
  PutObject(m, r.u32(8), std::move(o));
}

void ReadPaletteEntries(const EmfRecord& r, size_t at, uint64_t count, size_t start,
                        std::vector<uint32_t>* out) {
  // The full count must fit the record even if part of it would be cut off below; otherwise
  // nothing is written. A start equal to the size passes and copies nothing.
  if (!r.fits(at, count, 4) || start > out->size()) return;
  // Entries beyond the palette's end are dropped, never appended: with 256 entries, a start of 250
  // and a count of 10, 6 are written.
  count = std::min<uint64_t>(count, out->size() - start);
  for (size_t i = 0; i < count; i++) {
    // Each entry is 4 bytes. The first three are packed with the first in the low byte, the layout
    // of the records' colours, and the fourth is left out.
    const uint8_t* e = r.p + at + i * 4;
    (*out)[start + i] = uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16);
  }
}

// The pointer is borrowed from the object's shared palette, so changes made through it reach every
// holder of that palette. Null when the handle does not name a palette.
MetaPalette* PaletteAt(MetaContext& m, uint32_t index) {
  MetaObject* o = ObjectAt(m, index);
  return o && o->kind == ObjectKind::Palette ? o->palette.get() : nullptr;
}

void CreatePaletteRecord(MetaContext& m, const EmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Palette;
  o.palette = std::make_shared<MetaPalette>();
  const uint64_t count = Le16(r.p + 14);
  // If the entries do not fit, the palette is still stored, but empty. It is resized first because
  // ReadPaletteEntries writes only into existing entries.
  if (r.fits(16, count, 4)) {
    o.palette->entries.resize(size_t(count));
    ReadPaletteEntries(r, 16, count, 0, &o.palette->entries);
  }
  PutObject(m, r.u32(8), std::move(o));
}

void SetPaletteEntriesRecord(MetaContext& m, const EmfRecord& r) {
  if (MetaPalette* p = PaletteAt(m, r.u32(8)))
    ReadPaletteEntries(r, 20, r.u32(16), r.u32(12), &p->entries);
}

void ResizePaletteRecord(MetaContext& m, const EmfRecord& r) {
  // A logical palette holds at most 1024 entries.
  if (MetaPalette* p = PaletteAt(m, r.u32(8)))
    if (r.u32(12) <= 1024) p->entries.resize(r.u32(12));
}

// Bitmaps. The blits take their source from a device context whose rows count from the top;
// the DIB records count from the bottom of a bottom-up DIB.
void BitBltRecord(MetaContext& m, const EmfRecord& r) {
  BitmapDraw b;
  b.dest_x = r.i32(24);
  b.dest_y = r.i32(28);
  b.dest_w = r.i32(32);
  b.dest_h = r.i32(36);
  b.rop = r.u32(40);
  MetaXform source = XformAt(r, 52);
  // A source transform that cannot be used is replaced by the default one instead of dropping the
  // whole blit.
  if (!SaneXform(source)) source = MetaXform{};
  const CanvasPoint at = Transform(source, r.i32(44), r.i32(48));
  b.src_x = at.x;
  b.src_y = at.y;
  // Type 76 has no source extent and may end at byte 100, so its source size is the destination's.
  // The other types hold theirs at 100 and 104, which their minimum of 108 covers.
  const bool stretch = r.type != 76;
  const double cx = stretch ? r.i32(100) : b.dest_w, cy = stretch ? r.i32(104) : b.dest_h;
  // The extents are scaled to bitmap pixels by the diagonal terms alone: a width of 10 with m11 of
  // 2 covers 20 pixels.
  b.src_w = cx * source.m11;
  b.src_h = cy * source.m22;
  // In types 116 and 114 the field at 40 is not a raster operation but the transparent colour or
  // the blend function. It has to be taken out of rop before rop is set to a plain copy.
  if (r.type == 116) {
    b.transparent = true;
    b.transparent_colour = b.rop;
    b.rop = 0x00CC0020;
  } else if (r.type == 114) {
    // The blend function: operation, flags, constant alpha, format.
    b.constant_alpha = int((b.rop >> 16) & 0xFF);
    b.rop = 0x00CC0020;
  }
  // Declared out here because b keeps a bare pointer to it until DrawBitmap has run.
  MetafileBitmap bitmap;
  // An info size of zero is a blit without a source, which still draws with the pattern and
  // destination. A source that is present but unreadable abandons the record instead.
  if (r.u32(88) != 0) {
    if (!RecordBitmap(m, r, 84, r.u32(80), false, &bitmap)) return;
    b.bitmap = &bitmap;
  }
  DrawBitmap(m, b);
}

void StretchDibitsRecord(MetaContext& m, const EmfRecord& r) {
  BitmapDraw b;
  b.dest_x = r.i32(24);
  b.dest_y = r.i32(28);
  b.src_x = r.i32(32);
  b.src_y = r.i32(36);
  b.src_w = r.i32(40);
  b.src_h = r.i32(44);
  b.rop = r.u32(68);
  b.dest_w = r.i32(72);
  b.dest_h = r.i32(76);
  MetafileBitmap bitmap;
  if (r.u32(52) != 0) {
    if (!RecordBitmap(m, r, 48, r.u32(64), false, &bitmap)) return;
    b.bitmap = &bitmap;
    // RecordBitmap has just checked this info range, so it can be read again for the row order.
    b.src_from_bottom = DibBottomUp(r.p + r.u32(48), r.u32(52));
  }
  DrawBitmap(m, b);
}

void SetDibitsToDeviceRecord(MetaContext& m, const EmfRecord& r) {
  BitmapDraw b;
  b.dest_x = r.i32(24);
  b.dest_y = r.i32(28);
  const uint32_t start = r.u32(68), scans = r.u32(72);
  b.src_x = r.i32(32);
  // The stored rows begin at scan line start, so the source row is counted from there: y 10 with
  // start 4 is row 6 of the stored part. Subtracting as doubles lets the result go negative where
  // unsigned numbers would wrap.
  b.src_y = double(r.i32(36)) - double(start);
  b.dest_w = b.src_w = r.i32(40);
  b.dest_h = b.src_h = r.i32(44);
  b.device_size = true;
  const uint64_t off_bmi = r.u32(48), cb_bmi = r.u32(52);
  const uint64_t off_bits = r.u32(56), cb_bits = r.u32(60);
  // At least 12 bytes of info are needed because the height at bytes 8 to 11 is read and
  // overwritten below.
  if (cb_bmi < 12 || !r.fits(off_bmi, cb_bmi, 1) || !r.fits(off_bits, cb_bits, 1)) return;
  // The rows hold the scan lines from start on: the header's height is cut down to them.
  std::vector<uint8_t> info(r.p + off_bmi, r.p + off_bmi + cb_bmi);
  const int32_t height = static_cast<int32_t>(Le32(info.data() + 8));
  if (scans > 0 && scans <= uint32_t(INT32_MAX)) {
    // The sign gives the row order and has to survive the cut: 16 scans of a bitmap with height
    // -100 become -16, and with height 100 become 16. The new value goes into the copy, as the
    // record itself is read-only.
    const uint32_t cut = height < 0 ? uint32_t(-int64_t(scans)) : scans;
    for (size_t i = 0; i < 4; i++) info[8 + i] = uint8_t(cut >> (8 * i));
  }
  MetafileBitmap bitmap;
  if (!DecodeRecordDib(m, info.data(), info.size(), r.p + off_bits, size_t(cb_bits), r.u32(64),
                       false, &bitmap))
    return;
  b.bitmap = &bitmap;
  b.src_from_bottom = height > 0;
  DrawBitmap(m, b);
}

// Text: the reference point, the characters and their advances by offsets into the record.
void ExtTextOutRecord(MetaContext& m, const EmfRecord& r) {
  TextDraw t;
  const bool wide = r.type == 84;
  // The record states the graphics mode it was written for, where 2 is the advanced one.
  const bool advanced = r.u32(24) == 2;
  t.x = r.i32(36);
  t.y = r.i32(40);
  const uint64_t chars = r.u32(44), off_string = r.u32(48);
  t.options = r.u32(52);
  t.rect = BoxAt(r, 56);
  const uint64_t off_dx = r.u32(72);
  if (!r.fits(off_string, chars, wide ? 2 : 1)) return;
  // Glyph indices name glyphs of the writer's font, which is not here: only the box is drawn.
  if (!(t.options & kEtoGlyphIndex)) {
    t.text = wide ? DecodeUtf16(r.p + off_string, size_t(chars))
                  : DecodeAnsi(r.p + off_string, size_t(chars), m.dc.font.charset);
  }
  // With this option each character has a pair of advances, x then y. Only the x values are taken,
  // so the loop below steps 8 bytes instead of 4.
  const uint64_t per_char = (t.options & kEtoPdy) ? 2 : 1;
  // Advances are used only if the text has one code point per stored character. A letter followed
  // by a surrogate pair is 3 units but 2 code points, so its advances would go to the wrong
  // characters and are dropped; text skipped as glyph indices drops them too.
  if (off_dx != 0 && chars <= UINT64_MAX / per_char && r.fits(off_dx, chars * per_char, 4) &&
      t.text.size() == chars)
    for (size_t i = 0; i < chars; i++) t.dx.push_back(r.i32(size_t(off_dx) + i * 4 * per_char));
  // The record's mode holds for this one string, so the context's own mode is put back after
  // drawing.
  const bool was_advanced = m.dc.advanced;
  m.dc.advanced = advanced;
  DrawTextOut(m, t);
  m.dc.advanced = was_advanced;
}

// Ties each record type to its handler and smallest size. Types without a row are skipped on
// playback. The order of rows does not matter, but a type must not exceed kHighestType, and a
// handler that reads a further fixed field needs a larger size here.
const EmfRow kEmfRows[] = {
    {2, 28, Poly},
    {3, 28, Poly},
    {4, 28, Poly},
    {5, 28, Poly},
    {6, 28, Poly},
    {7, 32, PolyPoly},
    {8, 32, PolyPoly},
    {9, 16, SetWindowExtRecord},
    {10, 16, SetWindowOrgRecord},
    {11, 16, SetViewportExtRecord},
    {12, 16, SetViewportOrgRecord},
    {15, 20, SetPixelRecord},
    {17, 12, SetMapModeRecord},
    {18, 12, SetBkMode},
    {19, 12, SetPolyFillMode},
    {20, 12, SetRop2},
    {21, 12, SetStretchBltMode},
    {22, 12, SetTextAlign},
    {24, 12, SetTextColor},
    {25, 12, SetBkColor},
    {26, 16, OffsetClipRgnRecord},
    {27, 16, MoveToRecord},
    {29, 24, ExcludeClipRectRecord},
    {30, 24, IntersectClipRectRecord},
    {31, 24, ScaleViewportExtRecord},
    {32, 24, ScaleWindowExtRecord},
    {33, 8, SaveDcRecord},
    {34, 12, RestoreDcRecord},
    {35, 32, SetWorldTransformRecord},
    {36, 36, ModifyWorldTransformRecord},
    {37, 12, SelectObjectRecord},
    {38, 28, CreatePenRecord},
    {39, 24, CreateBrushRecord},
    {40, 12, DeleteObjectRecord},
    {41, 28, AngleArcRecord},
    {42, 24, EllipseRecord},
    {43, 24, RectangleRecord},
    {44, 32, RoundRectRecord},
    {45, 40, ArcRecord},
    {46, 40, ArcRecord},
    {47, 40, ArcRecord},
    {48, 12, SelectPaletteRecord},
    {49, 16, CreatePaletteRecord},
    {50, 20, SetPaletteEntriesRecord},
    {51, 16, ResizePaletteRecord},
    {54, 16, LineToRecord},
    {55, 40, ArcRecord},
    {56, 28, PolyDrawRecord},
    {57, 12, SetArcDirection},
    {58, 12, SetMiterLimit},
    {59, 8, BeginPathRecord},
    {60, 8, EndPathRecord},
    {61, 8, CloseFigureRecord},
    {62, 8, FillPathRecord},
    {63, 8, StrokeAndFillPathRecord},
    {64, 8, StrokePathRecord},
    {65, 8, FlattenPathRecord},
    {66, 8, WidenPathRecord},
    {67, 12, SelectClipPathRecord},
    {68, 8, AbortPathRecord},
    {71, 32, FillRgnRecord},
    {72, 40, FrameRgnRecord},
    {73, 28, InvertRgnRecord},
    {74, 28, PaintRgnRecord},
    {75, 16, ExtSelectClipRgnRecord},
    {76, 100, BitBltRecord},
    {77, 108, BitBltRecord},
    {80, 76, SetDibitsToDeviceRecord},
    {81, 80, StretchDibitsRecord},
    {82, 104, CreateFontRecord},
    {83, 76, ExtTextOutRecord},
    {84, 76, ExtTextOutRecord},
    {85, 28, Poly},
    {86, 28, Poly},
    {87, 28, Poly},
    {88, 28, Poly},
    {89, 28, Poly},
    {90, 32, PolyPoly},
    {91, 32, PolyPoly},
    {92, 28, PolyDrawRecord},
    {93, 32, PatternBrushRecord},
    {94, 32, PatternBrushRecord},
    {95, 52, ExtCreatePenRecord},
    {114, 108, BitBltRecord},
    {116, 108, BitBltRecord},
};

constexpr uint32_t kEmfHeader = 1;
constexpr uint32_t kEmfEof = 14;
constexpr uint32_t kHighestType = 122;

const EmfRow* FindRow(uint32_t type) {
  // Built once, on the first call, so that each lookup is a plain index. The rows are placed
  // without a bounds check, which is why kHighestType must cover the whole table.
  static const std::vector<const EmfRow*> by_type = [] {
    std::vector<const EmfRow*> t(kHighestType + 1, nullptr);
    for (const EmfRow& row : kEmfRows) t[row.type] = &row;
    return t;
  }();
  return type <= kHighestType ? by_type[type] : nullptr;
}

}  // namespace

// Walks the records in order and hands each to its handler. Returns 1 at the end record or when
// fewer than 8 bytes remain, and 0 when playback is stopped or a record's size is wrong; only the
// latter sets message.
int PlayEmfRecords(MetaContext& m, const uint8_t* data, size_t size, const int32_t* abort,
                   std::string* message) {
  ByteCursor c(data, size);
  while (c.left() >= 8) {
    if (PlaybackStopped(abort)) return 0;
    const size_t at = c.tell();
    EmfRecord r;
    r.type = c.get_le32();
    r.size = c.get_le32();
    // A size below 8 would not even cover the type and size, and a size of 0 would keep the loop
    // in place for good. The upper bound is what lets the handlers trust r.size as the limit of
    // their reads.
    if (r.size < 8 || r.size > size - at) {
      *message = "Corrupt EMF record";
      return 0;
    }
    if (r.type == kEmfEof) break;
    r.p = data + at;
    const EmfRow* row = r.type == kEmfHeader ? nullptr : FindRow(r.type);
    // A record too short for its type is passed over and playback goes on, as is one of unknown
    // type.
    if (row && r.size >= row->min_size) row->play(m, r);
    // The next record is found from the stated size alone, whatever the handler read or refused.
    c.seek(at + r.size);
  }
  return 1;
}

}  // namespace glanc
