// Output gathered in memory and handed to a sink in pieces of about kChunk, so a writer of
// many small values makes few large writes. Once a write fails nothing more is written and
// failed() stays true; the writer checks Flush's result at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace glanc {

class WriteBuffer {
 public:
  // Writes all n bytes of data to sink, or returns false.
  using SinkFn = bool (*)(void* sink, const void* data, size_t n);
  static constexpr size_t kChunk = size_t(64) << 10;

  WriteBuffer(SinkFn write, void* sink) : write_(write), sink_(sink) {
    bytes_.reserve(kChunk + 1024);
  }
  WriteBuffer(const WriteBuffer&) = delete;
  WriteBuffer& operator=(const WriteBuffer&) = delete;

  void Put(uint8_t v) {
    bytes_.push_back(v);
    if (bytes_.size() >= kChunk) Flush();
  }
  void Put(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
    if (bytes_.size() >= kChunk) Flush();
  }
  // A block of a chunk or more goes to the sink as it is, after what is gathered.
  void PutLarge(const void* data, size_t n) {
    if (n < kChunk) return Put(data, n);
    if (Flush() && !write_(sink_, data, n)) failed_ = true;
  }
  void Text(std::string_view s) { Put(s.data(), s.size()); }
  // Room for n more bytes, to be filled in place before the next call (saves a copy of whole
  // rows, and takes the fixed-width stores of base/byte_order.h).
  uint8_t* Extend(size_t n) {
    const size_t at = bytes_.size();
    bytes_.resize(at + n);
    return bytes_.data() + at;
  }
  // Gives back the last n bytes of an Extend that were not filled.
  void Trim(size_t n) { bytes_.resize(bytes_.size() - n); }
  // Hands the gathered bytes on once a piece is full; after Extend.
  void FlushWhenFull() {
    if (bytes_.size() >= kChunk) Flush();
  }
  size_t gathered() const { return bytes_.size(); }
  // Writes what is gathered; false when this or an earlier write failed.
  bool Flush() {
    if (!failed_ && !bytes_.empty() && !write_(sink_, bytes_.data(), bytes_.size())) failed_ = true;
    bytes_.clear();
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  SinkFn write_;
  void* sink_;
  std::vector<uint8_t> bytes_;
  bool failed_ = false;
};

// The sink for a stdio stream (sink is its FILE*).
inline bool WriteToFile(void* sink, const void* data, size_t n) {
  return std::fwrite(data, 1, n, static_cast<FILE*>(sink)) == n;
}

}  // namespace glanc
