#include "tools/duplicate_compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace glanc {
namespace {

// Every member of a run is first told apart by its first and last kEdge bytes, which
// separates most files of equal size without reading them whole; only members that still
// agree have their middles compared, in blocks of kBlock. A first member's middle of up to
// kCachedMiddle is read once and kept while the others are compared with it.
constexpr size_t kEdge = 4096;
constexpr size_t kBlock = size_t(256) << 10;
constexpr uint64_t kCachedMiddle = uint64_t(16) << 20;

using Group = std::vector<size_t>;  // candidate indices, ascending

class ReadFile {
 public:
  // Open when path is still a regular file of size bytes.
  ReadFile(const std::string& path, uint64_t size) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st;
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
                     static_cast<uint64_t>(st.st_size) != size)) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~ReadFile() {
    if (fd_ >= 0) close(fd_);
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  void Sequential(uint64_t from, uint64_t length) const {
    posix_fadvise(fd_, static_cast<off_t>(from), static_cast<off_t>(length), POSIX_FADV_SEQUENTIAL);
  }
  // Reads exactly n bytes at offset; false on an error or an early end.
  bool Read(uint8_t* to, size_t n, uint64_t offset) const {
    while (n > 0) {
      ssize_t got = pread(fd_, to, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      to += got;
      n -= static_cast<size_t>(got);
      offset += static_cast<uint64_t>(got);
    }
    return true;
  }

 private:
  int fd_ = -1;
};

// The parts of a file of one size that the two passes read.
struct Span {
  uint64_t head;          // bytes at the start
  uint64_t tail;          // bytes at the end, after the head
  uint64_t middleLength;  // between them
  explicit Span(uint64_t size)
      : head(std::min<uint64_t>(kEdge, size)),
        tail(std::min<uint64_t>(kEdge, size - head)),
        middleLength(size - head - tail) {}
};

enum class Verdict { kSame, kDifferent, kFirstUnreadable, kSecondUnreadable };

class RunComparer {
 public:
  RunComparer(const std::vector<DuplicateFile>& files, std::stop_token stop,
              std::atomic<uint64_t>* dealt)
      : files_(files), stop_(stop), dealt_(dealt), block_(kBlock), other_(kBlock) {}

  // The groups of one run of equal-size candidates (indices ascending); none when stopped.
  std::optional<std::vector<Group>> Groups(std::span<const size_t> run) {
    const uint64_t size = files_[run.front()].size;
    const Span span(size);
    std::optional<std::vector<Group>> agreeing = ByEdges(run, size, span);
    if (!agreeing) return std::nullopt;
    std::vector<Group> groups;
    for (Group& members : *agreeing) {
      if (span.middleLength == 0) {
        Deal(members.size());
        groups.push_back(std::move(members));
        continue;
      }
      if (!ByMiddles(std::move(members), size, span, groups)) return std::nullopt;
    }
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.front() < b.front(); });
    return groups;
  }

 private:
  void Deal(uint64_t n) {
    if (dealt_) dealt_->fetch_add(n, std::memory_order_relaxed);
  }

  // Members whose first and last bytes agree, in classes of two or more; the rest are dealt
  // with at once.
  std::optional<std::vector<Group>> ByEdges(std::span<const size_t> run, uint64_t size,
                                            const Span& span) {
    const size_t edgeBytes = static_cast<size_t>(span.head + span.tail);
    std::vector<uint8_t> edges(run.size() * edgeBytes);
    std::vector<size_t> readable;  // positions in run
    for (size_t i = 0; i < run.size(); i++) {
      if (stop_.stop_requested()) return std::nullopt;
      ReadFile file(files_[run[i]].path, size);
      uint8_t* at = edges.data() + i * edgeBytes;
      if (file.ok() && file.Read(at, static_cast<size_t>(span.head), 0) &&
          file.Read(at + span.head, static_cast<size_t>(span.tail), size - span.tail))
        readable.push_back(i);
      else
        Deal(1);  // equal to nothing
    }
    auto bytes = [&](size_t i) { return edges.data() + i * edgeBytes; };
    std::stable_sort(readable.begin(), readable.end(), [&](size_t a, size_t b) {
      return std::memcmp(bytes(a), bytes(b), edgeBytes) < 0;
    });
    std::vector<Group> classes;
    for (size_t i = 0; i < readable.size();) {
      size_t end = i + 1;
      while (end < readable.size() &&
             std::memcmp(bytes(readable[i]), bytes(readable[end]), edgeBytes) == 0)
        end++;
      if (end - i < 2) {
        Deal(1);
      } else {
        Group members;
        for (size_t k = i; k < end; k++) members.push_back(run[readable[k]]);
        std::sort(members.begin(), members.end());
        classes.push_back(std::move(members));
      }
      i = end;
    }
    return classes;
  }

  // Splits members that agree at their edges by their middles: the first one still in play
  // is compared with every other; the equal ones form a group, the rest go round again.
  bool ByMiddles(Group members, uint64_t size, const Span& span, std::vector<Group>& groups) {
    while (members.size() >= 2) {
      const size_t first = members.front();
      std::vector<uint8_t> cached;
      bool firstReadable = true;
      if (span.middleLength <= kCachedMiddle) {
        ReadFile file(files_[first].path, size);
        cached.resize(static_cast<size_t>(span.middleLength));
        firstReadable = file.ok() && ReadMiddle(file, cached.data(), span);
      }
      Group equal{first}, rest;
      size_t k = 1;
      for (; firstReadable && k < members.size(); k++) {
        if (stop_.stop_requested()) return false;
        Verdict v = cached.empty() ? Compare(first, members[k], size, span)
                                   : CompareWith(cached, members[k], size, span);
        if (v == Verdict::kSame) equal.push_back(members[k]);
        if (v == Verdict::kDifferent) rest.push_back(members[k]);
        if (v == Verdict::kSecondUnreadable) Deal(1);
        if (v == Verdict::kFirstUnreadable) firstReadable = false;
      }
      if (!firstReadable) {
        // The first member cannot be read to its end: it is equal to nothing, and every
        // other is judged again without it.
        Deal(1);
        Group again(equal.begin() + 1, equal.end());
        again.insert(again.end(), rest.begin(), rest.end());
        again.insert(again.end(), members.begin() + static_cast<std::ptrdiff_t>(k), members.end());
        std::sort(again.begin(), again.end());
        members = std::move(again);
        continue;
      }
      Deal(equal.size());
      if (equal.size() >= 2) groups.push_back(std::move(equal));
      members = std::move(rest);
    }
    Deal(members.size());
    return true;
  }

  bool ReadMiddle(const ReadFile& file, uint8_t* to, const Span& span) {
    file.Sequential(span.head, span.middleLength);
    for (uint64_t done = 0; done < span.middleLength;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, span.middleLength - done));
      if (!file.Read(to + done, n, span.head + done)) return false;
      done += n;
    }
    return true;
  }

  Verdict CompareWith(const std::vector<uint8_t>& firstMiddle, size_t second, uint64_t size,
                      const Span& span) {
    ReadFile file(files_[second].path, size);
    if (!file.ok()) return Verdict::kSecondUnreadable;
    file.Sequential(span.head, span.middleLength);
    for (uint64_t done = 0; done < span.middleLength;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, span.middleLength - done));
      if (!file.Read(block_.data(), n, span.head + done)) return Verdict::kSecondUnreadable;
      if (std::memcmp(block_.data(), firstMiddle.data() + done, n) != 0) return Verdict::kDifferent;
      done += n;
    }
    return Verdict::kSame;
  }

  Verdict Compare(size_t first, size_t second, uint64_t size, const Span& span) {
    ReadFile a(files_[first].path, size);
    if (!a.ok()) return Verdict::kFirstUnreadable;
    ReadFile b(files_[second].path, size);
    if (!b.ok()) return Verdict::kSecondUnreadable;
    a.Sequential(span.head, span.middleLength);
    b.Sequential(span.head, span.middleLength);
    for (uint64_t done = 0; done < span.middleLength;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, span.middleLength - done));
      if (!a.Read(block_.data(), n, span.head + done)) return Verdict::kFirstUnreadable;
      if (!b.Read(other_.data(), n, span.head + done)) return Verdict::kSecondUnreadable;
      if (std::memcmp(block_.data(), other_.data(), n) != 0) return Verdict::kDifferent;
      done += n;
    }
    return Verdict::kSame;
  }

  const std::vector<DuplicateFile>& files_;
  std::stop_token stop_;
  std::atomic<uint64_t>* dealt_;
  std::vector<uint8_t> block_, other_;
};

