// The docking layout as the settings keep it: the records of the panes' trees, and their
// text in glanc.ini.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

// One pane record of the docking layout: pane number, number of child records that follow,
// left, top, width, height, dock kind, docking attributes, frame edge size, split size, flag
// word and a value of the docking manager. A frame is one tree of records in depth-first
// order (a record directly followed by its children); the main frame comes first, then every
// floating frame.
using DockRecord = std::array<int32_t, 12>;
using DockFrame = std::vector<DockRecord>;
constexpr size_t kDockPane = 0;
constexpr size_t kDockChildCount = 1;
constexpr size_t kDockFlags = 10;
constexpr int32_t kDockFlagShown = 0x100;
constexpr int32_t kDockFlagTransparent = 0x200;

// The docking layout as glanc.ini's WIN value: every record as twelve decimal numbers
// separated by commas and ended by '#', frame after frame. Parsing refuses (none) a value
// whose structure is broken: a record without exactly twelve numbers, a negative child
// count, children past the last record, or more than kMaxDockRecords records. Formatting
// gives "" for a layout that would not parse back.
constexpr size_t kMaxDockRecords = 512;
std::optional<std::vector<DockFrame>> ParseDockLayout(std::string_view value);
std::string FormatDockLayout(const std::vector<DockFrame>& layout);

}  // namespace glanc
