// Truncated and corrupted archives of every kind: whatever the damage, opening, listing
// and reading every member end with a result, never a fault (the sanitizers watch).
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include "archive/archive_reader.h"
#include "archive/member_path.h"
#include "archive_test_util.h"

namespace glanc {
namespace {

using namespace test;

// Offers the same block on every call, so member data is overwritten and never piles up. The room
// must match the size of the block that Exercise allocates, or writes would run past it.
uint8_t* DropSpace(void* context, size_t* room) {
  *room = 4096;
  return static_cast<uint8_t*>(context);
}
bool DropTake(void*, size_t) {
  return true;
}
// Nothing has been kept, so there is nothing to throw away before a member starts over.
bool DropRestart(void*) {
  return true;
}

// Opens bytes as whatever they are detected as, and reads everything listed.
void Exercise(const std::string& bytes) {
  // The archive lives in memory, which keeps thousands of damaged copies off the disk and still
  // gives the reader a real descriptor.
  int fd = memfd_create("damage", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  const ArchiveFormat* format = FormatForKind(DetectArchiveKind(fd));
  // Damage to the signature can leave no format to try. That is a valid result, and the descriptor
  // is still ours to close.
  if (!format) {
    close(fd);
    return;
  }
  std::unique_ptr<ArchiveReader> reader;
  // The descriptor is handed over with this call: nothing below closes it, whether opening works
  // or not.
  if (OpenArchiveAs(*format, fd, "damaged", &reader) != ArchiveError::None) return;
  std::vector<uint8_t> block(4096);
  MemberSink sink{block.data(), DropSpace, DropTake, DropRestart};
  int tries = 0;
  // Gives the right password once and then dismisses, so damage that makes the password look wrong
  // can't keep the prompt going. The count is reset for each member.
  PasswordPrompt prompt = [&](const ArchiveMember&, std::string& password) {
    if (tries++) return PasswordAnswer::Dismissed;
    password = "pw";
    return PasswordAnswer::Ok;
  };
  for (const ArchiveMember& m : reader->members) {
    // The result is ignored, as is that of StreamMember: an error is as good as success here, and
    // only a crash or a sanitizer report counts.
    IsSafeMemberPath(m.path);
    tries = 0;
    StreamMember(*reader, m, prompt, sink);
  }
  // Backwards too: the RAR and CAB rows start their walk again.
  for (auto it = reader->members.rbegin(); it != reader->members.rend(); ++it)
    StreamMember(*reader, *it, nullptr, sink);
}

// Pairs of a label for failure messages and the archive bytes. The TAR sample covers both ways of
// replacing a header: an 'L' entry supplies a 120-letter name where the next header holds 100, and
// an 'x' entry gives the last member the path p.txt and a size of 3 although its header says 0.
std::vector<std::pair<std::string, std::string>> Samples() {
  std::string text;
  for (int i = 0; i < 400; i++) text += "row " + std::to_string(i) + "\n";
  std::vector<std::pair<std::string, std::string>> out = {
      {"zip", BuildZip({{.name = "a.txt", .data = text, .deflate = true},
                        {.name = "b/", .data = ""},
                        {.name = "b/c.txt", .data = "stored"}})},
      {"zip encrypted",
       BuildZip({{.name = "e", .data = text, .deflate = true, .password = "pw"},
                 {.name = "s", .data = "x", .descriptor = true, .password = "pw"}})},
      {"tar", TarMember("././@LongLink", std::string(120, 'l') + '\0', 'L') +
                  TarMember(std::string(100, 'l'), text) +
                  TarMember("PaxHeader", PaxRecord("path", "p.txt") + PaxRecord("size", "3"), 'x') +
                  TarHeader("x", 0) + TarPad("pax") + TarEnd()},
  };
  for (const char* f : {"rar4_stored.rar", "rar5_stored.rar", "rar4_encrypted.rar",
                        "rar5_encrypted.rar", "rar4_volume.part1.rar", "cab_traversal.cab"})
    out.emplace_back(f, ReadFile(Fixture(f)));
  return out;
}

TEST(Damage, TruncatedArchivesNeverFault) {
  for (const auto& [what, bytes] : Samples()) {
    SCOPED_TRACE(what);
    // Small archives are cut at every length, starting with the empty file; larger ones at every
    // seventh byte to bound the running time.
    size_t step = bytes.size() > 2000 ? 7 : 1;
    for (size_t n = 0; n < bytes.size(); n += step) Exercise(bytes.substr(0, n));
  }
}

TEST(Damage, CorruptedBytesNeverFault) {
  for (const auto& [what, bytes] : Samples()) {
    SCOPED_TRACE(what);
    size_t step = bytes.size() > 2000 ? 5 : 1;
    for (size_t at = 0; at < bytes.size(); at += step) {
      // One byte is changed at a time: cleared, filled, or with its lowest bit flipped. Some
      // copies coincide, as a byte of 0x01 gives 0x00 twice.
      for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(bytes[at] ^ 0x01)}) {
        std::string damaged = bytes;
        damaged[at] = char(value);
        Exercise(damaged);
      }
    }
  }
}

}  // namespace
}  // namespace glanc
