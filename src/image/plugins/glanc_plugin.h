// The records Glancerly shares with plug-in libraries: the in-memory picture (Image), the
// description of one file (PictureInfo), the context handed to every codec (CodecIo) and the
// one handed to every picture operation (OperationHost), plus the function slots of decoder
// and encoder rows and of operations. Plug-ins are built against this
// header alone and read and write these records by layout, so every field keeps its place:
// pointers and function slots are 8 bytes, counts and flags 32-bit, stream offsets 64-bit.
// The offsets are pinned below; a change that moves one breaks every plug-in built before.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 8 && sizeof(long) == 8 && sizeof(size_t) == 8,
              "Glancerly's plug-in records are laid out for LP64 targets only");

// Marks the three exports of a plug-in; build the rest of it with -fvisibility=hidden so
// that none of its own names meets the program's.
#define GLANC_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace glanc {

// A packed device-independent bitmap in one heap block: a 40-byte header, a colour table of
// blue, green, red, x entries, then the pixel rows, bottom row first, each padded to 4 bytes.
// 1-bit: bit 7 is the leftmost pixel; 4-bit: the high nibble is the left pixel; 24-bit: blue,
// green, red. The optional alpha plane holds width x height bytes, index x + y * width.
struct Image {
  uint8_t* dib;   // the owned block; null when the image is empty
  uint8_t* bits;  // first pixel row: dib + 40 + palette_bytes
  int32_t width;
  int32_t height;
  int32_t bpp;  // 1, 4, 8 or 24
  uint32_t pad0;
  uint8_t* palette;       // colour table inside the block; null when colours is 0
  int32_t colours;        // colour-table entries; 0 for 24-bit
  int32_t stride;         // bytes per row: (width * bpp + 31) / 32 * 4
  int32_t palette_bytes;  // colours * 4
  int32_t gray;           // 1 after the table was made a gray ramp
  uint32_t background;    // background colour from the file: blue, green, red, 0
  int32_t transparent;    // transparent palette index, -1 for none
  int32_t reserved48;     // cleared when a PictureInfo is reset
  uint32_t pad1;
  uint8_t* alpha;           // alpha plane; null when absent
  int32_t has_alpha;        // 1 while the alpha plane is in use
  uint32_t alpha_capacity;  // bytes allocated for the alpha plane
  int32_t palette_alpha;    // 1 when the fourth byte of each table entry is an alpha value
  uint32_t block_size;      // bytes of the block that form the packed DIB
  uint32_t block_capacity;  // bytes allocated for the block
  uint32_t pad2;
};

constexpr size_t kMessageSize = 128;

// One loaded or to-be-saved file. Frame 0 is the picture; the record owns its frames.
struct PictureInfo {
  int32_t width;  // as stored in the file (first image)
  int32_t height;
  int32_t file_bpp;            // bits per pixel as stored in the file
  int32_t recognized;          // a reader accepted the header: no other reader is tried
  int32_t abort;               // set by the owner (from any thread) to cancel a load
  char message[kMessageSize];  // error text, or the reader's short name after identifying
  int32_t dpi_x;               // 96 when the file gives none
  int32_t dpi_y;
  int32_t reserved156;  // 1 after a reset
  int32_t page_count;   // images in the file
  // 1 when part of the picture was lost (the file ends early, corrupt data): frame 0 holds
  // what could be read, message says what happened. Cleared by the reset before each load.
  int32_t damaged;
  Image* frames;
  int32_t frame_count;
  uint32_t pad0;
};

struct CodecIo;

// Seek origins.
constexpr int kSeekSet = 0;
constexpr int kSeekCur = 1;
constexpr int kSeekEnd = 2;

constexpr int kSettingCount = 3;
constexpr int kSettingSize = 8;  // 7 characters and a terminator
constexpr size_t kScratchSize = 256;

// The codec context. The byte-stream slots and source are filled by the owner of the load
// or save; every slot from CreateImage on by the program's one initialisation routine.
struct CodecIo {
  int (*Seek)(CodecIo* io, int64_t offset, int origin);  // nonzero on success
  int64_t (*Tell)(CodecIo* io);
  // Nonzero when the source delivered; *delivered receives the bytes actually read.
  int (*Read)(CodecIo* io, void* buffer, size_t count, size_t* delivered);
  // Nonzero only when all count bytes were written.
  int (*Write)(CodecIo* io, const void* buffer, size_t count);

