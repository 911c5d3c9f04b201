// Whole files as strings, for tests that write a fixture and read back what the code wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace glanc::test {

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes; "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace glanc::test
