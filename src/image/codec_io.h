// The codec context's byte streams and services: the file and memory sources, the save sink
// over an AtomicFileWriter, the one routine that fills the service slots, and the buffered
// cursor the built-in codecs read through.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

class AtomicFileWriter;

// Fills every slot from CreateImage on (Progress with a no-op), clears settings, private
// words, scratch and source. The byte-stream slots are left null.
void FillCodecServices(CodecIo* io);
// Clears the message-independent per-codec state: the three private words.
inline void ClearPrivateWords(CodecIo* io) {
  io->private_words[0] = io->private_words[1] = io->private_words[2] = nullptr;
}

// A block in memory read as a file; the source slot points at it.
struct MemorySource {
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
};
// An open descriptor read as a file; the source slot points at it.
struct FileSource {
  int fd = -1;
};

// Install the byte-stream slots for one kind of source (Write null) or for the save sink
// (Read null, Seek and Tell fail); source points at the record.
void UseMemorySource(CodecIo* io, MemorySource* source);
void UseFileSource(CodecIo* io, FileSource* source);
void UseWriterSink(CodecIo* io, AtomicFileWriter* writer);

// The whole source as one block, for a library that reads best from memory: a memory
// source's own block, or a read-only mapping of a file source (given back with
// UnmapSource). False for any other source, or when the file cannot be mapped.
bool MapSource(CodecIo* io, const void** data, uint64_t* size);
void UnmapSource(CodecIo* io, const void* data, uint64_t size);

// Reads a codec's source through a buffer. A read past the end delivers zeros for the
// missing bytes and sets bad(); codecs check it at the end of a header, a table or a row.
// The cursor is the codec's only way to the source while it lives: the source position
// runs ahead of tell() by what is buffered.
class StreamReader {
 public:
  explicit StreamReader(CodecIo* io);
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  uint8_t get_u8() {
    if (pos_ < end_) return buffer_[pos_++];
    return SlowU8();
  }
  uint16_t get_le16();
  uint16_t get_be16();
  uint32_t get_le32();
  uint32_t get_be32();
  // Reads n bytes into dst; returns how many the source delivered (the rest of dst is
  // zeroed and bad() set when fewer).
  size_t read_n(void* dst, size_t n);
  // Moves forward n bytes; false (and bad) when the source cannot.
  bool skip(uint64_t n);
  // Moves to an absolute position; false (and bad) when the source cannot.
  bool seek(int64_t offset);
  int64_t tell() const { return base_ + static_cast<int64_t>(pos_); }
  // Bytes buffered but not yet read: an unchecked read of up to this many is safe.
  size_t buffered() const { return end_ - pos_; }

  bool bad() const { return bad_; }
  void clear_bad() { bad_ = false; }

 private:
  uint8_t SlowU8();
  bool Fill();

  CodecIo* io_;
  int64_t base_ = 0;  // source position of buffer_[0]
  size_t pos_ = 0;
  size_t end_ = 0;
  bool bad_ = false;
  bool eof_ = false;
  uint8_t buffer_[16384];
};

}  // namespace glanc
