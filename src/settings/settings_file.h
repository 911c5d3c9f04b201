// glanc.ini: reading it into Options and the recent lists, and writing it back.
#pragma once

#include <optional>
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

// The docking layout as glanc.ini's WIN value: every record as twelve decimal numbers
// separated by commas and ended by '#', frame after frame. Parsing refuses (none) a value
// whose structure is broken: a record without exactly twelve numbers, a negative child
// count, children past the last record, or more than kMaxDockRecords records. Formatting
// gives "" for a layout that would not parse back.
constexpr size_t kMaxDockRecords = 512;
std::optional<std::vector<DockFrame>> ParseDockLayout(std::string_view value);
std::string FormatDockLayout(const std::vector<DockFrame>& layout);

}  // namespace glanc
