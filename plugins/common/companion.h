// A plug-in's window-system half: the option pages and dialogs live in a library of their
// own in the "ui" folder beside the plug-in, linked with Qt, and opened only when the
// program first asks for a page or a dialog. The codec and the computations never pull the
// toolkit into a program without one (glanc).
#pragma once

#include <dlfcn.h>

#include <string>

namespace glanc_companion {

// The function name of the library "ui/<file>" beside the library holding anchor; null when
// the library or the function is missing. The library stays open until the process ends
// or Close is called.
class Companion {
 public:
  Companion(const char* file, const void* anchor) : file_(file), anchor_(anchor) {}
  ~Companion() { Close(); }
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

  void* Find(const char* name) {
    if (!handle_ && !tried_) {
      tried_ = true;
      Dl_info self{};
      if (dladdr(anchor_, &self) && self.dli_fname) {
        std::string path = self.dli_fname;
        const size_t slash = path.rfind('/');
        path = (slash == path.npos ? std::string(".") : path.substr(0, slash)) + "/ui/" + file_;
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      }
    }
    return handle_ ? dlsym(handle_, name) : nullptr;
  }

  void Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    tried_ = false;
  }

 private:
  const char* file_;
  const void* anchor_;
  void* handle_ = nullptr;
  bool tried_ = false;
};

}  // namespace glanc_companion
