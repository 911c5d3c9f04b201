// Opening a large archive as a level of the picture list: listing through the handler row,
// arranging the members into folders (or not) and sorting, then closing. And one member made
// available to a decoder, from memory against through the level's folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive_handler.h"
#include "archive/archive_level.h"
#include "archive/workspace.h"
#include "browse/list_entry.h"
#include "browse/picture_list.h"
#include "settings/options.h"

namespace {

using namespace glanc;
namespace fs = std::filesystem;

// Appends the low 16 bits of v, low byte first; higher bits are dropped. Le32 builds on it by
// writing the low half before the high half, so 0x04034B50 comes out as the bytes 50 4B 03 04, the
// order ZIP needs.
void Le16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

// A stored ZIP of the members.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string body, central;
  for (const auto& [name, data] : members) {
    uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    // Taken before the local header is appended, so it is where this member's header starts. The
    // central entry below repeats it, and a reader finds the member through that value.
    uint32_t offset = uint32_t(body.size());
    Le32(body, 0x04034B50);
    Le16(body, 20);
    Le16(body, 0);
    Le16(body, 0);
    Le32(body, 0x2E215A00);
    Le32(body, crc);
    // The size goes in twice, as compressed and as uncompressed length. The two are equal because
    // the method field above is 0, stored.
    Le32(body, uint32_t(data.size()));
    Le32(body, uint32_t(data.size()));
    Le16(body, uint16_t(name.size()));
    Le16(body, 0);
    body += name + data;
    Le32(central, 0x02014B50);
    Le16(central, 20);
    Le16(central, 20);
    Le16(central, 0);
    Le16(central, 0);
    Le32(central, 0x2E215A00);
    Le32(central, crc);
    Le32(central, uint32_t(data.size()));
    Le32(central, uint32_t(data.size()));
    Le16(central, uint16_t(name.size()));
    // Extra length, comment length, disk number and internal attributes, all zero. The 32-bit
    // external attributes follow, then the offset of the local header.
    for (int i = 0; i < 4; i++) Le16(central, 0);
    Le32(central, 0);
    Le32(central, offset);
    central += name;
  }
  std::string end;
  Le32(end, 0x06054B50);
  Le16(end, 0);
  Le16(end, 0);
  // The member count has only 16 bits here. The 10,400 members of big.zip fit, but more than
  // 65,535 would wrap.
  Le16(end, uint16_t(members.size()));
  Le16(end, uint16_t(members.size()));
  Le32(end, uint32_t(central.size()));
  // The body's size serves as the central directory's offset because the return below puts the
  // directory straight after the body.
  Le32(end, uint32_t(body.size()));
  Le16(end, 0);
  return body + central + end;
}

struct Setting {
  fs::path folder;
  Setting() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/glanc-level-bench-XXXXXX";
    folder = mkdtemp(pattern);
    // Set before CreateOptions and before any archive is opened, so code that reads TMPDIR from
    // then on lands inside the folder the destructor removes.
    setenv("TMPDIR", folder.c_str(), 1);
    CreateOptions();
    // 20 chapters of 20 sections of 25 pages, and an archive in every section.
    std::vector<std::pair<std::string, std::string>> members;
    // 20 x 20 sections of 25 pages and one archive give 10,400 members, the number
    // BM_OpenLargeArchive reports as items. Change both together.
    for (int c = 0; c < 20; c++)
      for (int s = 0; s < 20; s++) {
        std::string dir = "chapter" + std::to_string(c) + "/section" + std::to_string(s) + "/";
        for (int p = 0; p < 25; p++)
          members.push_back({dir + "page" + std::to_string(p) + ".jpg", "x"});
        members.push_back({dir + "extra.zip", "x"});
      }
    Write("big.zip", StoredZip(members));
    // The member's name and its 1 MiB size are relied on by BM_MemberBytes, in the path it opens
    // and in its byte count.
    Write("one.zip", StoredZip({{"page.jpg", std::string(1 << 20, 'p')}}));
  }
  ~Setting() {
    // With an error code, remove_all reports a failed removal without throwing, which would end
    // the program if it left a destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream((folder / name).string(), std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size()));
  }
};

// The archives are built on the first call and shared by every later one; the folder goes when the
// static is destroyed at exit.
Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// Appends a row for the archive and selects it at once. The new row is the last container, hence
// the count minus one.
bool Enter(PictureList& list, const char* name) {
  list.folderPath = TheSetting().folder.string();
  list.root.containers.push_back(MakeContainerEntry(name, name, kArchiveContainer));
  return SelectRow(list, kFolderComboLevel, list.root.ContainerCount() - 1);
}

void BM_OpenLargeArchive(benchmark::State& state) {
  // Called for its side effect: the archives are written here, before the timed loop starts.
  Setting& setting = TheSetting();
  (void)setting;
  if (state.range(0))
    TheOptions().generalFlags |= kOptArchiveFolders;
  else
    TheOptions().generalFlags &= ~kOptArchiveFolders;
  PictureList& list = ThePictureList();
  // Static because the shared list keeps a pointer to it after this function returns.
  static WorkspaceLevels levels(TheWorkspace());
  list.archives = &levels;
  Sort(list, kSortByName, true);
  for (auto _ : state) {
    if (!Enter(list, "big.zip")) state.SkipWithError("cannot open");
    benchmark::DoNotOptimize(list.archiveLevel);
    // Inside the loop on purpose, so closing the level is part of the measured time.
    Clear(list);
  }
  state.SetItemsProcessed(state.iterations() * 10400);
}
BENCHMARK(BM_OpenLargeArchive)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 1 MiB member: read into memory, or written to the level's folder and read back.
void BM_MemberBytes(benchmark::State& state) {
  PictureList& list = ThePictureList();
  static WorkspaceLevels levels(TheWorkspace());
  list.archives = &levels;
  // Opened once outside the loop, so only access to the member is timed, not the listing.
  if (!Enter(list, "one.zip")) {
    state.SkipWithError("cannot open");
    return;
  }
  // Holding a reference keeps the handler and its state valid for the whole loop.
  std::shared_ptr<ArchiveLevel> level = TopArchiveLevel(TheWorkspace());
  std::vector<uint8_t> block(kMemoryMemberBytes);
  std::vector<char> back(1 << 20);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      size_t got = 0;
      level->handler->ReadMember(level->state, 0, block.data(), block.size(), &got, nullptr);
      benchmark::DoNotOptimize(got);
    } else {
      std::string folder;
      // This call, and the unlink at the end, are timed along with the extraction and the reading.
      EnsureTempFolder(TheWorkspace(), folder);
      level->handler->ExtractMember(level->state, 0, folder, nullptr);
      int fd = open((folder + "/page.jpg").c_str(), O_RDONLY);
      benchmark::DoNotOptimize(read(fd, back.data(), back.size()));
      close(fd);
      // Removing the file makes each pass create it anew instead of meeting the one from the pass
      // before.
      unlink((folder + "/page.jpg").c_str());
    }
  }
  state.SetBytesProcessed(state.iterations() * (1 << 20));
  // The local reference goes first, so that it cannot keep the level alive past Clear and
  // ReleaseWorkspace.
  level.reset();
  Clear(list);
  ReleaseWorkspace(TheWorkspace());
}
BENCHMARK(BM_MemberBytes)->ArgName("through_file")->Arg(0)->Arg(1);

}  // namespace
