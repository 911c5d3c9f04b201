#include "image/picture_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

// The abort flag may be written from another thread while the record keeps plain 32-bit fields,
// hence atomic_ref. Relaxed order is enough, as no other data is published through the flag.
void SetFlag(int32_t& flag, int32_t value) {
  std::atomic_ref<int32_t>(flag).store(value, std::memory_order_relaxed);
}

// Frame 0 was made by this load: the reset before each load clears its width, so a block
// left from the previous file does not count.
bool FrameZeroMade(const PictureInfo& info) {
  return info.frame_count > 0 && info.frames[0].dib && info.frames[0].width > 0;
}

// Everything a pipe or terminal gives until its end, growing with what actually arrives; false
// when it passes the block cap (errno EFBIG) or a read fails.
bool ReadStream(int fd, std::vector<uint8_t>* out) {
  out->clear();
  size_t used = 0;
  for (;;) {
    if (out->size() - used < 65536) {
      const size_t grown = std::max<size_t>(out->size() * 2, 65536);
      if (grown > kMaxBlockBytes) {
        errno = EFBIG;
        return false;
      }
      out->resize(grown);
    }
    ssize_t n = ::read(fd, out->data() + used, out->size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  out->resize(used);
  return true;
}

}  // namespace

PictureLoader::PictureLoader() {
  EnsureCodecTables();
  InitPictureInfo(&info);
  FillCodecServices(&io);
  EnterCodecUser(CodecUser::Loader);
}

PictureLoader::~PictureLoader() {
  // Close is called through a table row, so it must run while this loader still counts as a table
  // user.
  Release();
  LeaveCodecUser(CodecUser::Loader);
}

void PictureLoader::Release() {
  if (current && current->Close) current->Close(&io);
  current = nullptr;
  ClearPrivateWords(&io);
  FreePictureInfo(&info);
}

int PictureLoader::LoadFile(const std::string& path) {
  SetMessage(&info, "");
  // "-" is standard input, which stays open.
  const bool standard_input = path == "-";
  int fd = standard_input ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) errno = EISDIR;
    if (!standard_input) ::close(fd);
    return 0;
  }
  // Decoders seek: what comes through a pipe is read into memory first (within the block cap)
  // and decoded from there.
  if (!S_ISREG(st.st_mode) && ::lseek(fd, 0, SEEK_CUR) < 0) {
    std::vector<uint8_t> bytes;
    bool got = ReadStream(fd, &bytes);
    int why = errno;
    if (!standard_input) ::close(fd);
    if (!got) {
      errno = why;
      return 0;
    }
    int ok = LoadMemory(bytes.data(), bytes.size());
    memory = MemorySource{};
    return ok;
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  FileSource source{fd};
  UseFileSource(&io, &source);
  int ok = Detect();
  if (!standard_input) ::close(fd);
  io.source = nullptr;
  return ok;
}

int PictureLoader::LoadMemory(const void* data, size_t size) {
  memory.data = static_cast<const uint8_t*>(data);
  memory.size = size;
  memory.position = 0;
  UseMemorySource(&io, &memory);
  int ok = Detect();
  io.source = nullptr;
  return ok;
}

int PictureLoader::Select(const CodecEntry* decoder) {
  ResetPictureInfo(&info);
  // The kept decoder is not reopened and its private words survive, but info has already been
  // reset.
  if (decoder == current) return 1;
  if (current && current->Close) current->Close(&io);
  current = nullptr;
  ClearPrivateWords(&io);
  if (decoder->Open && !decoder->Open(&io)) return 0;
  current = decoder;
  return 1;
}

int PictureLoader::CallLoad(const CodecEntry* decoder) {
  io.max_pixels = PixelCap();  // the cap may have been lowered since the loader was made
  int ok = decoder->Load(&io, &info, reduced, reduced ? wanted_width : 0,
                         reduced ? wanted_height : 0, identify_only);
  if (decoder->AfterLoad) decoder->AfterLoad(&io);
  if (!ok) return 0;
  if (identify_only) {
    SetMessage(&info, decoder->short_name);
    return 1;
  }
  // A decoder that claims success must have made the picture.
  if (!FrameZeroMade(info)) {
    SetFlag(info.recognized, 1);
    return 0;
  }
  return 1;
}

int PictureLoader::Recognized() {
  if (HasMessage(&info)) return 0;
  if (FrameZeroMade(info)) {
    // A partly read picture is shown, marked so that nobody takes it for the whole file.
    info.damaged = 1;
    return 1;
  }
  return Fail(&info, "Cannot create bitmap!");
}

int PictureLoader::Detect() {
  SetFlag(info.abort, 0);
  SetFlag(info.recognized, 0);
  // Select changes current, so the first decoder is remembered here to be skipped in the loop.
  const CodecEntry* tried = current;
  if (current) {
    io.Seek(&io, 0, kSeekSet);
    if (Select(current)) {
      if (CallLoad(current)) return 1;
      if (AbortRequested(&info)) return 0;
      if (info.recognized) return Recognized();
    }
  }
  for (int i = 0; i < DecoderCount(); i++) {
    const CodecEntry* decoder = DecoderAt(i);
    if (decoder == tried) continue;
    io.Seek(&io, 0, kSeekSet);
    if (Select(decoder)) {
      if (CallLoad(decoder)) return 1;
      if (AbortRequested(&info)) return 0;
      if (info.recognized) return Recognized();
    } else if (AbortRequested(&info)) {
      return 0;
    }
  }
  // The last decoder tried may still be open; closing it keeps it from being first next time.
  if (current && current->Close) current->Close(&io);
  current = nullptr;
  ClearPrivateWords(&io);
  return Fail(&info, "Unrecognized format");
}

}  // namespace glanc
