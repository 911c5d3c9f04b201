#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Every test program runs with its own settings folder, so no test reads or writes the
// settings of the user who runs it.
int main(int argc, char** argv) {
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("glanc-test-config-" + std::to_string(getpid())))
                        .string();
  std::filesystem::create_directories(dir);
  setenv("GLANCERLY_CONFIG_DIR", dir.c_str(), 1);
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
