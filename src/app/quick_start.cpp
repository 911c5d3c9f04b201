/*
 * Builds the quick-start text from the live command table and the mouse options. Keys come from a
 * fixed command list looked up in the table, mouse rows from two constant lines followed by the
 * configured actions. Nothing is cached, so a changed shortcut shows only when the page is built
 * again.
 */
#include "app/quick_start.h"

#include <array>
#include <utility>

#include "app/key_names.h"
#include "app/shortcut_pages.h"

namespace glanc {
namespace {

// The commands a new user needs first, in the order the page lists them.
constexpr std::array kMainCommands = {
    kCmdOpenFile,        kCmdExplorerView, kCmdNextFile,    kCmdPreviousFile,
    kCmdFirstFile,       kCmdLastFile,     kCmdNextArchive, kCmdPrevArchive,
    kCmdZoomIn,          kCmdZoomOut,      kCmdFullScreen,  kCmdSlideShow,
    kCmdContinuousPages, kCmdEditImage,    kCmdOptions,     kCmdExit,
};

// Returns the first row with the command, or null; the pointer is into the caller's table.
const CommandEntry* RowOf(std::span<const CommandEntry> table, CommandId command) {
  for (const CommandEntry& row : table)
    if (row.command == command) return &row;
  return nullptr;
}

// "Middle button:" as the mouse page labels it, without its colon.
std::string MouseLabel(int action) {
  std::string label = kMouseActionLabels[static_cast<size_t>(action)];
  if (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

}  // namespace

QuickStartText BuildQuickStart(std::span<const CommandEntry> table, const Options& options) {
  QuickStartText page;
  page.title = "Glancerly 4.2";
  page.about =
      "A fast picture viewer and converter. It shows the pictures of a folder or of an archive "
      "(ZIP, CBZ, RAR, CBR, TAR, CAB, ACE) one after the other, as one list, and edits, "
      "converts, prints and compares them.";
  page.openWays = {
      "Type a folder or an archive into the address bar above and press Enter.",
      "Or use File > Open file, or drop a file or folder onto this window.",
      "The last folder, and the last picture of each folder, are remembered.",
  };

  for (CommandId command : kMainCommands) {
    // A command missing from the table or with key 0 gives no row, and the rest keep their order.
    const CommandEntry* row = RowOf(table, command);
    if (row && row->key) page.keys.push_back({KeyText(*row), row->name});
  }

  // The actions in the order the mouse shortcuts page lists them.
  const std::array<int32_t, kMouseActionCount> mouse = {
      options.mouseLeftDoubleClick, options.mouseMiddle,    options.mouseRight,
      options.mouseLeftMiddle,      options.mouseLeftRight, options.mouseLeftWheelUp,
      options.mouseLeftWheelDown,
  };
  page.mouse.push_back({"Left button drag", "Move the picture"});
  page.mouse.push_back({"Mouse wheel", "Scroll"});
  // The index picks both the option and its label, so the array above must stay in step with
  // kMouseActionLabels.
  for (int i = 0; i < kMouseActionCount; i++) {
    // The range is checked before the cast to 16 bits, which would otherwise wrap: 65537 would
    // become command 1. Zero and negative values give no row.
    if (mouse[static_cast<size_t>(i)] <= 0 || mouse[static_cast<size_t>(i)] > 0xFFFF) continue;
    std::string_view name =
        CommandName(CommandFromNumber(static_cast<uint16_t>(mouse[static_cast<size_t>(i)])));
    // A number without a command name is left out too.
    if (!name.empty()) page.mouse.push_back({MouseLabel(i), std::string(name)});
  }
  return page;
}

}  // namespace glanc
