// libsane's entry points, loaded with dlopen the first time a scanner command needs them:
// the programs start and show pictures on a machine without the scanner library.
#pragma once

#include <sane/sane.h>

#include <string>

namespace glanc {

// Every libsane function the scanner code calls, and nothing calls libsane but through it.
struct SaneLibrary {
  decltype(&::sane_init) init = nullptr;
  decltype(&::sane_exit) exit = nullptr;
  decltype(&::sane_get_devices) getDevices = nullptr;
  decltype(&::sane_open) open = nullptr;
  decltype(&::sane_close) close = nullptr;
  decltype(&::sane_get_option_descriptor) getOptionDescriptor = nullptr;
  decltype(&::sane_control_option) controlOption = nullptr;
  decltype(&::sane_start) start = nullptr;
  decltype(&::sane_get_parameters) getParameters = nullptr;
  decltype(&::sane_read) read = nullptr;
  decltype(&::sane_cancel) cancel = nullptr;
  decltype(&::sane_strstatus) strstatus = nullptr;
};

// The library's soname, "libsane.so.1" unless a test named another (a missing one). Takes
// effect at the next load; only before the library is loaded.
void SetSaneLibraryName(const std::string& soname);

// The entry points, the library loaded on the first call; null with the reason in *why
// when it cannot be loaded. The table stays for the program's life. Tests may change an
// entry (a sane_init that fails) before the scanner is started.
SaneLibrary* LoadSaneLibrary(std::string* why);

}  // namespace glanc
