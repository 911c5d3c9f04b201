#include "layers/layer_order.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

namespace glanc::layers {
namespace {

namespace fs = std::filesystem;

// The order of src/, lowest first. The core is plain C++ below app, the controller; the GUI
// folders (Qt) sit above it, app/gui on top of them, and the programs last.
const Rank kProgramOrder[] = {
    {"base"},              // PtrList, texts, paths, files, the byte cursor, the Port
    {"platform"},          // Linux services: folders, single instance, folder watch
    {"settings"},          // Options, recent entries, the command table, glanc.ini
    {"image/plugins"},     // the public plug-in records
    {"image/metafile"},    // the WMF/EMF player (Cairo)
    {"image"},             // the picture model, codec tables, loading and saving
    {"image/codecs"},      // one format per file
    {"process"},           // the picture operations and their registry
    {"browse"},            // the picture list, folder scan, filters, sorting
    {"archive"},           // archive workspace, levels and readers
    {"tools"},             // duplicate search
    {"batch"},             // batch conversion: naming, output folder, the workers
    {"view"},              // the view's behaviour without a window
    {"print"},             // page layout, the print job over a page device, PDF output
    {"scan"},              // scanner frames, devices and reading through SANE
    {"app"},               // the controller: dispatch, navigation, folder loader, start-up
    {"ui/res"},            // the toolkit's bitmaps
    {"ui"},                // our own toolkit (Qt)
    {"process/gui"},       // the edit dialogs, the clipboard
    {"image/gui"},         // save dialog, option pages, wallpaper
    {"archive/gui"},       // password dialog, extraction window
    {"tools/gui"},         // duplicate search dialogs
    {"batch/gui"},         // the batch dialogs
    {"browse/gui"},        // navigation controls, picture list pane
    {"view/gui"},          // the picture view widget
    {"print/gui"},         // print dialogs, the Qt printer as a page device
    {"scan/gui"},          // scanner dialogs and the acquisition's window
    {"app/gui"},           // the main window and the shell that connects the components
    {"main", "main/cli"},  // glancerly, glanc and glanc's commands
};

const std::string_view kProgramQtPlaces[] = {"ui", "ui/*", "*/gui", "main/glancerly.cpp"};

// True when path (folders separated by '/') matches pattern, where a "*" part matches any
// one part.
bool PartsMatch(std::string_view pattern, std::string_view path) {
  while (true) {
    size_t p = pattern.find('/'), q = path.find('/');
    std::string_view head = pattern.substr(0, p), part = path.substr(0, q);
    if (head != "*" && head != part) return false;
    if (p == pattern.npos || q == path.npos) return p == pattern.npos && q == path.npos;
    pattern.remove_prefix(p + 1);
    path.remove_prefix(q + 1);
  }
}

bool IsQtPlace(const LayerRules& rules, const std::string& folder, const std::string& file) {
  for (std::string_view place : rules.qtPlaces)
    if (PartsMatch(place, folder) || PartsMatch(place, file)) return true;
  return false;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == path.npos ? "" : path.substr(0, slash);
}

// A Qt module header: <QWidget>, <QtCore/qglobal.h>, <QtWidgets>.
bool IsQtHeader(std::string_view name) {
  return name.size() > 1 && name[0] == 'Q' &&
         ((name[1] >= 'A' && name[1] <= 'Z') || name[1] == 't');
}

struct Include {
  int line;
  bool quoted;
  std::string name;
};

std::vector<Include> ReadIncludes(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); line++) {
    size_t at = text.find_first_not_of(" \t");
    if (at == text.npos || text[at] != '#') continue;
    at = text.find_first_not_of(" \t", at + 1);
    if (at == text.npos || text.compare(at, 7, "include") != 0) continue;
    at = text.find_first_not_of(" \t", at + 7);
    if (at == text.npos || (text[at] != '"' && text[at] != '<')) continue;
    const char close = text[at] == '"' ? '"' : '>';
    size_t end = text.find(close, at + 1);
    if (end == text.npos) continue;
    out.push_back({line, close == '"', text.substr(at + 1, end - at - 1)});
  }
  return out;
}

}  // namespace

const LayerRules& ProgramLayerRules() {
  // Every include of the program goes downward: no upward include is known.
  static const LayerRules rules{kProgramOrder, {}, kProgramQtPlaces};
  return rules;
}

std::vector<std::string> LayerBreaches(const fs::path& src, const LayerRules& rules) {
  std::map<std::string, size_t, std::less<>> rankOf;
  for (size_t r = 0; r < rules.order.size(); r++)
    for (std::string_view folder : rules.order[r]) rankOf.emplace(folder, r);

  std::vector<std::string> files;
  std::set<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string relative = entry.path().lexically_relative(src).generic_string();
    if (entry.is_directory()) {
      folders.insert(relative);
      continue;
    }
    const std::string ext = entry.path().extension().string();
    if (ext == ".h" || ext == ".cpp" || ext == ".c") files.push_back(relative);
  }
  std::sort(files.begin(), files.end());

  std::vector<std::string> breaches;
  for (const std::string& folder : folders)
    if (!rankOf.contains(folder))
      breaches.push_back(folder + ": folder has no rank in the layer order");

  std::set<std::pair<std::string, std::string>> knownSeen;
  for (const std::string& file : files) {
    const std::string folder = FolderOf(file);
    auto own = rankOf.find(folder);
    for (const Include& inc : ReadIncludes(src / file)) {
      const std::string where = file + ":" + std::to_string(inc.line) + ": ";
      if (!inc.quoted) {
        if (IsQtHeader(inc.name) && !IsQtPlace(rules, folder, file))
          breaches.push_back(where + "Qt header <" + inc.name + "> outside the GUI folders");
        continue;
      }
      // Only headers of the tree count; every include names its header from src/.
      if (!fs::exists(src / inc.name)) continue;
      const std::string target = FolderOf(inc.name);
      if (target == folder || own == rankOf.end()) continue;
      auto theirs = rankOf.find(target);
      if (theirs == rankOf.end() || theirs->second <= own->second) continue;
      const bool known = std::any_of(rules.known.begin(), rules.known.end(), [&](const auto& k) {
        return k.file == file && k.header == inc.name;
      });
      if (known) {
        knownSeen.emplace(file, inc.name);
        continue;
      }
      breaches.push_back(where + "includes \"" + inc.name + "\": " + folder + " may not include " +
                         target + ", which is above it");
    }
  }
  for (const KnownUpwardInclude& k : rules.known)
    if (!knownSeen.contains({std::string(k.file), std::string(k.header)}))
      breaches.push_back(std::string(k.file) + ": no longer includes \"" + std::string(k.header) +
                         "\" upward; take it from the known upward includes");
  return breaches;
}

}  // namespace glanc::layers
