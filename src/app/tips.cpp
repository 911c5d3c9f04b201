/*
 * Reads, checks and writes the tips file and steps through its tips. Parsing works from the end of
 * the bytes: the tag and the count sit last, they give the table's place, and the table gives the
 * starts of the texts. FormatTips writes the layout that ParseTips reads, and TakeNextTip keeps
 * its place in a counter owned by the caller.
 */
#include "app/tips.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/path.h"
#include "platform/paths.h"

namespace glanc {
namespace {

// The caller must make sure that four bytes exist from this position. The casts come before the
// shifts so that a high byte of 0x80 or more is not shifted into the sign of an int.
uint32_t WordAt(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::string> ParseTips(std::span<const uint8_t> bytes) {
  const uint64_t size = bytes.size();
  if (size < 8 || WordAt(bytes, size - 4) != kTipsTag) return {};
  const uint64_t count = WordAt(bytes, size - 8);
  // 8 + 4n <= size, in 64 bits so that a huge n cannot wrap.
  if (8 + 4 * count > size) return {};
  // Tips "ab" and "cde" make a file of 21 bytes: the table starts at 21 - 8 - 8 = 5, and the
  // distances 5 and 3 give the starts 0 and 2.
  const uint64_t table = size - 8 - 4 * count;
  std::vector<uint64_t> starts;
  starts.reserve(count);
  uint64_t previous = table;
  for (uint64_t i = 0; i < count; i++) {
    uint64_t distance = WordAt(bytes, static_cast<size_t>(table + 4 * i));
    if (distance > table) return {};              // before the first byte of the file
    // Equal distances pass and make an empty tip.
    if (i > 0 && distance > previous) return {};  // starts must not go back
    previous = distance;
    starts.push_back(table - distance);
  }
  std::vector<std::string> tips;
  tips.reserve(count);
  for (size_t i = 0; i < starts.size(); i++) {
    uint64_t end = i + 1 < starts.size() ? starts[i + 1] : table;
    tips.emplace_back(reinterpret_cast<const char*>(bytes.data()) + starts[i],
                      static_cast<size_t>(end - starts[i]));
  }
  return tips;
}

std::vector<std::string> OpenTips(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<uint8_t> bytes;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<uint64_t>(st.st_size) <= kMaxTipsFileSize;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (ok && done < bytes.size()) {
      ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      // Zero means the file became shorter after fstat; a partial text is given up just like a
      // read error.
      if (n <= 0)
        ok = false;
      else
        done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return ok ? ParseTips(bytes) : std::vector<std::string>{};
}

std::string TipsFilePath() {
  auto data = ProgramDataFolder();
  return data ? JoinPath(*data, "glanc.tip") : std::string();
}

std::vector<uint8_t> FormatTips(const std::vector<std::string>& tips) {
  std::vector<uint8_t> out;
  for (const std::string& tip : tips) out.insert(out.end(), tip.begin(), tip.end());
  const uint64_t table = out.size();
  uint64_t start = 0;
  for (const std::string& tip : tips) {
    PutWord(out, static_cast<uint32_t>(table - start));
    start += tip.size();
  }
  PutWord(out, static_cast<uint32_t>(tips.size()));
  PutWord(out, kTipsTag);
  return out;
}

std::optional<std::string> TakeNextTip(const std::vector<std::string>& tips, int16_t& nextTip) {
  if (tips.empty()) return std::nullopt;
  size_t index =
      nextTip >= 0 && static_cast<size_t>(nextTip) < tips.size() ? static_cast<size_t>(nextTip) : 0;
  // This may name a number past the last tip, which the range test of the next call turns into the
  // first: with three tips, 2 gives the third and leaves 3. Going back to 0 at INT16_MAX keeps the
  // value from overflowing.
  nextTip = static_cast<int16_t>(index + 1 < static_cast<size_t>(INT16_MAX) ? index + 1 : 0);
  return tips[index];
}

}  // namespace glanc
