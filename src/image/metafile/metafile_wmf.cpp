// The WMF records: 16-bit coordinates and parameters stored last argument first, objects
// created into the lowest free slot of the table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_cursor.h"
#include "image/metafile/metafile_draw.h"
#include "image/metafile/metafile_records.h"

namespace glanc {
namespace {

// The parameters of one record, in 16-bit words; readers index only below words.
struct WmfRecord {
  // Parameter words only: PlayWmfRecords leaves the three header words out, so index 0 is the word
  // right after the function number. params points into the metafile's own bytes and is not owned.
  uint16_t function = 0;
  const uint8_t* params = nullptr;
  size_t words = 0;

  // None of these readers checks its index. The row's min_words covers the fixed indices a handler
  // reads, and any index computed from the record must be compared with words first.
  uint16_t u(size_t i) const { return Le16(params + 2 * i); }
  int16_t s(size_t i) const { return static_cast<int16_t>(u(i)); }
  // Low word first: words 0x3412 and 0x0056 give 0x00563412. It reads word i + 1 too, so both must
  // lie inside the record.
  uint32_t u32(size_t i) const { return u(i) | (uint32_t(u(i + 1)) << 16); }
  const uint8_t* at(size_t word) const { return params + 2 * word; }
  // A start past the end gives 0; without that test the unsigned subtraction would wrap to a huge
  // size.
  size_t bytes_from(size_t word) const { return word <= words ? (words - word) * 2 : 0; }
};

using WmfHandler = void (*)(MetaContext& m, const WmfRecord& r);

// One table entry. PlayWmfRecords skips a record with fewer than min_words parameter words, so a
// handler that starts reading a higher fixed index needs this raised too. A null play marks a
// function that is known but does nothing.
struct WmfRow {
  uint16_t function;
  uint16_t min_words;
  WmfHandler play;
};

// Every record that makes an object takes a slot, even when the object cannot be made, so
// the later records' slot numbers stay right.
void AddObject(MetaContext& m, MetaObject object) {
  // A negative slot means there is nowhere to put the object, which is then dropped while playback
  // goes on.
  const int32_t slot = FreeSlot(m);
  if (slot >= 0) PutObject(m, uint32_t(slot), std::move(object));
}

// Reverses four stored words into left, top, right, bottom: words 40, 30, 20, 10 from first on
// give left 10, top 20, right 30, bottom 40. The caller must be sure that first + 3 is inside the
// record.
LogicalBox BoxAt(const WmfRecord& r, size_t first) {
  // bottom, right, top, left
  return {double(r.s(first + 3)), double(r.s(first + 2)), double(r.s(first + 1)),
          double(r.s(first))};
}

// count points (x, y) from word first; false when the record is too short for them.
bool PointsAt(const WmfRecord& r, size_t first, size_t count, std::vector<LogicalPoint>* out) {
  // Tested before the resize, so a count larger than the record can hold allocates nothing and
  // leaves out as it was.
  if (first + count * 2 > r.words) return false;
  out->resize(count);
  // Points in an array are stored x first, unlike single coordinates among the parameters, where y
  // comes before x.
  for (size_t i = 0; i < count; i++)
    (*out)[i] = {double(r.s(first + 2 * i)), double(r.s(first + 2 * i + 1))};
  return true;
}

void SetBkColor(MetaContext& m, const WmfRecord& r) {
  m.dc.bk_colour = r.u32(0);
}
void SetBkMode(MetaContext& m, const WmfRecord& r) {
  // Any other mode is ignored and the current one stays.
  if (r.u(0) == kTransparent || r.u(0) == kOpaque) m.dc.bk_mode = r.u(0);
}
void SetMapModeRecord(MetaContext& m, const WmfRecord& r) {
  SetMapMode(m, r.s(0));
}
void SetRop2(MetaContext& m, const WmfRecord& r) {
  // Raster operation codes run from 1 to 16; a value outside that range leaves the current one in
  // place.
  if (r.u(0) >= 1 && r.u(0) <= 16) m.dc.rop2 = r.u(0);
}
void SetPolyFillMode(MetaContext& m, const WmfRecord& r) {
  if (r.u(0) == kAlternate || r.u(0) == kWinding) m.dc.fill_mode = r.u(0);
}
void SetStretchBltMode(MetaContext& m, const WmfRecord& r) {
  m.dc.stretch_mode = r.u(0);
}
void SetTextCharExtra(MetaContext& m, const WmfRecord& r) {
  m.dc.char_extra = r.s(0);
}
void SetTextColor(MetaContext& m, const WmfRecord& r) {
  m.dc.text_colour = r.u32(0);
}
void SetTextAlign(MetaContext& m, const WmfRecord& r) {
  m.dc.text_align = r.u(0);
}
void SetWindowOrgRecord(MetaContext& m, const WmfRecord& r) {
  // Last argument first puts y in word 0 and x in word 1, so the x that the call wants comes from
  // the higher index. The other handlers that take one x, y pair read it the same way.
  SetWindowOrg(m, r.s(1), r.s(0));
}
void SetWindowExtRecord(MetaContext& m, const WmfRecord& r) {
  SetWindowExt(m, r.s(1), r.s(0));
}
void SetViewportOrgRecord(MetaContext& m, const WmfRecord& r) {
  SetViewportOrg(m, r.s(1), r.s(0));
}
void SetViewportExtRecord(MetaContext& m, const WmfRecord& r) {
  SetViewportExt(m, r.s(1), r.s(0));
}
void OffsetWindowOrg(MetaContext& m, const WmfRecord& r) {
  // The offset is signed and is added to the current origin, and the sum goes through the same
  // setter as an absolute origin.
  SetWindowOrg(m, m.dc.window_org_x + r.s(1), m.dc.window_org_y + r.s(0));
}
void OffsetViewportOrg(MetaContext& m, const WmfRecord& r) {
  SetViewportOrg(m, m.dc.viewport_org_x + r.s(1), m.dc.viewport_org_y + r.s(0));
}
void ScaleWindowExtRecord(MetaContext& m, const WmfRecord& r) {
  // Four arguments in reverse: the last stored word is the first argument of the call.
  ScaleWindowExt(m, r.s(3), r.s(2), r.s(1), r.s(0));
}
void ScaleViewportExtRecord(MetaContext& m, const WmfRecord& r) {
  ScaleViewportExt(m, r.s(3), r.s(2), r.s(1), r.s(0));
}
void SaveDcRecord(MetaContext& m, const WmfRecord&) {
  SaveDc(m);
}
void RestoreDcRecord(MetaContext& m, const WmfRecord& r) {
  // Read as signed, so a negative level reaches RestoreDc as a negative number.
  RestoreDc(m, r.s(0));
}

void LineToRecord(MetaContext& m, const WmfRecord& r) {
  LineTo(m, r.s(1), r.s(0));
}
void MoveToRecord(MetaContext& m, const WmfRecord& r) {
  MoveTo(m, r.s(1), r.s(0));
}
void RectangleRecord(MetaContext& m, const WmfRecord& r) {
  Rectangle(m, BoxAt(r, 0));
}
void EllipseRecord(MetaContext& m, const WmfRecord& r) {
  Ellipse(m, BoxAt(r, 0));
}
void RoundRectRecord(MetaContext& m, const WmfRecord& r) {
  // Words 0 and 1 hold the corner ellipse's height and width, so the box starts at word 2.
  RoundRect(m, BoxAt(r, 2), r.s(1), r.s(0));
}

// The three arc records share one layout and differ only in kind. Words 0 to 3 hold the two points
// that bound the arc, the second point first and y before x, and words 4 to 7 hold the box.
void ArcOf(MetaContext& m, const WmfRecord& r, ArcKind kind) {
  ArcFigure(m, kind, BoxAt(r, 4), {double(r.s(3)), double(r.s(2))},
            {double(r.s(1)), double(r.s(0))});
}
void ArcRecord(MetaContext& m, const WmfRecord& r) {
  ArcOf(m, r, ArcKind::Arc);
}
void ChordRecord(MetaContext& m, const WmfRecord& r) {
  ArcOf(m, r, ArcKind::Chord);
}
void PieRecord(MetaContext& m, const WmfRecord& r) {
  ArcOf(m, r, ArcKind::Pie);
}

void SetPixelRecord(MetaContext& m, const WmfRecord& r) {
  // The colour is the last argument, so it fills words 0 and 1, with y in word 2 and x in word 3.
  SetPixelAt(m, r.s(3), r.s(2), r.u32(0));
}

void PolygonRecord(MetaContext& m, const WmfRecord& r) {
  std::vector<LogicalPoint> points;
  // Word 0 is the point count and the points start at word 1. A count the record cannot hold draws
  // nothing.
  if (!PointsAt(r, 1, r.u(0), &points)) return;
  const uint32_t count = uint32_t(points.size());
  // A single polygon is drawn as a PolyPolygon of one figure, so both records share the same
  // filling code.
  PolyPolygon(m, points.data(), &count, 1);
}

void PolylineRecord(MetaContext& m, const WmfRecord& r) {
  std::vector<LogicalPoint> points;
  if (!PointsAt(r, 1, r.u(0), &points)) return;
  Polyline(m, points.data(), points.size());
}

void PolyPolygonRecord(MetaContext& m, const WmfRecord& r) {
  const size_t figures = r.u(0);
  // The counts themselves must fit before they are read. With 3 figures they fill words 1 to 3 and
  // the points start at word 4.
  if (1 + figures > r.words) return;
  std::vector<uint32_t> counts(figures);
  size_t total = 0;
  // Sums the figures' sizes because their points lie in one unbroken run: counts 4 and 3 ask
  // PointsAt for 7 points, or 14 words.
  for (size_t i = 0; i < figures; i++) total += counts[i] = r.u(1 + i);
  std::vector<LogicalPoint> points;
  if (!PointsAt(r, 1 + figures, total, &points)) return;
  PolyPolygon(m, points.data(), counts.data(), figures);
}

void IntersectClipRectRecord(MetaContext& m, const WmfRecord& r) {
  IntersectClipRect(m, BoxAt(r, 0));
}
void ExcludeClipRectRecord(MetaContext& m, const WmfRecord& r) {
  ExcludeClipRect(m, BoxAt(r, 0));
}
void OffsetClipRgn(MetaContext& m, const WmfRecord& r) {
  OffsetClip(m, r.s(1), r.s(0));
}

// A region object as the canvas sees it now; false when the index names no region.
bool RegionOf(MetaContext& m, uint16_t index, MetaRegion* out) {
  const MetaObject* o = ObjectAt(m, index);
  // The kind is checked because the slot number comes from the file and may name a pen or a brush,
  // whose region member means nothing.
  if (!o || o->kind != ObjectKind::Region) return false;
  return LogicalRegion(m, o->region, out);
}

// Returns a pointer to the brush inside the table's object, not a copy, so use it before anything
// changes that slot. Null when the slot holds no brush.
const MetaBrush* BrushOf(MetaContext& m, uint16_t index) {
  const MetaObject* o = ObjectAt(m, index);
  return o && o->kind == ObjectKind::Brush ? &o->brush : nullptr;
}

// Replaces the clip instead of intersecting with it. An index that names no usable region passes
// null in the region's place, so the old clip is not kept by accident.
void SelectClipRegion(MetaContext& m, uint16_t index) {
  MetaRegion region;
  if (RegionOf(m, index, &region))
    CombineClip(m, &region, RegionOp::Copy);
  else
    CombineClip(m, nullptr, RegionOp::Copy);
}

void SelectClipRegionRecord(MetaContext& m, const WmfRecord& r) {
  SelectClipRegion(m, r.u(0));
}

void SelectObjectRecord(MetaContext& m, const WmfRecord& r) {
  // Selecting a region sets the clip, so regions take the same path as the clip region record and
  // the other kinds go to SelectObject.
  const MetaObject* o = ObjectAt(m, r.u(0));
  if (o && o->kind == ObjectKind::Region)
    SelectClipRegion(m, r.u(0));
  else
    SelectObject(m, r.u(0));
}

void SelectPaletteRecord(MetaContext& m, const WmfRecord& r) {
  const MetaObject* o = ObjectAt(m, r.u(0));
  // Shares the table object's palette instead of copying it, which is how later entry changes
  // reach both. A slot of another kind leaves the current palette selected.
  if (o && o->kind == ObjectKind::Palette) m.dc.palette = o->palette;
}

void DeleteObjectRecord(MetaContext& m, const WmfRecord& r) {
  DeleteObject(m, r.u(0));
}

void FillRegionRecord(MetaContext& m, const WmfRecord& r) {
  MetaRegion region;
  const MetaBrush* brush = BrushOf(m, r.u(1));
  // Word 0 names the region and word 1 the brush. Both must be of the right kind or nothing is
  // painted.
  if (brush && RegionOf(m, r.u(0), &region)) FillRegion(m, region, *brush, false);
}

void FrameRegionRecord(MetaContext& m, const WmfRecord& r) {
  MetaRegion region;
  const MetaBrush* brush = BrushOf(m, r.u(1));
  if (brush && RegionOf(m, r.u(0), &region)) FrameRegion(m, region, *brush, r.s(3), r.s(2));
}

void InvertRegionRecord(MetaContext& m, const WmfRecord& r) {
  MetaRegion region;
  if (RegionOf(m, r.u(0), &region)) InvertRegion(m, region);
}

void PaintRegionRecord(MetaContext& m, const WmfRecord& r) {
  MetaRegion region;
  if (RegionOf(m, r.u(0), &region)) FillRegion(m, region, m.dc.brush, true);
}

void CreatePen(MetaContext& m, const WmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Pen;
  o.pen.style = r.u(0);
  // The width is stored as an x, y pair in words 1 and 2, of which only x is used, made positive.
  // The colour therefore starts at word 3.
  o.pen.width = std::abs(int(r.s(1)));
  o.pen.colour = r.u32(3);
  AddObject(m, std::move(o));
}

void CreateBrush(MetaContext& m, const WmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Brush;
  o.brush.style = r.u(0);
  o.brush.colour = r.u32(1);
  o.brush.hatch = r.u(3);
  // Pattern styles need a bitmap this record does not carry: such a brush paints solid.
  if (o.brush.style != kBsNull && o.brush.style != kBsHatched) o.brush.style = kBsSolid;
  AddObject(m, std::move(o));
}

void CreateFont(MetaContext& m, const WmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Font;
  MetaFont& f = o.font;
  f.height = r.s(0);
  f.width = r.s(1);
  f.escapement = r.s(2);
  f.weight = r.s(4);
  // From word 5 on the fields are single bytes: b[0] to b[7] fill words 5 to 8, and the face name
  // starts at word 9.
  const uint8_t* b = r.at(5);
  f.italic = b[0] != 0;
  f.underline = b[1] != 0;
  f.strike_out = b[2] != 0;
  f.charset = b[3];
  f.pitch_family = b[7];
  const uint8_t* face = r.at(9);
  // The name may lack a terminator, so the scan stops at 32 bytes or at the record's end,
  // whichever comes first. A record of just 9 words gives an empty name.
  const size_t room = std::min<size_t>(32, r.bytes_from(9));
  size_t n = 0;
  while (n < room && face[n]) n++;
  // The name is decoded with the font's own charset and stored as UTF-8: U+00E9 becomes the two
  // bytes C3 A9.
  for (char32_t c : DecodeAnsi(face, n, f.charset)) {
    if (c < 0x80)
      f.face += char(c);
    else if (c < 0x800)
      f.face += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    else
      f.face += {char(0xE0 | ((c >> 12) & 0x0F)), char(0x80 | ((c >> 6) & 0x3F)),
                 char(0x80 | (c & 0x3F))};
  }
  AddObject(m, std::move(o));
}

// Palette entries are red, green, blue, flags.
void ReadPaletteEntries(const WmfRecord& r, size_t first, size_t count, std::vector<uint32_t>* out,
                        size_t start) {
  // Each entry takes 4 bytes, so a count larger than the record holds is cut to the whole entries
  // present.
  count = std::min(count, r.bytes_from(first) / 4);
  // Entries beyond the palette's end are dropped and never make it grow: with 16 entries, a start
  // of 14 and a count of 4 write only entries 14 and 15. A start at or past the end writes none.
  if (start + count > out->size()) count = start < out->size() ? out->size() - start : 0;
  const uint8_t* p = r.at(first);
  // Red goes into the low byte, the same order that u32 gives for pen and brush colours. The flags
  // byte is dropped.
  for (size_t i = 0; i < count; i++)
    (*out)[start + i] =
        uint32_t(p[i * 4]) | (uint32_t(p[i * 4 + 1]) << 8) | (uint32_t(p[i * 4 + 2]) << 16);
}

void CreatePalette(MetaContext& m, const WmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Palette;
  o.palette = std::make_shared<MetaPalette>();
  // Sized by what the record really carries: a claim of 256 entries with 64 bytes behind it makes
  // 16. Word 0 is not used.
  const size_t count = std::min<size_t>(r.u(1), r.bytes_from(2) / 4);
  o.palette->entries.resize(count);
  ReadPaletteEntries(r, 2, count, &o.palette->entries, 0);
  AddObject(m, std::move(o));
}

// Entry changes go to the selected palette, which the table's object shares.
void SetPaletteEntries(MetaContext& m, const WmfRecord& r) {
  // Word 0 is the first entry to change and word 1 the number of entries. Nothing happens while no
  // palette is selected.
  if (m.dc.palette) ReadPaletteEntries(r, 2, r.u(1), &m.dc.palette->entries, r.u(0));
}

void ResizePalette(MetaContext& m, const WmfRecord& r) {
  // Entries added by growing are zero, which is black; shrinking drops the last ones. The table's
  // object changes too, since it shares the palette.
  if (m.dc.palette) m.dc.palette->entries.resize(r.u(0));
}

void CreateRegion(MetaContext& m, const WmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Region;
  // Word 5 counts the scans, words 7 to 10 hold the bounds and the scans start at word 11. Scans
  // vary in length, so each is checked against the record before use.
  const size_t scans = r.u(5);
  const RegionRect bounds{r.s(7), r.s(8), r.s(9), r.s(10)};
  size_t at = 11;
  for (size_t i = 0; i < scans; i++) {
    if (at + 3 > r.words) break;
    // A scan is a count, top, bottom, that many x values, then one closing word. A count of 2
    // takes 6 words and gives one rectangle.
    const size_t count = r.u(at);
    const int16_t top = r.s(at + 1), bottom = r.s(at + 2);
    // A scan cut off by the record's end stops the reading, but the rectangles gathered so far
    // still make the region.
    if (at + 3 + count + 1 > r.words) break;
    for (size_t k = 0; k + 1 < count && o.region.size() < kMaxRegionRects; k += 2)
      o.region.push_back({r.s(at + 3 + k), top, r.s(at + 4 + k), bottom});
    // Steps over the whole scan even when kMaxRegionRects kept some of its rectangles out.
    at += 3 + count + 1;
  }
  // Only a region that declares no scans falls back to its bounds. One whose scans could not be
  // read stays empty.
  if (scans == 0) o.region.push_back(bounds);
  AddObject(m, std::move(o));
}

void DibCreatePatternBrush(MetaContext& m, const WmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Brush;
  auto bitmap = std::make_shared<MetafileBitmap>();
  // Word 1 tells how the DIB's colours are to be read, and the packed DIB starts at word 2. The
  // brush takes a slot whether or not the decoding works.
  if (DecodePackedDib(m, r.at(2), r.bytes_from(2), r.u(1), false, bitmap.get())) {
    o.brush.style = kBsDibPattern;
    o.brush.pattern = std::move(bitmap);
  } else {
    o.brush.colour = 0;  // a pattern that cannot be read paints black
  }
  AddObject(m, std::move(o));
}

// A brush of an old device-dependent bitmap: its header, reserved bytes, then the rows. Only
// one-bit patterns are taken; they paint in the text and background colours.
void CreatePatternBrush(MetaContext& m, const WmfRecord& r) {
  MetaObject o;
  o.kind = ObjectKind::Brush;
  o.brush.colour = 0;
  // Words 1 to 3 of the bitmap header. They are signed in the file, so the test below rejects zero
  // and negative sizes before they are used as unsigned sizes.
  const int32_t width = r.s(1), height = r.s(2), row_bytes = r.s(3);
  const uint8_t planes = r.at(4)[0], bits_pixel = r.at(4)[1];
  const size_t rows_at = 7 + 9;  // 14 header bytes, 18 reserved
  // The row must hold width bits and all the rows must lie inside the record. A 16 by 8 pattern
  // with 2-byte rows needs 16 bytes from word 16 on. A bitmap that fails still adds a brush, with
  // colour 0 and no pattern.
  if (planes == 1 && bits_pixel == 1 && width > 0 && height > 0 && width <= 4096 &&
      height <= 4096 && row_bytes * 8 >= width &&
      uint64_t(row_bytes) * uint64_t(height) <= r.bytes_from(rows_at)) {
    auto bitmap = std::make_shared<MetafileBitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->pixels.resize(size_t(width) * size_t(height));
    const uint8_t* rows = r.at(rows_at);
    for (int32_t y = 0; y < height; y++)
      for (int32_t x = 0; x < width; x++) {
        // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 of the row with mask
        // 0x20.
        const bool set = rows[size_t(y) * size_t(row_bytes) + size_t(x / 8)] & (0x80 >> (x & 7));
        bitmap->pixels[size_t(y) * size_t(width) + size_t(x)] = set ? 0xFFFFFF : 0;
      }
    o.brush.style = kBsPattern;
    o.brush.pattern = std::move(bitmap);
    o.brush.mono = true;
  }
  AddObject(m, std::move(o));
}

void PatBlt(MetaContext& m, const WmfRecord& r) {
  // No source is set, so the raster operation works with just the brush and the destination.
  BitmapDraw b;
  b.rop = r.u32(0);
  b.dest_x = r.s(5);
  b.dest_y = r.s(4);
  b.dest_w = r.s(3);
  b.dest_h = r.s(2);
  DrawBitmap(m, b);
}

// The blits copy from a source rectangle counted from the bitmap's top (BitBlt, StretchBlt)
// or, for a bottom-up DIB, from its bottom (StretchDIBits, SetDIBitsToDevice).
void Blit(MetaContext& m, const uint8_t* dib, size_t dib_size, uint32_t usage, BitmapDraw b,
          bool dib_origin) {
  // Lives only until Blit returns, so DrawBitmap must be done with b.bitmap by then. A DIB that
  // cannot be decoded draws nothing, while a null dib still draws, for operations that need no
  // source.
  MetafileBitmap bitmap;
  if (dib) {
    if (!DecodePackedDib(m, dib, dib_size, usage, false, &bitmap)) return;
    b.bitmap = &bitmap;
    b.src_from_bottom = dib_origin && DibBottomUp(dib, dib_size);
  }
  DrawBitmap(m, b);
}

// Without a bitmap the record has one reserved word before the destination.
bool WithoutBitmap(const WmfRecord& r) {
  // The function number's high byte is the parameter count of the form without a bitmap: 0x0940
  // gives 9 words and 0x0B41 gives 11.
  return r.words == size_t(r.function >> 8);
}

void DibBitBlt(MetaContext& m, const WmfRecord& r) {
  BitmapDraw b;
  b.rop = r.u32(0);
  b.src_y = r.s(2);
  b.src_x = r.s(3);
  const bool bare = WithoutBitmap(r);
  // The reserved word at index 4 moves the destination up by one. The bare form has 9 words, so
  // index d + 3 = 8 is still inside it, and with a bitmap the DIB starts at word 8.
  const size_t d = bare ? 5 : 4;
  // One size serves both rectangles, as this record copies without scaling.
  b.dest_h = b.src_h = r.s(d);
  b.dest_w = b.src_w = r.s(d + 1);
  b.dest_y = r.s(d + 2);
  b.dest_x = r.s(d + 3);
  if (bare || r.function == 0x0922)  // the old form's bitmap is device-dependent
    Blit(m, nullptr, 0, 0, b, false);
  else
    Blit(m, r.at(8), r.bytes_from(8), kDibRgbColours, b, false);
}

void DibStretchBlt(MetaContext& m, const WmfRecord& r) {
  BitmapDraw b;
  b.rop = r.u32(0);
  b.src_h = r.s(2);
  b.src_w = r.s(3);
  b.src_y = r.s(4);
  b.src_x = r.s(5);
  const bool bare = WithoutBitmap(r);
  // Same shift as in DibBitBlt, two words later because the source has its own size here: the
  // destination is in words 7 to 10 without a bitmap and 6 to 9 with one.
  const size_t d = bare ? 7 : 6;
  b.dest_h = r.s(d);
  b.dest_w = r.s(d + 1);
  b.dest_y = r.s(d + 2);
  b.dest_x = r.s(d + 3);
  if (bare || r.function == 0x0B23)
    Blit(m, nullptr, 0, 0, b, false);
  else
    Blit(m, r.at(10), r.bytes_from(10), kDibRgbColours, b, false);
}

void StretchDib(MetaContext& m, const WmfRecord& r) {
  BitmapDraw b;
  b.rop = r.u32(0);
  // This record states its colour usage in word 2, which moves the source and destination words up
  // by one compared with DibStretchBlt.
  const uint16_t usage = r.u(2);
  b.src_h = r.s(3);
  b.src_w = r.s(4);
  b.src_y = r.s(5);
  b.src_x = r.s(6);
  b.dest_h = r.s(7);
  b.dest_w = r.s(8);
  b.dest_y = r.s(9);
  b.dest_x = r.s(10);
  Blit(m, r.at(11), r.bytes_from(11), usage, b, true);
}

void SetDibToDev(MetaContext& m, const WmfRecord& r) {
  BitmapDraw b;
  const uint16_t usage = r.u(0);
  const uint16_t scans = r.u(1), start = r.u(2);
  // Makes the source row relative to the first scan line present: row 120 with start 100 is row 20
  // of these bits.
  b.src_y = r.s(3) - double(start);
  b.src_x = r.s(4);
  b.dest_h = b.src_h = r.s(5);
  b.dest_w = b.src_w = r.s(6);
  b.dest_y = r.s(7);
  b.dest_x = r.s(8);
  b.device_size = true;
  // The bits hold the scan lines from start on: the header's height is cut down to them.
  const uint8_t* dib = r.at(9);
  const size_t size = r.bytes_from(9);
  // Makes sure of a full 40-byte info header before the height at bytes 8 to 11 is read and
  // rewritten.
  if (size < 40) return;
  // The metafile's bytes are const, so the height is changed in a copy, which must outlive the
  // Blit call.
  std::vector<uint8_t> copy(dib, dib + size);
  const int32_t height = int32_t(Le32(dib + 8));
  if (scans > 0) {
    // Keeps the sign, which tells the row order: a top-down height of -100 with 10 scans becomes
    // -10, and a bottom-up one becomes 10.
    const int32_t cut = height < 0 ? -int32_t(scans) : int32_t(scans);
    for (size_t i = 0; i < 4; i++) copy[8 + i] = uint8_t(uint32_t(cut) >> (8 * i));
  }
  Blit(m, copy.data(), copy.size(), usage, b, true);
}

void TextOutRecord(MetaContext& m, const WmfRecord& r) {
  const size_t count = r.u(0);
  // The string is padded to a whole word: 5 bytes take 3 words, which puts y in word 4 and x in
  // word 5.
  const size_t words = (count + 1) / 2;
  if (1 + words + 2 > r.words) return;
  TextDraw t;
  t.text = DecodeAnsi(r.at(1), count, m.dc.font.charset);
  t.y = r.s(1 + words);
  t.x = r.s(2 + words);
  DrawTextOut(m, t);
}

void ExtTextOutRecord(MetaContext& m, const WmfRecord& r) {
  TextDraw t;
  t.y = r.s(0);
  t.x = r.s(1);
  const size_t count = r.u(2);
  t.options = r.u(3);
  size_t at = 4;
  if (t.options & (kEtoOpaque | kEtoClipped)) {
    if (at + 4 > r.words) return;
    // Unlike the other boxes, this one is stored in left, top, right, bottom order, so BoxAt does
    // not fit.
    t.rect = {double(r.s(at)), double(r.s(at + 1)), double(r.s(at + 2)), double(r.s(at + 3))};
    at += 4;
  }
  const size_t words = (count + 1) / 2;
  if (at + words > r.words) return;
  t.text = DecodeAnsi(r.at(at), count, m.dc.font.charset);
  // Moves past the padded string. The advances after it are used only when decoding gave one
  // character per byte; with double-byte text they would no longer match the characters.
  at += words;
  // The advances are optional: one per byte of the string.
  if (at + count <= r.words && t.text.size() == count)
    for (size_t i = 0; i < count; i++) t.dx.push_back(r.s(at + i));
  DrawTextOut(m, t);
}

// In function order; looked up by binary search.
const WmfRow kWmfRows[] = {
    {0x001E, 0, SaveDcRecord},
    {0x0035, 0, nullptr},  // realizing a palette changes nothing on a 24-bit canvas
    {0x0037, 2, SetPaletteEntries},
    {0x00F7, 2, CreatePalette},
    {0x0102, 1, SetBkMode},
    {0x0103, 1, SetMapModeRecord},
    {0x0104, 1, SetRop2},
    {0x0106, 1, SetPolyFillMode},
    {0x0107, 1, SetStretchBltMode},
    {0x0108, 1, SetTextCharExtra},
    {0x0127, 1, RestoreDcRecord},
    {0x012A, 1, InvertRegionRecord},
    {0x012B, 1, PaintRegionRecord},
    {0x012C, 1, SelectClipRegionRecord},
    {0x012D, 1, SelectObjectRecord},
    {0x012E, 1, SetTextAlign},
    {0x0139, 1, ResizePalette},
    {0x0142, 2, DibCreatePatternBrush},
    {0x01F0, 1, DeleteObjectRecord},
    {0x01F9, 16, CreatePatternBrush},
    {0x0201, 2, SetBkColor},
    {0x0209, 2, SetTextColor},
    {0x020B, 2, SetWindowOrgRecord},
    {0x020C, 2, SetWindowExtRecord},
    {0x020D, 2, SetViewportOrgRecord},
    {0x020E, 2, SetViewportExtRecord},
    {0x020F, 2, OffsetWindowOrg},
    {0x0211, 2, OffsetViewportOrg},
    {0x0213, 2, LineToRecord},
    {0x0214, 2, MoveToRecord},
    {0x0220, 2, OffsetClipRgn},
    {0x0228, 2, FillRegionRecord},
    {0x0234, 1, SelectPaletteRecord},
    {0x02FA, 5, CreatePen},
    {0x02FB, 9, CreateFont},
    {0x02FC, 4, CreateBrush},
    {0x0324, 1, PolygonRecord},
    {0x0325, 1, PolylineRecord},
    {0x0410, 4, ScaleWindowExtRecord},
    {0x0412, 4, ScaleViewportExtRecord},
    {0x0415, 4, ExcludeClipRectRecord},
    {0x0416, 4, IntersectClipRectRecord},
    {0x0418, 4, EllipseRecord},
    {0x041B, 4, RectangleRecord},
    {0x041F, 4, SetPixelRecord},
    {0x0429, 4, FrameRegionRecord},
    {0x0436, 2, SetPaletteEntries},  // animating entries changes them the same way
    {0x0521, 1, TextOutRecord},
    {0x0538, 1, PolyPolygonRecord},
    {0x061C, 6, RoundRectRecord},
    {0x061D, 6, PatBlt},
    {0x06FF, 11, CreateRegion},
    {0x0817, 8, ArcRecord},
    {0x081A, 8, PieRecord},
    {0x0830, 8, ChordRecord},
    {0x0922, 8, DibBitBlt},
    {0x0940, 8, DibBitBlt},
    {0x0A32, 4, ExtTextOutRecord},
    {0x0B23, 10, DibStretchBlt},
    {0x0B41, 10, DibStretchBlt},
    {0x0D33, 9, SetDibToDev},
    {0x0F43, 11, StretchDib},
};

// Returns null for a function the table does not list. The binary search needs the rows in
// ascending order, so a new row must go in its numeric place or lookups can miss it and others.
const WmfRow* FindRow(uint16_t function) {
  const WmfRow* end = std::end(kWmfRows);
  const WmfRow* row = std::lower_bound(std::begin(kWmfRows), end, function,
                                       [](const WmfRow& r, uint16_t f) { return r.function < f; });
  return row != end && row->function == function ? row : nullptr;
}

constexpr uint16_t kWmfEof = 0x0000;

}  // namespace

int PlayWmfRecords(MetaContext& m, const uint8_t* data, size_t size, const int32_t* abort,
                   std::string* message) {
  ByteCursor c(data, size);
  c.skip(kWmfHeaderSize);
  // A record header is 6 bytes: a 32-bit size and a 16-bit function. Fewer bytes left end the loop
  // normally, so a file without an end record still returns 1.
  while (!c.bad() && c.left() >= 6) {
    // Polled once per record; stopping returns 0 and leaves message as it was.
    if (PlaybackStopped(abort)) return 0;
    const size_t at = c.tell();
    // Counts 16-bit words, the 3 header words included. Held in 64 bits so that doubling it cannot
    // overflow.
    const uint64_t words = c.get_le32();
    const uint16_t function = c.get_le16();
    // Under 3 words the record could not hold its own header, and a size of 0 would make the loop
    // read the same place forever. The second test keeps every parameter word inside data.
    if (words < 3 || words * 2 > size - at) {
      *message = "Corrupt WMF record";
      return 0;
    }
    if (function == kWmfEof) break;
    WmfRecord r;
    r.function = function;
    r.params = c.here();
    r.words = size_t(words) - 3;
    const WmfRow* row = FindRow(function);
    // Unlisted, ignored and too short records are skipped without an error, so one bad record does
    // not lose the rest of the picture.
    if (row && row->play && r.words >= row->min_words) row->play(m, r);
    // Goes by the declared size from the record's start, so it does not matter how much of the
    // record the handler read.
    c.seek(at + size_t(words) * 2);
  }
  return 1;
}

}  // namespace glanc
