// What the quick-start page says: the program's name, what it does, how to open a folder or
// an archive, and the main keys and mouse actions as they are set now. Plain text rows;
// src/app/gui/quick_start_page.cpp lays them out and draws them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "settings/command_table.h"
#include "settings/options.h"

namespace glanc {

// One row of a two-column list: what to press, what it does.
struct QuickStartRow {
  std::string input;
  std::string action;

  bool operator==(const QuickStartRow&) const = default;
};

struct QuickStartText {
  std::string title;                  // "Glancerly 4.2"
  std::string about;                  // what the program does, one paragraph
  std::vector<std::string> openWays;  // how to open a folder or an archive
  std::vector<QuickStartRow> keys;    // the main commands that have a key, in a fixed order
  std::vector<QuickStartRow> mouse;   // the mouse actions on the picture that run something
  std::string tip;                    // one tip of glanc.tip; "" for none
};

// The page for the live command table (the keys the settings file or the options dialog
// set) and the mouse actions of options. A main command without a key is left out.
QuickStartText BuildQuickStart(std::span<const CommandEntry> table, const Options& options);

}  // namespace glanc