  int (*CreateImage)(Image* image, int32_t width, int32_t height, int32_t bpp);
  void (*SetColourCount)(Image* image, int32_t n);
  void (*MakeGrayPalette)(Image* image);
  // The most pixels (width x height) a picture of this load may have: the program's cap,
  // which the user may have lowered. A decoder refuses a larger picture before it spends
  // memory on it. 0 from a program built before this field was given (it was a null
  // reserved word): the decoder keeps a cap of its own. The interface version stays 4.
  uint64_t max_pixels;
  int (*AllocAlpha)(Image* image, int32_t rows, int clear);
  uint32_t (*GetPixel)(const Image* image, int32_t x, int32_t y);  // 0xAARRGGBB
  void (*SetPixelRgb)(Image* image, int32_t x, int32_t y, uint32_t rgb);
  uint32_t (*GetIndex)(const Image* image, int32_t x, int32_t y);
  void (*SetIndex)(Image* image, int32_t x, int32_t y, uint32_t index);
  void (*GetRow)(const Image* image, int32_t y, uint32_t* out);
  void (*GetColumn)(const Image* image, int32_t x, uint32_t* out);
  void (*GetRowIndices)(const Image* image, int32_t y, uint8_t* out);
  void (*GetColumnIndices)(const Image* image, int32_t x, uint8_t* out);
  void (*SetRow)(Image* image, int32_t y, const uint32_t* in);
  void (*SetColumn)(Image* image, int32_t x, const uint32_t* in);
  int (*ReduceColours)(Image* destination, const Image* source, int32_t bpp);
  void (*InitImage)(Image* image);
  void (*FreeImage)(Image* image);
  void (*MoveImage)(Image* destination, Image* source);
  int (*CopyImage)(Image* destination, const Image* source);
  void (*Progress)(CodecIo* io, int percent);  // percent 0-100
  // Frame n, created empty when missing. Growing the array may move it: a pointer from an
  // earlier call is stale after a call with a higher n.
  Image* (*GetFrame)(PictureInfo* info, int32_t n);

  char settings[kSettingCount][kSettingSize];  // the writer's option strings
  void* private_words[3];  // the codec's own state; cleared before each reader is tried
  uint8_t scratch[kScratchSize];
  void* source;            // the byte source or sink of the owner
  void* progress_context;  // the owner's, for its Progress slot
};

// Decoder and encoder row slots.
using DecoderOpenFn = int (*)(CodecIo* io);
// reduced: 0 the whole picture; otherwise the decoder may give a smaller picture, still at
// least wanted_width x wanted_height where it can (a JPEG's scaled transform, a JPEG 2000
// resolution level). kReducedThumbnail may trade accuracy for speed; kReducedAccurate keeps
// the picture as good as the whole one made smaller (a conversion's first resample). A
// decoder that knows one kind treats any nonzero value as it.
constexpr int kReducedThumbnail = 1;
constexpr int kReducedAccurate = 2;
using DecoderLoadFn = int (*)(CodecIo* io, PictureInfo* info, int reduced, int wanted_width,
                              int wanted_height, int identify_only);
using DecoderAfterLoadFn = void (*)(CodecIo* io);
using DecoderCloseFn = void (*)(CodecIo* io);
// An option page is a widget of the program's toolkit (a QWidget made hidden as a child of
// parent; the dialog shows the page of the type chosen), passed as an opaque pointer; the
// program deletes it when it has no destroy slot.
// It starts from the strings of settings. When the user confirms the dialog, the page
// receives a QEvent whose type() is kPageCommitEvent and writes its values into the same
// block as decimal text; the program then stores them for the row.
using EncoderCreatePageFn = void* (*)(void* parent, char (*settings)[kSettingSize]);
constexpr int kPageCommitEvent = 1000 + 0x111;  // QEvent::User + the command message
using EncoderDestroyPageFn = void (*)();
using EncoderSaveFn = int (*)(CodecIo* io, PictureInfo* info);
using EncoderCleanupFn = void (*)(CodecIo* io);

