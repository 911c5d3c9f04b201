#include "image/plugins/plugin_loader.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/path.h"
#include "base/text.h"

namespace glanc {
namespace {

// The library whose AddMod or AddCodec runs now. Plug-ins are loaded on one thread before
// any other runs, so one slot serves; the checked registration functions below read it.
struct Registration {
  const PluginRegistrars* registrars = nullptr;
  LoadedPlugin* plugin = nullptr;
  PluginSet* set = nullptr;
};
thread_local Registration g_current;

bool HasText(const char* s) {
  return s && *s;
}

int CheckedAddDecoder(DecoderOpenFn open, DecoderLoadFn load, DecoderAfterLoadFn after_load,
                      DecoderCloseFn close, const char* extensions, const char* short_name,
                      const char* description) {
  Registration& r = g_current;
  if (!r.plugin) return 0;
  if (!load || !HasText(short_name) || !r.registrars->addDecoder ||
      !r.registrars->addDecoder(open, load, after_load, close, extensions, short_name,
                                description)) {
    r.plugin->refused++;
    return 0;
  }
  r.plugin->decoders.push_back(short_name);
  return 1;
}

int CheckedAddEncoder(EncoderCreatePageFn create_page, EncoderDestroyPageFn destroy_page,
                      EncoderSaveFn save, EncoderCleanupFn cleanup, const char* extensions,
                      const char* short_name, const char* description) {
  Registration& r = g_current;
  if (!r.plugin) return 0;
  if (!save || !HasText(short_name) || !r.registrars->addEncoder ||
      !r.registrars->addEncoder(create_page, destroy_page, save, cleanup, extensions, short_name,
                                description)) {
    r.plugin->refused++;
    return 0;
  }
  r.plugin->encoders.push_back(short_name);
  return 1;
}

int CheckedRegisterOperation(const char* name, OperationRunFn run, OperationSetupFn setup) {
  Registration& r = g_current;
  if (!r.plugin) return -1;
  // Beyond the last command number an operation could never be run from the menu.
  if (!run || !HasText(name) || r.set->operationCount >= r.registrars->maxOperations ||
      !r.registrars->registerOperation) {
    r.plugin->refused++;
    return -1;
  }
  const int index = r.registrars->registerOperation(name, run, setup);
  if (index < 0) {
    r.plugin->refused++;
    return -1;
  }
  r.set->operationCount++;
  r.plugin->operations.push_back(name);
  return index;
}

std::string DlError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

}  // namespace

bool IsPluginFileName(const std::string& name) {
  if (name.size() <= 4) return false;
  return EqualsNoCase(std::string_view(name).substr(name.size() - 3), ".so");
}

bool LoadPlugin(const std::string& path, const PluginRegistrars& registrars, PluginSet* set) {
  auto fail = [&](std::string_view why) {
    set->failures.push_back(path + ": " + std::string(why));
    return false;
  };
  dlerror();
  // RTLD_LOCAL: the library's names never take part in resolving another's, and ours are
  // not exported, so a clash of names cannot reroute either side.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return fail(DlError());
  auto lookup = [handle](const char* name) {
    dlerror();
    return dlsym(handle, name);
  };
  auto getVersion = reinterpret_cast<GetPluginVersionFn>(lookup("GetPluginVersion"));
  if (!getVersion) {
    dlclose(handle);
    return fail("no GetPluginVersion");
  }
  int version = 0;
  getVersion(&version);
  if (version != kPluginVersion) {
    dlclose(handle);
    return fail("interface version " + IntText(version) + ", not " + IntText(kPluginVersion));
  }
  auto addMod = reinterpret_cast<AddModFn>(lookup("AddMod"));
  auto addCodec = reinterpret_cast<AddCodecFn>(lookup("AddCodec"));
  if (!addMod && !addCodec) {
    dlclose(handle);
    return fail("exports neither AddMod nor AddCodec");
  }
  auto plugin = std::make_unique<LoadedPlugin>();
  plugin->path = path;
  plugin->handle = handle;
  plugin->version = version;
  g_current = {&registrars, plugin.get(), set};
  if (addMod) addMod(CheckedRegisterOperation);
  if (addCodec) addCodec(CheckedAddDecoder, CheckedAddEncoder);
  g_current = {};
  set->plugins.push_back(std::move(plugin));
  return true;
}

void LoadPluginFolder(const std::string& folder, const PluginRegistrars& registrars,
                      PluginSet* set) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (!IsPluginFileName(name)) continue;
    struct stat st {};
    const std::string path = JoinPath(folder, name);
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;  // folders skipped
    names.push_back(std::move(name));
  }
  closedir(dir);
  // Directory order is the file system's whim; name order makes a start repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) LoadPlugin(JoinPath(folder, name), registrars, set);
}

void UnloadPlugins(PluginSet* set) {
  for (auto it = set->plugins.rbegin(); it != set->plugins.rend(); ++it)
    if ((*it)->handle) dlclose((*it)->handle);
  set->plugins.clear();
  set->operationCount = 0;
}

}  // namespace glanc
