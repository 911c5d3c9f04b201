// The TAR reader on arbitrary bytes: open, list, and read every member to its end, into a
// sink that drops the bytes, so declared sizes cost no memory.
// Seeds in corpus/tar/ come from GNU tar and bsdtar: ustar with a prefix, GNU long names,
// pax headers with path, size and time, links, folders and a base-256 size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "archive/archive_reader.h"
#include "archive/member_path.h"
#include "archive/tar_reader.h"

namespace {

uint8_t g_block[65536];

uint8_t* Space(void*, size_t* room) {
  *room = sizeof g_block;
  return g_block;
}
bool Take(void*, size_t) {
  return true;
}
bool Restart(void*) {
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int fd = memfd_create("tar-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != ssize_t(size)) {
    close(fd);
    return 0;
  }
  std::unique_ptr<glanc::ArchiveReader> reader;
  if (glanc::OpenArchiveAs(glanc::kTarFormat, fd, "fuzz.tar", &reader) != glanc::ArchiveError::None)
    return 0;
  glanc::MemberSink sink{nullptr, Space, Take, Restart};
  for (const glanc::ArchiveMember& m : reader->members) {
    glanc::IsSafeMemberPath(m.path);
    glanc::StreamMember(*reader, m, nullptr, sink);
  }
  return 0;
}
