// A private folder under the system's temporary folder for one test, removed with
// everything in it when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace glanc::test {

class TempFolder {
 public:
  // The folder is named glanc-<tag>-XXXXXX, so a folder a crashed test leaves behind says
  // which tests made it.
  explicit TempFolder(std::string_view tag = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // The path of name below the folder (nothing is created).
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace glanc::test
