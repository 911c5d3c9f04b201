// The libraries that most runs of glanc never touch (libtiff, libarchive for RAR and CAB,
// Cairo for metafiles and PDF) are loaded the first time one of their functions is called,
// not at start: loading them and the thirty libraries they bring costs several times what a
// small command does. The stubs that stand for their functions are made at build time
// (cmake/lazy_stubs.cmake); this is what a stub asks on its first call.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

// In the order of the library indices the stubs carry; the names come from the build.
const char* const kSonames[] = {GLANC_LAZY_TIFF, GLANC_LAZY_ARCHIVE, GLANC_LAZY_CAIRO};
constexpr int kLibraries = sizeof(kSonames) / sizeof(kSonames[0]);

std::atomic<void*> g_handles[kLibraries];

[[noreturn]] void Missing(const char* what) {
  std::fprintf(stderr, "glanc: %s\n", what ? what : "a library cannot be loaded");
  _exit(127);  // as the system's loader does for a library it cannot find
}

}  // namespace

// Returns the function name of library and keeps it in *slot, so the stub jumps straight
// there from now on. Two threads may ask at once: both find the same address.
extern "C" void* glanc_lazy_resolve(int library, const char* name, std::atomic<void*>* slot) {
  if (library < 0 || library >= kLibraries) Missing("a stub names no known library");
  void* handle = g_handles[library].load(std::memory_order_acquire);
  if (!handle) {
    handle = dlopen(kSonames[library], RTLD_LAZY | RTLD_LOCAL);
    if (!handle) Missing(dlerror());
    g_handles[library].store(handle, std::memory_order_release);
  }
  void* function = dlsym(handle, name);
  if (!function) Missing(dlerror());
  slot->store(function, std::memory_order_release);
  return function;
}
