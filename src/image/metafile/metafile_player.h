// Windows metafiles (placeable WMF and EMF) played by a record player of our own that draws
// through Cairo onto a black 24-bit canvas: the headers that identify them, and the one call
// that plays a metafile's records into a picture of a chosen size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glanc {

constexpr size_t kPlaceableHeaderSize = 22;
constexpr size_t kWmfHeaderSize = 18;
constexpr size_t kEmfMinHeaderSize = 88;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// Placeable pictures are measured on a screen of this resolution.
constexpr int32_t kMetafileDpi = 96;

// The 22 bytes before a placeable WMF: the picture's box in metafile units and their size.
struct PlaceableHeader {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  uint16_t units_per_inch = 0;
};

// The WMF header that follows the placeable one.
struct WmfHeader {
  uint16_t type = 0;  // 1 memory, 2 disk
  uint16_t header_words = 0;
  uint32_t size_words = 0;  // the whole metafile, header included
  uint16_t objects = 0;     // slots of the object table
};

struct EmfHeader {
  int32_t bounds[4] = {};     // left, top, right, bottom in reference-device pixels
  int32_t frame[4] = {};      // in 0.01 mm
  uint32_t header_bytes = 0;  // the header record's size
  uint32_t bytes = 0;         // the whole metafile
  uint32_t records = 0;
  uint16_t handles = 0;         // handle table entries, entry 0 reserved
  int32_t device[2] = {};       // reference device in pixels
  int32_t millimeters[2] = {};  // and in millimetres
};

// True when data starts with a placeable header: the key, the checksum (XOR of the ten words
// before it) and units per inch between 1 and 2540.
bool ReadPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* out);
// True for a WMF header of type 1 or 2 and nine header words.
bool ReadWmfHeader(const uint8_t* data, size_t size, WmfHeader* out);
// True when data starts with an EMF header record: type 1, the signature at offset 40 and the
// reserved word at 58 zero. Checks only what identification needs; PlayMetafile checks the
// sizes.
bool ReadEmfHeader(const uint8_t* data, size_t size, EmfHeader* out);

// A bitmap taken out of a record: 0xAARRGGBB pixels, top row first.
struct MetafileBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Turns a packed DIB (header, colour table, rows) into pixels. The player hands over only
// blocks whose header, table and rows lie inside the record; false skips the bitmap.
using DibDecoderFn = bool (*)(const uint8_t* dib, size_t size, MetafileBitmap* out);
// Receives row y (0 = top) of the played picture: width pixels 0x00RRGGBB.
using TakeRowFn = void (*)(void* context, int32_t y, const uint32_t* pixels);

struct MetafileJob {
  // An EMF from its header record on, or a WMF from its own header on (after the placeable
  // header, whose box and units are in placeable).
  const uint8_t* data = nullptr;
  size_t size = 0;
  bool enhanced = false;
  PlaceableHeader placeable;
  int32_t width = 0;  // the picture to draw: the metafile's frame fills it
  int32_t height = 0;
  DibDecoderFn decode_dib = nullptr;  // null: bitmap records are skipped
  const int32_t* abort = nullptr;     // polled between records; nonzero stops playback
  TakeRowFn take_row = nullptr;
  void* context = nullptr;
};

// Plays the records onto a black canvas and hands its rows to take_row, top row first.
// Records the player does not know, and drawing records whose counts or indices do not fit
// them, are skipped. 0 with message set when the metafile's structure is broken (a record
// running past the end, a bad header), the canvas cannot be made, or playback was stopped
// (message empty then).
int PlayMetafile(const MetafileJob& job, std::string* message);

}  // namespace glanc
