/*
 * Copies names and paths up front so that Name and Load can serve a picture by its position in the
 * run.
 */
#include "batch/picture_list_inputs.h"

#include "base/path.h"
#include "base/ptr_list.h"
#include "browse/picture_list.h"
#include "image/picture_loader.h"

namespace glanc {

PictureListInputs::PictureListInputs(PictureList& list, const std::vector<int32_t>& rows)
    : list_(list), inArchive_(list.currentLevel != &list.root), rows_(rows) {
  // Taken now, on the main thread: the workers never read the list itself.
  for (int32_t row : rows_) {
    // An entry that is null still gets its slot in all three vectors, keeping their indexes in
    // step; Load then returns false for it.
    PictureEntry* entry = ItemAt(list.currentLevel->pictures, row);
    entries_.push_back(entry);
    names_.emplace_back(entry ? entry->name : std::string_view());
    paths_.push_back(entry && !inArchive_ ? JoinPath(list.folderPath, entry->fullName)
                                          : std::string());
  }
}

std::string PictureListInputs::Name(size_t i) const {
  return names_[i];
}

bool PictureListInputs::Load(size_t i, PictureLoader& loader) {
  if (!entries_[i]) return false;
  if (!inArchive_) return loader.LoadFile(paths_[i]) != 0;
  // Folder files returned above without the lock, so only archive members wait for one another.
  std::lock_guard<std::mutex> lock(members_);
  return list_.archives && list_.archives->LoadMember(list_, *entries_[i], loader);
}

}  // namespace glanc
