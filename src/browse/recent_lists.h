// The two recent lists (folders and archives, most recent first) with the picture last
// viewed in each.
#pragma once

#include <memory>
#include <string_view>

#include "settings/recent_entry.h"

namespace glanc {

struct PictureList;

// The archives list stops growing at this many entries; the folders list has no limit while
// the program runs (the settings file keeps its first ones).
constexpr size_t kMaxRecentArchives = 401;
// Names of this length or more are not remembered as lastFile.
constexpr size_t kMaxLastFileName = 100;

// The entry whose path is path (compared exactly: two spellings are two folders); null
// when there is none.
RecentEntry* FindRecent(const RecentList& list, std::string_view path);
// Takes the entry of path out of the list; null when there is none.
std::unique_ptr<RecentEntry> TakeRecent(RecentList& list, std::string_view path);
// Removes and frees the entry of path; false when there was none.
bool RemoveRecent(RecentList& list, std::string_view path);

// Sets lastFile unless the name is too long to be remembered (or entry is null).
void SetLastFile(RecentEntry* entry, std::string_view name);

struct RecentRecord {
  RecentEntry* entry = nullptr;  // now the first entry of the list
  bool found = false;            // it was in the list before
};

// Puts path first in list: the first entry when it already is, else the entry of path taken
// out of its place, else a new one (lastFile "", alignment -1). With limit, when the list
// held more than limit - 1 entries before a new one is added, its last entry goes.
RecentRecord RecordRecent(RecentList& list, std::string_view path, size_t limit = 0);

// The entry of what is browsed now: the first recent archive while an archive with pictures
// is browsed, else the first recent folder; null when that list is empty.
RecentEntry* CurrentRecentEntry(RecentList& recentFolders, RecentList& recentArchives,
                                const PictureList& list);

}  // namespace glanc