// The record handed to every picture operation, built-in or a plug-in's: the picture
// services, the edit-session calls of the dialogs, the selection and the four parameter
// strings. The program fills it; an operation reads the strings and selection, may call the
// slots, and leaves its error text and the handled flag.
constexpr size_t kOperationErrorSize = 128;
constexpr size_t kOperationParamSize = 64;  // 63 characters and a terminator

struct OperationHost {
  int (*CreateImage)(Image* image, int32_t width, int32_t height, int32_t bpp);
  void (*SetColourCount)(Image* image, int32_t n);
  void (*MakeGrayPalette)(Image* image);
  void* reserved24;
  int (*AllocAlpha)(Image* image, int32_t rows, int clear);
  uint32_t (*GetPixel)(const Image* image, int32_t x, int32_t y);  // 0xAARRGGBB
  void (*SetPixelRgb)(Image* image, int32_t x, int32_t y, uint32_t rgb);
  uint32_t (*GetIndex)(const Image* image, int32_t x, int32_t y);
  void (*SetIndex)(Image* image, int32_t x, int32_t y, uint32_t index);
  void (*GetRow)(const Image* image, int32_t y, uint32_t* out);
  void (*GetColumn)(const Image* image, int32_t x, uint32_t* out);
  void (*GetRowIndices)(const Image* image, int32_t y, uint8_t* out);
  void (*GetColumnIndices)(const Image* image, int32_t x, uint8_t* out);
  void (*SetRow)(Image* image, int32_t y, const uint32_t* in);
  void (*SetColumn)(Image* image, int32_t x, const uint32_t* in);
  // Wu's quantizer without error diffusion; bpp 1, 4 or 8.
  int (*ReduceColours)(Image* destination, const Image* source, int32_t bpp);
  void (*InitImage)(Image* image);
  void (*FreeImage)(Image* image);
  void (*MoveImage)(Image* destination, Image* source);
  int (*CopyImage)(Image* destination, const Image* source);
  void (*Progress)(OperationHost* host, int percent);  // percent 0-100; does nothing
  // The picture an Apply starts from. With revert set, the step this operation applied
  // last is taken back first; the redo branch is discarded in every case. Null when there
  // is no picture. The picture stays the program's: read it, do not free or keep it.
  Image* (*RevertAndGetPicture)(OperationHost* host, int revert);
  // result becomes the selection (selection set and one exists) or the whole picture,
  // resampled with the triangle kernel to width x height and brought to bpp (reduced with
  // Wu's quantizer, widened exactly, or left). 1, or 0 when memory is short.
  int (*ResampleAndConvert)(OperationHost* host, Image* result, int32_t width, int32_t height,
                            int32_t bpp, int selection);
  // Takes back the step this operation applied last and shows the picture. 1 when done.
  int (*UndoLast)(OperationHost* host);
  // picture (moved from; left empty) replaces the current one, which becomes the undo step
  // label. 1 when the picture was replaced; 0 (picture freed) when there is no picture.
  int (*RecordAndReplace)(OperationHost* host, const char* label, Image* picture);
  char error[kOperationErrorSize];  // set by the operation; shown by the program
  // The selection in picture pixels, columns x1..x2 and rows y1..y2 counted from the top,
  // both inclusive, x1 <= x2 and y1 <= y2; all 0 when there is none.
  int32_t sel_x1;
  int32_t sel_y1;
  int32_t sel_x2;
  int32_t sel_y2;
  int32_t handled;  // set by the operation when the runner has no result picture to take
  uint32_t pad0;
  void* owner;            // the window that owns the operation's dialogs
  int32_t batch;          // 1 in batch runs and batch setup
  int32_t apply_default;  // "Set apply button as default in edit dialog"
  char param1[kOperationParamSize];
  char param2[kOperationParamSize];
  char param3[kOperationParamSize];
  char param4[kOperationParamSize];
  void* program;  // the program's own state for this run; operations leave it alone
};

