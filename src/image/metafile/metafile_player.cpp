/*
 * Checks the headers of placeable WMF and EMF data and plays a metafile onto a canvas whose rows
 * go to the caller. PlayMetafile fills one MetaContext in a fixed order: the WMF or EMF setup
 * derives the device size, the device-to-canvas scale and the object table from the header, then
 * the canvas is made, the mapping is updated and the records are played. Rows are handed out only
 * after the record player succeeds, because a later record may paint over an earlier one. The
 * header readers fill a local struct and copy it out last, so a refused header leaves the caller's
 * struct unchanged.
 */
#include "image/metafile/metafile_player.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/byte_order.h"
#include "image/metafile/metafile_dc.h"
#include "image/metafile/metafile_records.h"

namespace glanc {
namespace {

int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(Le32(p));
}

constexpr double kMmPerInch = 25.4;

// A WMF plays on a screen of the metafile resolution whose drawing area is the picture at
// its natural size; the placeable box is the window until the records set their own.
bool SetUpWmf(MetaContext& m, const MetafileJob& job, std::string* message) {
  WmfHeader header;
  if (!ReadWmfHeader(job.data, job.size, &header)) {
    *message = "Corrupt WMF header";
    return false;
  }
  const PlaceableHeader& p = job.placeable;
  const double box_w = double(p.right) - p.left, box_h = double(p.bottom) - p.top;
  // The extents and the units are divisors further down, so a zero or mirrored box has to stop
  // here.
  if (box_w <= 0 || box_h <= 0 || p.units_per_inch == 0) {
    *message = "Empty WMF";
    return false;
  }
  // A box 2880 units wide at 1440 units per inch is 2 inches, so 2880 * 96 / 1440 = 192 pixels and
  // 50.8 mm. For a job 384 pixels wide, m11 becomes 2.
  const double natural_w = box_w * kMetafileDpi / p.units_per_inch;
  const double natural_h = box_h * kMetafileDpi / p.units_per_inch;
  m.device_px_x = natural_w;
  m.device_px_y = natural_h;
  m.device_mm_x = natural_w * kMmPerInch / kMetafileDpi;
  m.device_mm_y = natural_h * kMmPerInch / kMetafileDpi;
  m.device_to_canvas.m11 = job.width / natural_w;
  m.device_to_canvas.m22 = job.height / natural_h;
  m.objects.resize(header.objects);
  // Window and viewport extents together scale metafile units to natural pixels; device_to_canvas
  // then stretches those to the requested size.
  m.dc.map_mode = kMmAnisotropic;
  m.dc.window_org_x = p.left;
  m.dc.window_org_y = p.top;
  m.dc.window_ext_x = box_w;
  m.dc.window_ext_y = box_h;
  m.dc.viewport_ext_x = natural_w;
  m.dc.viewport_ext_y = natural_h;
  return true;
}

// An EMF addresses its reference device; its frame (in 0.01 mm) fills the picture.
bool SetUpEmf(MetaContext& m, const MetafileJob& job, std::string* message) {
  EmfHeader h;
  if (!ReadEmfHeader(job.data, job.size, &h) || h.header_bytes < kEmfMinHeaderSize ||
      h.header_bytes > job.size || h.handles == 0) {
    *message = "Corrupt EMF header";
    return false;
  }
  // Widening before the subtraction keeps extreme 32-bit bounds from overflowing.
  const double bounds_w = double(h.bounds[2]) - h.bounds[0];
  const double bounds_h = double(h.bounds[3]) - h.bounds[1];
  // All four values must be positive, since the pixels per unit below divide by the millimetres.
  if (h.device[0] > 0 && h.device[1] > 0 && h.millimeters[0] > 0 && h.millimeters[1] > 0) {
    m.device_px_x = h.device[0];
    m.device_px_y = h.device[1];
    m.device_mm_x = h.millimeters[0];
    m.device_mm_y = h.millimeters[1];
  } else {
    // No reference device: a screen of the metafile resolution as large as the picture.
    m.device_px_x = std::max(1.0, bounds_w);
    m.device_px_y = std::max(1.0, bounds_h);
    m.device_mm_x = m.device_px_x * kMmPerInch / kMetafileDpi;
    m.device_mm_y = m.device_px_y * kMmPerInch / kMetafileDpi;
  }
  // Frame units are 0.01 mm, hence the factor 100. A device of 1920 pixels and 320 mm gives 1920 /
  // 32000 = 0.06 pixels per unit, so a frame edge at 10000 lands on pixel 600.
  const double px_per_unit_x = m.device_px_x / (m.device_mm_x * 100);
  const double px_per_unit_y = m.device_px_y / (m.device_mm_y * 100);
  double left = h.frame[0] * px_per_unit_x, right = h.frame[2] * px_per_unit_x;
  double top = h.frame[1] * px_per_unit_y, bottom = h.frame[3] * px_per_unit_y;
  // A frame that says nothing gives way to the bounds.
  if (!(right - left > 0) || !(bottom - top > 0)) {
    // The minimum extent of 1 keeps the divisions below away from zero when the bounds are empty
    // or inverted too.
    left = h.bounds[0];
    right = h.bounds[0] + std::max(1.0, bounds_w);
    top = h.bounds[1];
    bottom = h.bounds[1] + std::max(1.0, bounds_h);
  }
  m.device_to_canvas.m11 = job.width / (right - left);
  m.device_to_canvas.m22 = job.height / (bottom - top);
  // The offset brings the frame's left edge to canvas column 0. With left 100, right 600 and a job
  // width of 1000, m11 is 2 and dx is -200, so 100 maps to 0 and 600 to 1000.
  m.device_to_canvas.dx = -left * m.device_to_canvas.m11;
  m.device_to_canvas.dy = -top * m.device_to_canvas.m22;
  if (!SaneXform(m.device_to_canvas)) {
    *message = "Corrupt EMF header";
    return false;
  }
  m.objects.resize(h.handles);
  // DrawTextOut reads this flag to let text follow the world transform as well as its escapement.
  m.dc.advanced = true;
  return true;
}

}  // namespace

