// Buffered reading of text files by lines and key=value pairs (files written as a whole are
// in base/atomic_file.h).
#pragma once

#include "base/atomic_file.h"  // the writing half

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glanc {

// Reads lines ended by CR LF, a lone CR or a lone LF. A line longer than the buffer is
// returned in buffer-sized pieces. A read failure counts as the end of the file.
class TextFileReader {
 public:
  explicit TextFileReader(size_t capacity = 4096);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  bool Open(const std::string& path);
  // Reads from an already open descriptor, which the reader then owns.
  void Adopt(int fd);
  void Close();

  // The next line without its line end, valid until the next call; none at the end.
  std::optional<std::string_view> ReadLine();
  // Key and value of the next line that holds '=' (split at the first one); none at the end.
  std::optional<std::pair<std::string_view, std::string_view>> ReadPair();

 private:
  bool Refill();

  int fd_ = -1;
  std::vector<char> buffer_;
  size_t start_ = 0;  // first unread byte
  size_t end_ = 0;    // one past the last unread byte
  bool eof_ = false;
};

}  // namespace glanc
