// What the save path costs: AtomicFileWriter writing a new name (a file without a name, linked
// in unsynced), replacing a file (synced, then put in its place) and updating a hard-linked
// file in place (written elsewhere and synced first), beside the two ways by hand: a plain
// truncate-and-write, and the usual temporary file + fsync + rename. Each for a small and a
// large picture's bytes, in a folder on the disk (BENCH_DISK_DIR, default /var/tmp) and on
// tmpfs (/dev/shm), where the syncs cost nothing and the rest shows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/atomic_file.h"

namespace {

using namespace glanc;
namespace fs = std::filesystem;

enum Way : int64_t { kPlainWrite, kTempFsyncRename, kWriterNew, kWriterReplace, kWriterInPlace };
const char* const kWayNames[] = {"plain write", "temp+fsync+rename", "writer: new name",
                                 "writer: replace", "writer: in place (2 links)"};

std::string FolderFor(int64_t onDisk) {
  const char* disk = std::getenv("BENCH_DISK_DIR");
  std::string root = onDisk ? (disk && *disk ? disk : "/var/tmp") : "/dev/shm";
  std::string folder = root + "/glanc-save-bench." + std::to_string(::getpid());
  fs::create_directories(folder);
  return folder;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool PlainWrite(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes);
  return ::close(fd) == 0 && ok;
}

bool TempFsyncRename(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok && ::rename(temp.c_str(), path.c_str()) == 0;
}

bool WriterSave(const std::string& path, const std::string& bytes) {
  AtomicFileWriter writer;
  return writer.Open(path) && writer.Write(bytes) && writer.Commit();
}

void BM_Save(benchmark::State& state) {
  const auto way = static_cast<Way>(state.range(0));
  const std::string bytes(size_t(state.range(1)) << 10, 'p');
  const std::string folder = FolderFor(state.range(2));
  const std::string path = folder + "/picture.png";
  if (way != kWriterNew) PlainWrite(path, bytes);
  if (way == kWriterInPlace) fs::create_hard_link(path, folder + "/second-name.png");
  for (auto _ : state) {
    if (way == kWriterNew) {
      state.PauseTiming();
      ::unlink(path.c_str());
      state.ResumeTiming();
    }
    bool ok = false;
    switch (way) {
      case kPlainWrite:
        ok = PlainWrite(path, bytes);
        break;
      case kTempFsyncRename:
        ok = TempFsyncRename(path, bytes);
        break;
      default:
        ok = WriterSave(path, bytes);
        break;
    }
    if (!ok) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  state.SetLabel(kWayNames[way]);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  fs::remove_all(folder);
}

void Ways(benchmark::internal::Benchmark* b) {
  for (int64_t disk : {1, 0})
    for (int64_t kib : {64, 8192})
      for (int64_t way = kPlainWrite; way <= kWriterInPlace; way++) b->Args({way, kib, disk});
}

BENCHMARK(BM_Save)
    ->ArgNames({"way", "KiB", "disk"})
    ->Apply(Ways)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
