// SANE's "test" backend for the scanner tests: a private SANE_CONFIG_DIR whose dll.conf
// lists only "test", so no hardware and nothing of the user's configuration is touched.
#pragma once

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"

namespace glanc::test {

// The folder, made once per test program; SANE_CONFIG_DIR points at it from then on (set
// before the first sane_init of the program).
inline const std::string& SaneTestConfig() {
  static TempFolder* folder = [] {
    auto* f = new TempFolder("sane");
    std::string conf = f->path() + "/dll.conf";
    if (FILE* out = std::fopen(conf.c_str(), "w")) {
      std::fputs("test\n", out);
      std::fclose(out);
    }
    setenv("SANE_CONFIG_DIR", f->path().c_str(), 1);
    return f;
  }();
  return folder->path();
}

// A shell prefix that runs a command with the test backend only.
inline std::string WithSaneTest() {
  return "SANE_CONFIG_DIR='" + SaneTestConfig() + "' ";
}

}  // namespace glanc::test
