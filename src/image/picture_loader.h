// Finds the decoder for a file or a memory block by its content and loads it. One loader per
// thread that loads; the decoder that read the last file stays selected and is tried first.
#pragma once

#include <cstddef>
#include <string>

#include "image/codec_io.h"
#include "image/codec_table.h"
#include "image/plugins/glanc_plugin.h"

namespace glanc {

class PictureLoader {
 public:
  PictureLoader();
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // 1 when a decoder read the file; 0 otherwise, with info.message set unless the file could
  // not be opened at all (callers then supply their own text). A file that lost part of its
  // picture loads too, with info.damaged set (DamageText tells why).
  // "-" is standard input; a pipe is read into memory first.
  int LoadFile(const std::string& path);
  int LoadMemory(const void* data, size_t size);
  // Closes the selected decoder and frees the frames of info.
  void Release();

  PictureInfo info;
  // A reduced picture of at least the wanted size (kReducedThumbnail, kReducedAccurate);
  // passed to the decoder.
  int reduced = 0;
  int wanted_width = 0;
  int wanted_height = 0;
  // A decoder may stop after its header; on success info.message holds its short name.
  int identify_only = 0;
  CodecIo io;
  const CodecEntry* current = nullptr;  // the decoder used last, kept open
  MemorySource memory;

 private:
  int Detect();
  int Select(const CodecEntry* decoder);
  int CallLoad(const CodecEntry* decoder);
  int Recognized();
};

}  // namespace glanc
