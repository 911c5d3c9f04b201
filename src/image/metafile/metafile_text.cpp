// Text output of the metafile records through Cairo's font selection: the logical font's
// face, height, width, weight, slant and escapement, the alignment to the reference point,
// per-character advances, the opaque background, clipping to a box, underline and strike-out.
#include <cairo.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/metafile/metafile_draw.h"

namespace glanc {
namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr uint32_t kTaUpdateCp = 1;
constexpr uint32_t kTaHorizontalMask = 6;
constexpr uint32_t kTaRight = 2;
constexpr uint32_t kTaCenter = 6;
constexpr uint32_t kTaVerticalMask = 24;
constexpr uint32_t kTaBottom = 8;
constexpr uint32_t kTaBaseline = 24;

// Windows-1252's characters 0x80-0x9F; the rest of its upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code page of each character set the font records name.
const char* CodePageOf(uint8_t charset) {
  switch (charset) {
    case 128:
      return "CP932";
    case 129:
      return "CP949";
    case 134:
      return "CP936";
    case 136:
      return "CP950";
    case 161:
      return "CP1253";
    case 162:
      return "CP1254";
    case 163:
      return "CP1258";
    case 177:
      return "CP1255";
    case 178:
      return "CP1256";
    case 186:
      return "CP1257";
    case 204:
      return "CP1251";
    case 222:
      return "CP874";
    case 238:
      return "CP1250";
    case 255:
      return "CP437";
  }
  return nullptr;  // ANSI, symbol and the rest: Windows-1252
}

bool Iconv(const char* code_page, const uint8_t* text, size_t size, std::u32string* out) {
  iconv_t cd = iconv_open("UTF-32LE", code_page);
  if (cd == iconv_t(-1)) return false;
  std::vector<char> buffer(size * 4 + 4);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text));
  size_t in_left = size;
  char* o = buffer.data();
  size_t out_left = buffer.size();
  const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == size_t(-1)) return false;
  const size_t produced = (buffer.size() - out_left) / 4;
  out->clear();
  for (size_t i = 0; i < produced; i++) {
    const auto* b = reinterpret_cast<const uint8_t*>(buffer.data() + i * 4);
    out->push_back(char32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24)));
  }
  return true;
}

std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

// A face name fontconfig can match: the record's own, else the family its pitch byte names.
std::string FamilyOf(const MetaFont& font) {
  if (!font.face.empty()) return font.face;
  switch (font.pitch_family & 0xF0) {
    case 0x10:
      return "serif";
    case 0x30:
      return "monospace";
  }
  return "sans-serif";
}

CanvasPoint Scaled(CanvasPoint v, double s) {
  return {v.x * s, v.y * s};
}

// A parallelogram from p along a for length and along d for depth, filled on the canvas.
void FillBand(MetaContext& m, CanvasPoint p, CanvasPoint a, CanvasPoint d, uint32_t colour) {
  MetaPath path;
  path.MoveTo(p);
  path.LineTo({p.x + a.x, p.y + a.y});
  path.LineTo({p.x + a.x + d.x, p.y + a.y + d.y});
  path.LineTo({p.x + d.x, p.y + d.y});
  path.Close();
  MetaPaint paint;
  paint.colour = colour;
  m.canvas.Fill(path, true, paint, kRop2CopyPen);
}

void FillLogicalBox(MetaContext& m, const LogicalBox& box, uint32_t colour) {
  const CanvasPoint p = ToCanvas(m, box.left, box.top);
  FillBand(m, p, TransformVector(m.to_canvas, box.right - box.left, 0),
           TransformVector(m.to_canvas, 0, box.bottom - box.top), colour);
}

}  // namespace

// Fontconfig keeps its configuration and the patterns Cairo's font selection made until the
// process ends, and SANE's test backend drops its reader's buffer when that thread is
// cancelled at the end of a scan; the leak checker is told so. It reads this hook from whichever
// object of the program defines it, and this one is linked wherever text can be drawn.
#if defined(__SANITIZE_ADDRESS__)
#define GLANC_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLANC_LEAK_CHECKED 1
#endif
#endif
#ifdef GLANC_LEAK_CHECKED
// Visible, as the program hides its other names: the checker finds the hooks by name.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libsane-test.so\n";
}
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