// An operation's run: may fill result, change the picture through the host, or do nothing.
// Nonzero on success. Its setup asks for the batch parameters: nonzero when confirmed.
using OperationRunFn = int (*)(OperationHost* host, Image* result, Image* source);
using OperationSetupFn = int (*)(OperationHost* host);
// The registration function handed to a plug-in's AddMod: the index of the new entry, or -1.
using RegisterOperationFn = int (*)(const char* name, OperationRunFn run, OperationSetupFn setup);
// The two handed to a plug-in's AddCodec: 1 when the row was added, 0 when it was refused
// (no load or save slot, no short name, memory short). The texts are copied; the slots must
// stay valid while the library is loaded.
using AddDecoderFn = int (*)(DecoderOpenFn open, DecoderLoadFn load, DecoderAfterLoadFn after_load,
                             DecoderCloseFn close, const char* extensions, const char* short_name,
                             const char* description);
using AddEncoderFn = int (*)(EncoderCreatePageFn create_page, EncoderDestroyPageFn destroy_page,
                             EncoderSaveFn save, EncoderCleanupFn cleanup, const char* extensions,
                             const char* short_name, const char* description);

// The interface version this header describes; the program loads only libraries reporting it.
constexpr int kPluginVersion = 4;

// What a plug-in library exports, each with C linkage and all optional but the version:
//   GLANC_PLUGIN_EXPORT void GetPluginVersion(int* version);   // writes kPluginVersion
//   GLANC_PLUGIN_EXPORT void AddMod(glanc::RegisterOperationFn register_operation);
//   GLANC_PLUGIN_EXPORT void AddCodec(glanc::AddDecoderFn add_decoder,
//                                     glanc::AddEncoderFn add_encoder);
// The program calls AddMod, then AddCodec, once each, on the thread that loads plug-ins.
using GetPluginVersionFn = void (*)(int* version);
using AddModFn = void (*)(RegisterOperationFn register_operation);
using AddCodecFn = void (*)(AddDecoderFn add_decoder, AddEncoderFn add_encoder);

static_assert(offsetof(Image, dib) == 0);
static_assert(offsetof(Image, bits) == 8);
static_assert(offsetof(Image, width) == 16);
static_assert(offsetof(Image, height) == 20);
static_assert(offsetof(Image, bpp) == 24);
static_assert(offsetof(Image, palette) == 32);
static_assert(offsetof(Image, colours) == 40);
static_assert(offsetof(Image, stride) == 44);
static_assert(offsetof(Image, palette_bytes) == 48);
static_assert(offsetof(Image, gray) == 52);
static_assert(offsetof(Image, background) == 56);
static_assert(offsetof(Image, transparent) == 60);
static_assert(offsetof(Image, reserved48) == 64);
static_assert(offsetof(Image, alpha) == 72);
static_assert(offsetof(Image, has_alpha) == 80);
static_assert(offsetof(Image, alpha_capacity) == 84);
static_assert(offsetof(Image, palette_alpha) == 88);
static_assert(offsetof(Image, block_size) == 92);
static_assert(offsetof(Image, block_capacity) == 96);
static_assert(sizeof(Image) == 104);

static_assert(offsetof(PictureInfo, width) == 0);
static_assert(offsetof(PictureInfo, height) == 4);
static_assert(offsetof(PictureInfo, file_bpp) == 8);
static_assert(offsetof(PictureInfo, recognized) == 12);
static_assert(offsetof(PictureInfo, abort) == 16);
static_assert(offsetof(PictureInfo, message) == 20);
static_assert(offsetof(PictureInfo, dpi_x) == 148);
static_assert(offsetof(PictureInfo, dpi_y) == 152);
static_assert(offsetof(PictureInfo, reserved156) == 156);
static_assert(offsetof(PictureInfo, page_count) == 160);
static_assert(offsetof(PictureInfo, damaged) == 164);
static_assert(offsetof(PictureInfo, frames) == 168);
static_assert(offsetof(PictureInfo, frame_count) == 176);
static_assert(sizeof(PictureInfo) == 184);

