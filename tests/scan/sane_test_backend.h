// SANE's "test" backend for the scanner tests: a private SANE_CONFIG_DIR whose dll.conf
// lists only "test", so no hardware and nothing of the user's configuration is touched.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/command_line.h"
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
    // The backend cancels its reader thread at the end of every scan, which now and then
    // drops that thread's buffer (suppressed below). Held loaded here, the backend keeps
    // its name in the leak report after sane_exit.
    dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_GLOBAL);
    // That cancel could catch the reader thread inside the dynamic loader, whose lock then
    // stayed taken and the loader's exit handler waited for it for ever; the program now
    // loads the unwinder before SANE starts (scan_device.cpp), and the child run of
    // ScanDeviceCancel (GLANC_SANE_PLAIN_EXIT) checks that a program ends by itself after
    // a mid-page cancel. Other programs still end with the tests' verdict before that
    // handler, so that nothing else the killed thread may hold can stall the suite; the
    // leak check is left out with it.
    if (!std::getenv("GLANC_SANE_PLAIN_EXIT"))
      std::atexit([] {
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(testing::UnitTest::GetInstance()->Passed() ? 0 : 1);
      });
    return f;
  }();
  return folder->path();
}

// A shell prefix that runs a command with the test backend only. The leak check is off in
// that program: the backend's dropped buffer (see above) is reported there without a name
// once sane_exit unloaded it.
inline std::string WithSaneTest() {
  return "SANE_CONFIG_DIR='" + SaneTestConfig() +
         "' ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" ";
}

// scanimage of the test backend with options, its picture written to out. scanimage itself can
// hang at its end, in the loader, when the backend's reader thread ended holding the loader's
// lock; it renames out from out.part only once the picture is whole, so one still running after
// 10 s is killed and the command succeeds when out is there.
inline std::string ScanimageCommand(const std::string& options, const std::string& out) {
  return WithSaneTest() + "timeout -s KILL 10 scanimage -d test:0 " + options +
         " --format=pnm -o " + Quote(out) + " 2>/dev/null; test -s " + Quote(out);
}

}  // namespace glanc::test

// The leak checker's suppressions in the programs that use the test backend and do not link
// the program's own hook (src/image/metafile/metafile_text.cpp, which names the backend too);
// weak, so that hook wins where it is linked and several files may include this.
extern "C" __attribute__((weak, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libsane-test.so\n";
}