std::u32string DecodeAnsi(const uint8_t* text, size_t size, uint8_t charset) {
  std::u32string out;
  const char* code_page = CodePageOf(charset);
  if (code_page && Iconv(code_page, text, size, &out)) return out;
  out.clear();
  for (size_t i = 0; i < size; i++) {
    const uint8_t c = text[i];
    out.push_back(c >= 0x80 && c < 0xA0 ? char32_t(kCp1252High[c - 0x80]) : char32_t(c));
  }
  return out;
}

void DrawTextOut(MetaContext& m, const TextDraw& t) {
  // Glyph outlines do not join a path bracket.
  if (m.path_open) return;
  const MetaFont& font = m.dc.font;
  const CanvasPoint ax = TransformVector(m.to_canvas, 1, 0);
  const CanvasPoint ay = TransformVector(m.to_canvas, 0, 1);
  const double sx = std::hypot(ax.x, ax.y), sy = std::hypot(ay.x, ay.y);
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return;

  const std::shared_ptr<const MetaRegion> saved_clip = m.dc.clip;
  if (t.options & kEtoClipped) IntersectClipRect(m, t.rect);
  if (t.options & kEtoOpaque) FillLogicalBox(m, t.rect, CanvasColour(m, m.dc.bk_colour));

  cairo_t* cr = m.canvas.TextContext();
  if (!cr || t.text.empty()) {
    SetClip(m, saved_clip);
    return;
  }
  const std::string family = FamilyOf(font);
  cairo_select_font_face(cr, family.c_str(),
                         font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  // The font's proportions, measured large enough that rounding does not show.
  constexpr double kMeasure = 1000;
  cairo_set_font_size(cr, kMeasure);
  cairo_font_extents_t unit;
  cairo_font_extents(cr, &unit);
  cairo_text_extents_t x_extents;
  cairo_text_extents(cr, "x", &x_extents);
  unit.ascent /= kMeasure;
  unit.descent /= kMeasure;
  x_extents.x_advance /= kMeasure;
  const double cell = unit.ascent + unit.descent;

  // The character height on the canvas; a positive record height is the cell's.
  const double device_scale = std::sqrt(std::fabs(m.device_to_canvas.m11 * m.device_to_canvas.m22 -
                                                  m.device_to_canvas.m12 * m.device_to_canvas.m21));
  double em = font.height < 0   ? -double(font.height) * sy
              : font.height > 0 ? double(font.height) * sy / (cell > 0 ? cell : 1)
                                : 16 * device_scale;
  const double largest = 4.0 * std::max(m.canvas.width(), m.canvas.height());
  if (!(em >= 0.5) || !std::isfinite(em)) {
    SetClip(m, saved_clip);
    return;
  }
  em = std::min(em, largest);
  double stretch = 1;
  if (font.width != 0 && x_extents.x_advance > 0)
    stretch =
        std::clamp(std::fabs(double(font.width)) * sx / (x_extents.x_advance * em), 0.05, 20.0);

  // The glyphs' axes on the canvas. The compatible mode turns text by its escapement only;
  // the advanced mode also follows the world transform, kept upright under a mirroring map.
  const double angle = font.escapement / 10.0 * kPi / 180;
  CanvasPoint along{std::cos(angle), -std::sin(angle)};
  CanvasPoint down{std::sin(angle), std::cos(angle)};
  if (m.dc.advanced) {
    const MetaXform& w = m.to_canvas;
    CanvasPoint a{w.m11 / sx, w.m12 / sx}, d{w.m21 / sy, w.m22 / sy};
    if (w.m11 * w.m22 - w.m12 * w.m21 < 0) d = {-d.x, -d.y};
    along = {a.x * std::cos(angle) - d.x * std::sin(angle),
             a.y * std::cos(angle) - d.y * std::sin(angle)};
    down = {a.x * std::sin(angle) + d.x * std::cos(angle),
            a.y * std::sin(angle) + d.y * std::cos(angle)};
  }
  cairo_matrix_t fm;
  cairo_matrix_init(&fm, along.x * em * stretch, along.y * em * stretch, down.x * em, down.y * em,
                    0, 0);
  const double det = fm.xx * fm.yy - fm.xy * fm.yx;
  if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) {
    SetClip(m, saved_clip);
    return;
  }
  cairo_set_font_matrix(cr, &fm);
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);

  // Glyphs laid out from (0, 0) along the baseline.
  const bool use_dx = t.dx.size() == t.text.size();
  const double along_len = std::hypot(along.x, along.y);
  const CanvasPoint unit_along = Scaled(along, along_len > 0 ? 1 / along_len : 0);
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(t.text.size());
  CanvasPoint pen{0, 0};
  for (size_t i = 0; i < t.text.size(); i++) {
    const std::string one = Utf8(t.text[i]);
    cairo_glyph_t* found = nullptr;
    int count = 0;
    CanvasPoint advance{0, 0};
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, one.data(), int(one.size()), &found, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0) {
      cairo_glyph_t g = found[0];
      cairo_text_extents_t e;
      cairo_scaled_font_glyph_extents(scaled, &g, 1, &e);
      advance = {e.x_advance, e.y_advance};
      g.x = pen.x;
      g.y = pen.y;
      if (t.text[i] != U' ') glyphs.push_back(g);
    }
    cairo_glyph_free(found);
    if (use_dx) advance = Scaled(unit_along, t.dx[i] * sx);
    advance.x += unit_along.x * m.dc.char_extra * sx;
    advance.y += unit_along.y * m.dc.char_extra * sx;
    pen.x += advance.x;
    pen.y += advance.y;
  }

  // The reference point and the alignment give where the baseline starts.
  const bool update_cp = m.dc.text_align & kTaUpdateCp;
  const CanvasPoint reference =
      update_cp ? ToCanvas(m, m.dc.position_x, m.dc.position_y) : ToCanvas(m, t.x, t.y);
  CanvasPoint start = reference;
  const uint32_t horizontal = m.dc.text_align & kTaHorizontalMask;
  if (horizontal == kTaRight) {
    start = {start.x - pen.x, start.y - pen.y};
  } else if (horizontal == kTaCenter) {
    start = {start.x - pen.x / 2, start.y - pen.y / 2};
  }
  const double ascent = unit.ascent * em, descent = unit.descent * em;
  const CanvasPoint unit_down = Scaled(down, 1 / std::max(1e-9, std::hypot(down.x, down.y)));
  const uint32_t vertical = m.dc.text_align & kTaVerticalMask;
  if (vertical == kTaBottom) {
    start = {start.x - unit_down.x * descent, start.y - unit_down.y * descent};
  } else if (vertical != kTaBaseline) {
    start = {start.x + unit_down.x * ascent, start.y + unit_down.y * ascent};
  }
  // The current position moves past the string: leftwards for right-aligned text, not at all
  // for centred text.
  MetaXform back;
  if (update_cp && horizontal != kTaCenter && Invert(m.to_canvas, &back)) {
    const double sign = horizontal == kTaRight ? -1 : 1;
    const CanvasPoint end = Transform(back, reference.x + sign * pen.x, reference.y + sign * pen.y);
    m.dc.position_x = end.x;
    m.dc.position_y = end.y;
  }

  const uint32_t colour = CanvasColour(m, m.dc.text_colour);
  if (m.dc.bk_mode == kOpaque && !(t.options & kEtoOpaque)) {
    const CanvasPoint top{start.x - unit_down.x * ascent, start.y - unit_down.y * ascent};
    FillBand(m, top, pen, Scaled(unit_down, ascent + descent), CanvasColour(m, m.dc.bk_colour));
  }
  cr = m.canvas.TextContext();
  for (cairo_glyph_t& g : glyphs) {
    g.x += start.x;
    g.y += start.y;
  }
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       (colour & 0xFF) / 255.0);
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));

  const double thickness = std::max(1.0, em / 14);
  if (font.underline) {
    const double at = em * 0.1;
    FillBand(m, {start.x + unit_down.x * at, start.y + unit_down.y * at}, pen,
             Scaled(unit_down, thickness), colour);
  }
  if (font.strike_out) {
    const double at = -ascent * 0.3;
    FillBand(m, {start.x + unit_down.x * at, start.y + unit_down.y * at}, pen,
             Scaled(unit_down, thickness), colour);
  }
  SetClip(m, saved_clip);
}

}  // namespace glanc