static_assert(offsetof(CodecIo, Seek) == 0);
static_assert(offsetof(CodecIo, Tell) == 8);
static_assert(offsetof(CodecIo, Read) == 16);
static_assert(offsetof(CodecIo, Write) == 24);
static_assert(offsetof(CodecIo, CreateImage) == 32);
static_assert(offsetof(CodecIo, SetColourCount) == 40);
static_assert(offsetof(CodecIo, MakeGrayPalette) == 48);
static_assert(offsetof(CodecIo, max_pixels) == 56);
static_assert(offsetof(CodecIo, AllocAlpha) == 64);
static_assert(offsetof(CodecIo, GetPixel) == 72);
static_assert(offsetof(CodecIo, SetPixelRgb) == 80);
static_assert(offsetof(CodecIo, GetIndex) == 88);
static_assert(offsetof(CodecIo, SetIndex) == 96);
static_assert(offsetof(CodecIo, GetRow) == 104);
static_assert(offsetof(CodecIo, GetColumn) == 112);
static_assert(offsetof(CodecIo, GetRowIndices) == 120);
static_assert(offsetof(CodecIo, GetColumnIndices) == 128);
static_assert(offsetof(CodecIo, SetRow) == 136);
static_assert(offsetof(CodecIo, SetColumn) == 144);
static_assert(offsetof(CodecIo, ReduceColours) == 152);
static_assert(offsetof(CodecIo, InitImage) == 160);
static_assert(offsetof(CodecIo, FreeImage) == 168);
static_assert(offsetof(CodecIo, MoveImage) == 176);
static_assert(offsetof(CodecIo, CopyImage) == 184);
static_assert(offsetof(CodecIo, Progress) == 192);
static_assert(offsetof(CodecIo, GetFrame) == 200);
static_assert(offsetof(CodecIo, settings) == 208);
static_assert(offsetof(CodecIo, private_words) == 232);
static_assert(offsetof(CodecIo, scratch) == 256);
static_assert(offsetof(CodecIo, source) == 512);
static_assert(offsetof(CodecIo, progress_context) == 520);
static_assert(sizeof(CodecIo) == 528);

static_assert(offsetof(OperationHost, CreateImage) == 0);
static_assert(offsetof(OperationHost, SetColourCount) == 8);
static_assert(offsetof(OperationHost, MakeGrayPalette) == 16);
static_assert(offsetof(OperationHost, reserved24) == 24);
static_assert(offsetof(OperationHost, AllocAlpha) == 32);
static_assert(offsetof(OperationHost, GetPixel) == 40);
static_assert(offsetof(OperationHost, SetPixelRgb) == 48);
static_assert(offsetof(OperationHost, GetIndex) == 56);
static_assert(offsetof(OperationHost, SetIndex) == 64);
static_assert(offsetof(OperationHost, GetRow) == 72);
static_assert(offsetof(OperationHost, GetColumn) == 80);
static_assert(offsetof(OperationHost, GetRowIndices) == 88);
static_assert(offsetof(OperationHost, GetColumnIndices) == 96);
static_assert(offsetof(OperationHost, SetRow) == 104);
static_assert(offsetof(OperationHost, SetColumn) == 112);
static_assert(offsetof(OperationHost, ReduceColours) == 120);
static_assert(offsetof(OperationHost, InitImage) == 128);
static_assert(offsetof(OperationHost, FreeImage) == 136);
static_assert(offsetof(OperationHost, MoveImage) == 144);
static_assert(offsetof(OperationHost, CopyImage) == 152);
static_assert(offsetof(OperationHost, Progress) == 160);
static_assert(offsetof(OperationHost, RevertAndGetPicture) == 168);
static_assert(offsetof(OperationHost, ResampleAndConvert) == 176);
static_assert(offsetof(OperationHost, UndoLast) == 184);
static_assert(offsetof(OperationHost, RecordAndReplace) == 192);
static_assert(offsetof(OperationHost, error) == 200);
static_assert(offsetof(OperationHost, sel_x1) == 328);
static_assert(offsetof(OperationHost, sel_y1) == 332);
static_assert(offsetof(OperationHost, sel_x2) == 336);
static_assert(offsetof(OperationHost, sel_y2) == 340);
static_assert(offsetof(OperationHost, handled) == 344);
static_assert(offsetof(OperationHost, owner) == 352);
static_assert(offsetof(OperationHost, batch) == 360);
static_assert(offsetof(OperationHost, apply_default) == 364);
static_assert(offsetof(OperationHost, param1) == 368);
static_assert(offsetof(OperationHost, param2) == 432);
static_assert(offsetof(OperationHost, param3) == 496);
static_assert(offsetof(OperationHost, param4) == 560);
static_assert(offsetof(OperationHost, program) == 624);
static_assert(sizeof(OperationHost) == 632);

}  // namespace glanc