// Runs are compared by any thread but handed on strictly in order: a finished run waits
// until every earlier one is done.
class RunsInOrder {
 public:
  RunsInOrder(std::vector<DuplicateFile>& files, const DuplicateCompare& compare,
              std::vector<DuplicateFile>& results, size_t runCount)
      : files_(files), compare_(compare), results_(results), done_(runCount) {}

  void Finished(size_t run, std::vector<Group> groups) {
    std::lock_guard lock(mutex_);
    done_[run] = std::move(groups);
    while (next_ < done_.size() && done_[next_]) {
      std::vector<DuplicateFile> found;
      for (const Group& group : *done_[next_]) {
        ++group_;
        for (size_t i : group) {
          files_[i].group = group_;
          found.push_back(std::move(files_[i]));
        }
      }
      done_[next_].reset();
      next_++;
      if (found.empty()) continue;
      results_.insert(results_.end(), found.begin(), found.end());
      if (compare_.found) compare_.found(std::move(found));
    }
  }

 private:
  std::vector<DuplicateFile>& files_;
  const DuplicateCompare& compare_;
  std::vector<DuplicateFile>& results_;
  std::vector<std::optional<std::vector<Group>>> done_;
  size_t next_ = 0;
  uint32_t group_ = 0;
  std::mutex mutex_;
};

}  // namespace

