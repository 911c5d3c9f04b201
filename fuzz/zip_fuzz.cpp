// The ZIP reader on arbitrary bytes: open, list, and read every member to its end, with one
// password try: even members into a sink that drops the bytes, odd ones into memory the way
// the viewer and glanc list --read do, which must grow with the bytes inflated and never
// with the declared size.
// Seeds in corpus/zip/ come from zip(1) and from the test builders: stored, deflated,
// encrypted, streamed (bit 3, ZIP64 markers), a self-extractor stub and a long comment.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/archive_reader.h"
#include "archive/member_path.h"
#include "archive/zip_reader.h"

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
  int fd = memfd_create("zip-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != ssize_t(size)) {
    close(fd);
    return 0;
  }
  std::unique_ptr<glanc::ArchiveReader> reader;
  if (glanc::OpenArchiveAs(glanc::kZipFormat, fd, "fuzz.zip", &reader) != glanc::ArchiveError::None)
    return 0;
  int tries = 0;
  glanc::PasswordPrompt prompt = [&](const glanc::ArchiveMember&, std::string& password) {
    if (tries++ > 0) return glanc::PasswordAnswer::Dismissed;
    password = "password";
    return glanc::PasswordAnswer::Ok;
  };
  glanc::MemberSink sink{nullptr, Space, Take, Restart};
  std::vector<uint8_t> block;
  for (const glanc::ArchiveMember& m : reader->members) {
    glanc::IsSafeMemberPath(m.path);
    tries = 0;
    if (m.index % 2)
      glanc::ReadMember(*reader, m.index, &block, prompt);
    else
      glanc::StreamMember(*reader, m, prompt, sink);
  }
  return 0;
}
