// Arranging an archive level on arbitrary member paths: one path per line, each listed as a
// picture of an archive node, then filed under folders with the folder structure on. The
// tree that comes out must hang together: every folder row leads to a level whose parent
// and owner point back, and every level counts its folder rows.
// Seeds in corpus/archive_tree/ hold nested folders, both separators, leading, trailing
// and doubled separators, and archives at every depth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archive/archive_level.h"
#include "browse/list_entry.h"
#include "browse/picture_list.h"
#include "settings/options.h"

namespace {

void Check(const glanc::ListLevel& level) {
  int32_t folders = 0;
  for (const auto& row : level.containers) {
    if (row->kind != glanc::kFolderContainer) continue;
    folders++;
    if (!row->child || row->child->parent != &level || row->child->ownerEntry != row.get())
      std::abort();
    Check(*row->child);
  }
  if (folders != level.folderCount) std::abort();
  for (int32_t i = 0; i < level.folderCount; i++)
    if (level.containers[size_t(i)]->kind != glanc::kFolderContainer) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    glanc::CreateOptions();
    glanc::TheOptions().generalFlags |= glanc::kOptArchiveFolders;
    return true;
  }();
  (void)ready;
  glanc::PictureList list;
  list.sortKind = glanc::kSortByName;
  glanc::ListLevel node;
  node.isArchive = 1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int32_t id = 0;
  while (!text.empty() && node.pictures.size() < 4096) {
    size_t end = text.find('\n');
    std::string_view name = text.substr(0, end);
    text = end == text.npos ? std::string_view() : text.substr(end + 1);
    if (name.empty()) continue;
    auto entry = glanc::MakePictureEntry(name, name);
    entry->memberId = id++;
    node.pictures.push_back(std::move(entry));
  }
  glanc::BuildArchiveTree(list, node);
  Check(node);
  return 0;
}