bool FindDuplicates(std::vector<DuplicateFile> candidates, const DuplicateCompare& compare,
                    std::stop_token stop, std::vector<DuplicateFile>& results) {
  // A stable order by size, so members of a run stay in the order they were collected.
  std::vector<size_t> order(candidates.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return candidates[a].size < candidates[b].size; });
  std::vector<std::span<const size_t>> runs;
  for (size_t i = 0; i < order.size();) {
    size_t end = i + 1;
    while (end < order.size() && candidates[order[end]].size == candidates[order[i]].size) end++;
    if (end - i >= 2) runs.push_back(std::span<const size_t>(order).subspan(i, end - i));
    i = end;
  }

  RunsInOrder sink(candidates, compare, results, runs.size());
  std::atomic<size_t> nextRun{0};
  std::atomic<bool> stopped{false};
  auto work = [&] {
    RunComparer comparer(candidates, stop, compare.dealt);
    for (size_t r; (r = nextRun.fetch_add(1)) < runs.size();) {
      std::optional<std::vector<Group>> groups = comparer.Groups(runs[r]);
      if (!groups || stop.stop_requested()) {
        stopped = true;
        return;
      }
      sink.Finished(r, std::move(*groups));
    }
  };
  const unsigned threads = std::clamp<unsigned>(compare.threads, 1, 64);
  if (threads == 1 || runs.size() < 2) {
    work();
  } else {
    std::vector<std::jthread> pool;
    for (unsigned t = 0; t < std::min<size_t>(threads, runs.size()); t++) pool.emplace_back(work);
  }
  return !stopped;
}

}  // namespace glanc
