// The decoder and encoder tables: every picture read goes through the decoders, tried in
// table order on the file's content; every picture written through one encoder row.
#pragma once

#include <cstdint>
#include <string_view>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// A row of either table. Decoders fill Open..Close, encoders page..Cleanup; an empty slot
// means "not needed". The built-in rows sit at the bottom of each codec's file.
struct CodecEntry {
  DecoderOpenFn Open = nullptr;            // may be null
  DecoderLoadFn Load = nullptr;            // decoders: never null
  DecoderAfterLoadFn AfterLoad = nullptr;  // runs after every Load; may be null
  DecoderCloseFn Close = nullptr;          // may be null

  void* page = nullptr;                      // the option page while the save dialog shows it
  EncoderCreatePageFn CreatePage = nullptr;  // null: no options
  EncoderDestroyPageFn DestroyPage = nullptr;
  EncoderSaveFn Save = nullptr;  // encoders: never null
  EncoderCleanupFn Cleanup = nullptr;

  // Decoders: 1 when a reduced load makes a smaller picture at less cost (worth a preview).
  int reduces = 0;
  const char* extensions = "";  // "*.jpg;*.jpe": the first pattern gives the default extension
  const char* short_name = "";
  const char* description = "";
};

// Registers the built-in rows (decoders, then encoders) unless builtIns is false, then sorts
// nothing yet: plug-ins may append rows before FinishCodecTables. Runs once; later calls do
// nothing.
void CreateCodecTables(bool builtIns);
// Sorts the encoder table by short name (case-insensitively), once, after the plug-ins.
void FinishCodecTables();
// For the command line and tests: creates and finishes the tables with the built-in rows
// unless they exist.
void EnsureCodecTables();

// Append a row; the texts are copied. 1, or 0 when memory is short.
int AddDecoder(DecoderOpenFn open, DecoderLoadFn load, DecoderAfterLoadFn after_load,
               DecoderCloseFn close, const char* extensions, const char* short_name,
               const char* description);
int AddEncoder(EncoderCreatePageFn create_page, EncoderDestroyPageFn destroy_page,
               EncoderSaveFn save, EncoderCleanupFn cleanup, const char* extensions,
               const char* short_name, const char* description);

int DecoderCount();
int EncoderCount();
CodecEntry* DecoderAt(int index);  // null outside the table
CodecEntry* EncoderAt(int index);
// Index of the encoder whose short name equals name case-insensitively; -1 when none.
int FindEncoder(std::string_view short_name);
// Index of the encoder one of whose patterns ("*.png") matches the file name's extension,
// case-insensitively; -1 when none.
int FindEncoderForPath(std::string_view path);
// The default extension of an encoder: its first pattern from the first dot up to the first
// ';' (".jpg"); empty when it has none.
std::string_view DefaultExtension(const CodecEntry& encoder);

// Live users of the tables (loaders and save contexts). At exit ShutdownCodecTables sets
// the shutdown flag; the tables are freed at once when no user lives, otherwise by the last
// user to leave.
enum class CodecUser { Loader, SaveContext };
void EnterCodecUser(CodecUser kind);
void LeaveCodecUser(CodecUser kind);
int LiveCodecUsers(CodecUser kind);
void ShutdownCodecTables();

}  // namespace glanc
