// glanc.ini: reading it into Options and the recent lists, and writing it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/options.h"
#include "settings/recent_entry.h"

namespace glanc {

// Full path of the settings file: SettingsFolder() + "/glanc.ini".
std::string SettingsFilePath();

// Reads the settings file into TheOptions(), the command table's keys and the two recent
// lists. False when the file is missing or its header is wrong; the defaults then stay.
bool LoadSettings(RecentList& recentFolders, RecentList& recentArchives);
bool LoadSettingsFrom(const std::string& path, RecentList& recentFolders,
                      RecentList& recentArchives);

// Writes the settings file in full under a temporary name and renames it into place. False
// when anything failed; the old file is then untouched.
bool SaveSettings(const RecentList& recentFolders, const RecentList& recentArchives);
bool SaveSettingsTo(const std::string& path, const RecentList& recentFolders,
                    const RecentList& recentArchives);

}  // namespace glanc
