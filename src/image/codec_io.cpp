/*
 * Gives codecs one set of byte-stream calls over a memory block, an open descriptor or a file
 * being written. FillCodecServices sets the service slots and clears the source, then a Use
 * function installs matching Read, Seek, Tell and Write calls along with the record they work on.
 * StreamReader sits above those calls and serves small reads from its buffer, while MapSource
 * bypasses them and hands out the whole source as one block.
 */
#include "image/codec_io.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/byte_order.h"
#include "base/text_file.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

// Keeps the Progress slot callable, so a codec need not test it for null.
void NoProgress(CodecIo*, int) {}

// Memory source: delivers what is left; a read at the end fails.
int MemoryRead(CodecIo* io, void* buffer, size_t count, size_t* delivered) {
  auto* m = static_cast<MemorySource*>(io->source);
  *delivered = 0;
  if (count == 0) return 1;
  // With 10 bytes and position 7, a read of 5 delivers 3 and succeeds; the next one fails here.
  if (m->position >= m->size) return 0;
  size_t n = static_cast<size_t>(std::min<uint64_t>(count, m->size - m->position));
  std::memcpy(buffer, m->data + m->position, n);
  m->position += n;
  *delivered = n;
  return 1;
}

// A position equal to the size is accepted, one past it is not. A refused seek leaves the position
// as it was.
int MemorySeek(CodecIo* io, int64_t offset, int origin) {
  auto* m = static_cast<MemorySource*>(io->source);
  int64_t from = origin == kSeekSet   ? 0
                 : origin == kSeekCur ? static_cast<int64_t>(m->position)
                 : origin == kSeekEnd ? static_cast<int64_t>(m->size)
                                      : -1;
  // Catches an unknown origin, and also a position or size too large for int64_t, which the cast
  // turns negative.
  if (from < 0) return 0;
  // Both terms are below 2^63 in magnitude on either side of zero: no overflow.
  if ((offset > 0 && from > INT64_MAX - offset)) return 0;
  int64_t to = from + offset;
  if (to < 0 || static_cast<uint64_t>(to) > m->size) return 0;
  m->position = static_cast<uint64_t>(to);
  return 1;
}

int64_t MemoryTell(CodecIo* io) {
  return static_cast<int64_t>(static_cast<MemorySource*>(io->source)->position);
}

