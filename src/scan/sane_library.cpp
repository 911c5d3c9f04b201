/*
 * Opens the scanner library with dlopen and fills one table of function pointers from it, shared
 * by the whole process. Loading and renaming take the same mutex, and g_loaded turns true only
 * when every symbol was found. A failed attempt leaves the shared table as it was, so a later call
 * tries again from the start.
 */
#include "scan/sane_library.h"

#include <dlfcn.h>

#include <mutex>

namespace glanc {
namespace {

std::mutex g_loadMutex;
std::string g_soname = "libsane.so.1";
SaneLibrary g_library;
bool g_loaded = false;

template <typename Function>
bool Resolve(void* handle, const char* name, Function* slot, std::string* missing) {
  *slot = reinterpret_cast<Function>(dlsym(handle, name));
  // Keeps the first name only, so the message names one symbol even if several are absent.
  if (!*slot && missing->empty()) *missing = name;
  return *slot != nullptr;
}

}  // namespace

void SetSaneLibraryName(const std::string& soname) {
  std::lock_guard lock(g_loadMutex);
  if (!g_loaded) g_soname = soname;
}

SaneLibrary* LoadSaneLibrary(std::string* why) {
  std::lock_guard lock(g_loadMutex);
  if (g_loaded) return &g_library;
  // Local: the library's names stay out of the program's, whatever else is loaded.
  void* handle = dlopen(g_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    *why = "The scanner library (libsane) is not installed.";
    return nullptr;
  }
  // Filled as a local copy first, so g_library never gets pointers into a library that dlclose has
  // let go.
  SaneLibrary l;
  std::string missing;
  Resolve(handle, "sane_init", &l.init, &missing);
  Resolve(handle, "sane_exit", &l.exit, &missing);
  Resolve(handle, "sane_get_devices", &l.getDevices, &missing);
  Resolve(handle, "sane_open", &l.open, &missing);
  Resolve(handle, "sane_close", &l.close, &missing);
  Resolve(handle, "sane_get_option_descriptor", &l.getOptionDescriptor, &missing);
  Resolve(handle, "sane_control_option", &l.controlOption, &missing);
  Resolve(handle, "sane_start", &l.start, &missing);
  Resolve(handle, "sane_get_parameters", &l.getParameters, &missing);
  Resolve(handle, "sane_read", &l.read, &missing);
  Resolve(handle, "sane_cancel", &l.cancel, &missing);
  Resolve(handle, "sane_strstatus", &l.strstatus, &missing);
  if (!missing.empty()) {
    dlclose(handle);
    *why = "The scanner library (libsane) lacks " + missing + "; it is too old or broken.";
    return nullptr;
  }
  // Kept loaded for the program's life: backends' threads and exit handlers live in it.
  g_library = l;
  g_loaded = true;
  return &g_library;
}

}  // namespace glanc
