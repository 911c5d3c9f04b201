/*
 * Keeps lists of recently used paths, newest at the front. The lists own their entries; returned
 * raw pointers borrow them and last until the entry is removed. RecordRecent uses TakeRecent to
 * move a known path forward, and CurrentRecentEntry relies on that order.
 */
#include "browse/recent_lists.h"

#include "browse/picture_list.h"

namespace glanc {

RecentEntry* FindRecent(const RecentList& list, std::string_view path) {
  for (const auto& entry : list)
    if (entry->path == path) return entry.get();
  return nullptr;
}

std::unique_ptr<RecentEntry> TakeRecent(RecentList& list, std::string_view path) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->path != path) continue;
    std::unique_ptr<RecentEntry> entry = std::move(*it);
    list.erase(it);
    return entry;
  }
  return nullptr;
}

bool RemoveRecent(RecentList& list, std::string_view path) {
  return TakeRecent(list, path) != nullptr;
}

void SetLastFile(RecentEntry* entry, std::string_view name) {
  // A name that is too long is ignored, and the earlier one stays.
  if (entry && name.size() < kMaxLastFileName) entry->lastFile = name;
}

RecentRecord RecordRecent(RecentList& list, std::string_view path, size_t limit) {
  RecentRecord record;
  if (!list.empty() && list.front()->path == path) {
    record.entry = list.front().get();
    record.found = true;
    return record;
  }
  std::unique_ptr<RecentEntry> entry = TakeRecent(list, path);
  record.found = entry != nullptr;
  if (!entry) {
    // Only a new path can drop the oldest: at limit 10, an eleventh path evicts the last entry;
    // limit 0 means no cap.
    if (limit > 0 && list.size() >= limit) list.pop_back();
    entry = std::make_unique<RecentEntry>();
    entry->path = path;
  }
  list.insert(list.begin(), std::move(entry));
  record.entry = list.front().get();
  return record;
}

RecentEntry* CurrentRecentEntry(RecentList& recentFolders, RecentList& recentArchives,
                                const PictureList& list) {
  // An archive level without pictures falls back to the folder list.
  bool archiveWithPictures = list.browsingArchive && !list.currentLevel->pictures.empty();
  RecentList& recent = archiveWithPictures ? recentArchives : recentFolders;
  return recent.empty() ? nullptr : recent.front().get();
}

}  // namespace glanc