// File source: the end of the file is a successful read of 0 bytes.
int FileRead(CodecIo* io, void* buffer, size_t count, size_t* delivered) {
  int fd = static_cast<FileSource*>(io->source)->fd;
  auto* p = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  // read may return fewer bytes than asked before the end of the file, so it is repeated until
  // count is met or it returns 0. A call interrupted by a signal is simply tried again.
  while (done < count) {
    ssize_t n = ::read(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *delivered = done;
      return 0;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  *delivered = done;
  return 1;
}

// Like the memory source, a file refuses a position past its end, so a header that points
// beyond the data fails the same way from a file as from memory.
int FileSeek(CodecIo* io, int64_t offset, int origin) {
  if (origin < kSeekSet || origin > kSeekEnd) return 0;
  const int fd = static_cast<FileSource*>(io->source)->fd;
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;
  const int64_t from = origin == kSeekSet   ? 0
                       : origin == kSeekCur ? ::lseek(fd, 0, SEEK_CUR)
                                            : st.st_size;
  // lseek gives -1 on a descriptor that cannot seek, such as a pipe, and that ends here.
  if (from < 0 || (offset > 0 && from > INT64_MAX - offset)) return 0;
  const int64_t to = from + offset;
  if (to < 0 || to > st.st_size) return 0;
  return ::lseek(fd, to, SEEK_SET) >= 0;
}

int64_t FileTell(CodecIo* io) {
  return ::lseek(static_cast<FileSource*>(io->source)->fd, 0, SEEK_CUR);
}

// Save sink: writers only append.
int SinkWrite(CodecIo* io, const void* buffer, size_t count) {
  return static_cast<AtomicFileWriter*>(io->source)->Write(buffer, count);
}
int SinkSeek(CodecIo*, int64_t, int) {
  return 0;
}
int64_t SinkTell(CodecIo*) {
  return -1;
}

uint32_t ServiceGetPixel(const Image* image, int32_t x, int32_t y) {
  return GetPixel(image, x, y);
}

}  // namespace

// Call this before a Use function: it resets source, which would cut installed stream calls off
// from their record. It does not touch Read, Seek, Tell and Write.
void FillCodecServices(CodecIo* io) {
  io->CreateImage = CreateImage;
  io->SetColourCount = SetColourCount;
  io->MakeGrayPalette = MakeGrayPalette;
  io->max_pixels = PixelCap();
  io->AllocAlpha = AllocAlpha;
  io->GetPixel = ServiceGetPixel;
  io->SetPixelRgb = SetPixelRgb;
  io->GetIndex = GetIndex;
  io->SetIndex = SetIndex;
  io->GetRow = GetRow;
  io->GetColumn = GetColumn;
  io->GetRowIndices = GetRowIndices;
  io->GetColumnIndices = GetColumnIndices;
  io->SetRow = SetRow;
  io->SetColumn = SetColumn;
  io->ReduceColours = ReduceColours;
  io->InitImage = InitImage;
  io->FreeImage = FreeImage;
  io->MoveImage = MoveImage;
  io->CopyImage = CopyImage;
  io->Progress = NoProgress;
  io->GetFrame = GetFrame;
  std::memset(io->settings, 0, sizeof(io->settings));
  ClearPrivateWords(io);
  std::memset(io->scratch, 0, sizeof(io->scratch));
  io->source = nullptr;
  io->progress_context = nullptr;
}

bool MapSource(CodecIo* io, const void** data, uint64_t* size) {
  // The installed Read function tells which type source points to, so this test must come before
  // the cast.
  if (io->Read == MemoryRead) {
    const auto* m = static_cast<const MemorySource*>(io->source);
    *data = m->data;
    *size = m->size;
    return m->data != nullptr;
  }
  if (io->Read != FileRead) return false;
  const int fd = static_cast<FileSource*>(io->source)->fd;
  struct stat st;
  // An empty file is refused because mmap rejects a length of 0.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) return false;
  *data = p;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

// Call it while the same source is still installed, since Read decides whether there is a mapping
// to release. A memory source's block stays with its owner.
void UnmapSource(CodecIo* io, const void* data, uint64_t size) {
  if (io->Read == FileRead && data) munmap(const_cast<void*>(data), static_cast<size_t>(size));
}

void UseMemorySource(CodecIo* io, MemorySource* source) {
  io->Read = MemoryRead;
  io->Seek = MemorySeek;
  io->Tell = MemoryTell;
  io->Write = nullptr;
  io->source = source;
}

void UseFileSource(CodecIo* io, FileSource* source) {
  io->Read = FileRead;
  io->Seek = FileSeek;
  io->Tell = FileTell;
  io->Write = nullptr;
  io->source = source;
}

void UseWriterSink(CodecIo* io, AtomicFileWriter* writer) {
  io->Read = nullptr;
  io->Seek = SinkSeek;
  io->Tell = SinkTell;
  io->Write = SinkWrite;
  io->source = writer;
}

StreamReader::StreamReader(CodecIo* io) : io_(io) {
  int64_t at = io->Tell ? io->Tell(io) : 0;
  // A source that cannot tell its position reports -1; counting then starts at 0.
  base_ = at > 0 ? at : 0;
  // Without a Read slot the reader starts at its end, so Fill never calls a null pointer.
  if (!io->Read) eof_ = true;
}

// Call only when the buffer is used up: whatever it still holds is dropped. Advancing base_ by
// end_ first keeps tell() right, even when the read then fails. A failed read and a successful one
// of 0 bytes both count as the end, which evens out the memory and file sources.
bool StreamReader::Fill() {
  base_ += static_cast<int64_t>(end_);
  pos_ = end_ = 0;
  if (eof_) return false;
  size_t got = 0;
  if (!io_->Read(io_, buffer_, sizeof(buffer_), &got) || got == 0) {
    eof_ = true;
    return false;
  }
  // Bounds end_ by the buffer even if a Read function reports more than it was asked for.
  end_ = std::min(got, sizeof(buffer_));
  return true;
}

uint8_t StreamReader::SlowU8() {
  if (!Fill()) {
    bad_ = true;
    return 0;
  }
  return buffer_[pos_++];
}

uint16_t StreamReader::get_le16() {
  uint8_t b[2];
  // read_n zeroes what is missing, so b is always set. If only the byte 0x12 is left, the result
  // is 0x0012 here and 0x1200 in get_be16, with bad() set in both.
  read_n(b, 2);
  return Le16(b);
}

uint16_t StreamReader::get_be16() {
  uint8_t b[2];
  read_n(b, 2);
  return Be16(b);
}

uint32_t StreamReader::get_le32() {
  uint8_t b[4];
  read_n(b, 4);
  return Le32(b);
}

uint32_t StreamReader::get_be32() {
  uint8_t b[4];
  read_n(b, 4);
  return Be32(b);
}

size_t StreamReader::read_n(void* dst, size_t n) {
  auto* out = static_cast<uint8_t*>(dst);
  size_t done = 0;
  while (done < n) {
    if (pos_ < end_) {
      size_t take = std::min(n - done, end_ - pos_);
      std::memcpy(out + done, buffer_ + pos_, take);
      pos_ += take;
      done += take;
      continue;
    }
    if (eof_) break;
    // The buffer is empty at this point. For 20000 bytes with 100 buffered, the 100 are copied
    // first and the other 19900 skip the buffer, being at least its 16384; a smaller remainder
    // goes through Fill.
    if (n - done >= sizeof(buffer_)) {
      // Large reads go straight into the destination.
      base_ += static_cast<int64_t>(end_);
      pos_ = end_ = 0;
      size_t got = 0;
      if (!io_->Read(io_, out + done, n - done, &got) || got == 0) {
        eof_ = true;
        break;
      }
      got = std::min(got, n - done);
      base_ += static_cast<int64_t>(got);
      done += got;
      continue;
    }
    if (!Fill()) break;
  }
  if (done < n) {
    std::memset(out + done, 0, n - done);
    bad_ = true;
  }
  return done;
}

bool StreamReader::skip(uint64_t n) {
  if (n <= buffered()) {
    pos_ += static_cast<size_t>(n);
    return true;
  }
  // Tested before adding, so that tell() + n cannot overflow int64_t.
  if (n > static_cast<uint64_t>(INT64_MAX - tell())) {
    bad_ = true;
    return false;
  }
  return seek(tell() + static_cast<int64_t>(n));
}

bool StreamReader::seek(int64_t offset) {
  // The end of the buffered range counts as inside: pos_ then equals end_ and the next read
  // refills. Moves within the buffer leave the source alone.
  if (offset >= base_ && offset <= base_ + static_cast<int64_t>(end_)) {
    pos_ = static_cast<size_t>(offset - base_);
    return true;
  }
  // On failure the cursor stays where it was and only bad_ changes.
  if (offset < 0 || !io_->Seek || !io_->Seek(io_, offset, kSeekSet)) {
    bad_ = true;
    return false;
  }
  base_ = offset;
  pos_ = end_ = 0;
  // Clears an end met earlier, so reading can resume after moving back. bad_ is kept until
  // clear_bad().
  eof_ = !io_->Read;
  return true;
}

}  // namespace glanc