// A null pointer means playback cannot be stopped. Relaxed order is enough because the flag is
// only tested and no other data is read on the strength of it; the const_cast is there because
// atomic_ref takes a non-const object here.
bool PlaybackStopped(const int32_t* abort) {
  return abort &&
         std::atomic_ref<int32_t>(*const_cast<int32_t*>(abort)).load(std::memory_order_relaxed);
}

bool ReadPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* out) {
  // The size test comes first so that the reads below stay inside the buffer.
  if (size < kPlaceableHeaderSize || Le32(data) != kPlaceableKey) return false;
  uint16_t sum = 0;
  for (int i = 0; i < 10; i++) sum ^= Le16(data + 2 * i);
  if (sum != Le16(data + 20)) return false;
  PlaceableHeader h;
  // The box is signed: the word 0xFFFF is the coordinate -1, not 65535.
  h.left = static_cast<int16_t>(Le16(data + 6));
  h.top = static_cast<int16_t>(Le16(data + 8));
  h.right = static_cast<int16_t>(Le16(data + 10));
  h.bottom = static_cast<int16_t>(Le16(data + 12));
  h.units_per_inch = Le16(data + 14);
  if (h.units_per_inch < 1 || h.units_per_inch > 2540) return false;
  *out = h;
  return true;
}

bool ReadWmfHeader(const uint8_t* data, size_t size, WmfHeader* out) {
  if (size < kWmfHeaderSize) return false;
  WmfHeader h;
  h.type = Le16(data);
  h.header_words = Le16(data + 2);
  h.size_words = Le32(data + 6);
  h.objects = Le16(data + 10);
  if ((h.type != 1 && h.type != 2) || h.header_words != kWmfHeaderSize / 2) return false;
  *out = h;
  return true;
}

bool ReadEmfHeader(const uint8_t* data, size_t size, EmfHeader* out) {
  // The 88-byte minimum covers the furthest field read here, the four bytes at offset 84.
  if (size < kEmfMinHeaderSize || Le32(data) != 1 || Le32(data + 40) != kEmfSignature ||
      Le16(data + 58) != 0)
    return false;
  EmfHeader h;
  for (int i = 0; i < 4; i++) {
    h.bounds[i] = I32(data + 8 + 4 * i);
    h.frame[i] = I32(data + 24 + 4 * i);
  }
  h.header_bytes = Le32(data + 4);
  h.bytes = Le32(data + 48);
  h.records = Le32(data + 52);
  h.handles = Le16(data + 56);
  h.device[0] = I32(data + 72);
  h.device[1] = I32(data + 76);
  h.millimeters[0] = I32(data + 80);
  h.millimeters[1] = I32(data + 84);
  *out = h;
  return true;
}

int PlayMetafile(const MetafileJob& job, std::string* message) {
  // Clearing first lets the caller tell a stopped playback, which leaves the message empty, from a
  // broken metafile.
  message->clear();
  if (!job.data || !job.take_row) return 0;
  MetaContext m;
  m.enhanced = job.enhanced;
  m.decode_dib = job.decode_dib;
  if (!(job.enhanced ? SetUpEmf(m, job, message) : SetUpWmf(m, job, message))) return 0;
  if (!m.canvas.Create(job.width, job.height)) {
    *message = "Cannot create bitmap!";
    return 0;
  }
  // The mapping must be refreshed after the setup has written the window, viewport and device
  // fields, and before the first record draws.
  UpdateMapping(m);
  const int ok = job.enhanced ? PlayEmfRecords(m, job.data, job.size, job.abort, message)
                              : PlayWmfRecords(m, job.data, job.size, job.abort, message);
  if (!ok) return 0;
  for (int32_t y = 0; y < job.height; y++) {
    // A stop can also arrive during delivery, so a result of 0 does not mean that take_row was
    // never called.
    if (PlaybackStopped(job.abort)) return 0;
    job.take_row(job.context, y, m.canvas.Row(y));
  }
  return 1;
}

}  // namespace glanc
