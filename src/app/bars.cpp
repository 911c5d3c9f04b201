/*
 * Builds the rows of the three bars as plain data and later flips flags on those rows in place.
 * The builders return fresh vectors with visible set on each row, so ApplyBarVisibility has to run
 * once before the bars first match the current mode. The Apply functions recognise rows by command
 * number, and by kind where numbers alone would not do, and return true only when a flag really
 * differed. Nothing is remembered here between calls: the one value edit mode needs to carry over
 * lives with the caller.
 */
#include "app/bars.h"

#include "app/menus.h"
#include "app/toolbar_strips.h"

namespace glanc {
namespace {

// The popup's kind goes into the same command field that holds command numbers in other rows, so
// code reading command has to look at the item's kind as well.
BarItem Heading(uint16_t kind, const char* text) {
  BarItem item;
  item.kind = BarItemKind::kHeading;
  item.command = kind;
  item.text = text;
  return item;
}

BarItem Button(CommandId command, int picture, const char* tooltip, bool disabled = false) {
  BarItem item;
  item.kind = BarItemKind::kPicture;
  item.command = CommandNumber(command);
  item.picture = picture;
  item.tooltip = tooltip;
  item.disabled = disabled;
  return item;
}

BarItem Combo(CommandId command, int width, int listHeight, bool editable = false) {
  BarItem item;
  item.kind = BarItemKind::kCombo;
  item.command = CommandNumber(command);
  item.width = width;
  item.listHeight = listHeight;
  item.editable = editable;
  return item;
}

BarItem Text(CommandId command, int width, std::string text) {
  BarItem item;
  item.kind = BarItemKind::kText;
  item.command = CommandNumber(command);
  item.width = width;
  item.text = std::move(text);
  return item;
}

BarItem Separator(uint16_t number = 0) {
  BarItem item;
  item.kind = BarItemKind::kSeparator;
  item.command = number;
  return item;
}

// Reports a change only when the flag flips, which is what lets the Apply functions return false
// for a repeated state.
bool SetVisible(BarItem& item, bool on) {
  if (item.visible == on) return false;
  item.visible = on;
  return true;
}

bool SetEnabled(std::vector<BarItem>& items, CommandId command, bool on) {
  BarItem* item = FindBarItem(items, CommandNumber(command));
  // The row stores disabled, the inverse of on, so disabled == !on means it is already right. With
  // on true and disabled true the two differ, the flag is cleared and true comes back. An absent
  // item counts as unchanged.
  if (!item || item->disabled == !on) return false;
  item->disabled = !on;
  return true;
}

bool IsPageButton(uint16_t command) {
  return command == CommandNumber(kCmdFirstFile) || command == CommandNumber(kCmdPreviousFile) ||
         command == CommandNumber(kCmdNextFile) || command == CommandNumber(kCmdLastFile);
}

// The range takes in 10010 to 10012 and stops short of kDropPlugins (10013), which also depends on
// the plug-in operations and has its own rule. Renumbering the drop-downs would break this test.
bool IsEditGroup(uint16_t command) {
  return command == CommandNumber(kCmdStopEdit) || command == CommandNumber(kCmdDragMode) ||
         command == CommandNumber(kCmdSelectMode) || command == kEditSeparator1 ||
         command == kEditSeparator2 || command == kEditSeparator3 ||
         (command >= kDropImage && command <= kDropInsert);
}

}  // namespace

std::vector<BarItem> MenuBarItems() {
  std::vector<BarItem> items = {
      Heading(kMenuFile, "&File"),
      Heading(kMenuEdit, "&Edit"),
      Heading(kMenuView, "&View"),
      Heading(kMenuFavorite, "Fav&orite"),
      Heading(kMenuTools, "&Tools"),
      Heading(kMenuHelp, "&Help"),
      Separator(),
      Heading(kMenuMode, "&Mode"),
      Heading(kMenuSort, "&Sort"),
  };
  items.push_back(Text(kCmdStatusText, 300, std::string(39, ' ') + "Ready"));
  return items;
}

// The four page buttons start disabled until ApplyNavigationButtons enables them, while "Go up"
// starts enabled.
std::vector<BarItem> ToolbarItems() {
  return {
      Button(kCmdExplorerView, kPicExplorerView, "Explorer view"),
      Button(kCmdOpenFile, kPicOpenFile, "Open a file"),
      Separator(),
      Combo(kCmdAddressBar, 350, 230, true),
      Button(kCmdOpenLocation, kPicOpenLocation, "Open location"),
      Separator(),
      Combo(kCmdFolderCombo, 200, 230),
      Separator(),
      Button(kCmdGoUp, kPicGoUp, "Go up"),
      Button(kCmdFirstFile, kPicFirst, "Go to first page", true),
      Button(kCmdPreviousFile, kPicPrevious, "Go to previous page", true),
      Button(kCmdNextFile, kPicNext, "Go to next page", true),
      Button(kCmdLastFile, kPicLast, "Go to last page", true),
      Button(kCmdExit, kPicExit, "Exit"),
  };
}

// The separators of the edit group carry numbers so that IsEditGroup can tell them from the plain
// ones, which keep 0 and stay visible outside edit mode.
std::vector<BarItem> SecondaryToolbarItems() {
  std::vector<BarItem> items = {
      Button(kCmdAlignLeft, kPicAlignLeft, "Align left"),
      Button(kCmdAlignCenter, kPicAlignCenter, "Align center"),
      Button(kCmdAlignRight, kPicAlignRight, "Align right"),
      Separator(),
      Combo(kCmdArchiveCombo, 200, 210),
      Separator(),
      Text(kCmdStatusText2, 250, ""),
      Button(kCmdStopEdit, kPicStopEdit, "Stop edit"),
      Separator(kEditSeparator1),
      Button(kCmdDragMode, kPicDragMode, "Drag mode"),
      Separator(kEditSeparator2),
      Button(kCmdSelectMode, kPicSelectMode, "Select mode"),
      Separator(kEditSeparator3),
      Heading(kDropImage, "&Image"),
      Heading(kDropColors, "&Colors"),
      Heading(kDropInsert, "I&nsert"),
      Heading(kDropPlugins, "&Plug-ins"),
  };
  return items;
}

bool ApplyBarVisibility(std::vector<BarItem>& items, const BarVisibility& state) {
  bool changed = false;
  // Each item falls under at most one rule, the first that matches, and an item no rule matches
  // keeps its flag. In edit mode without plug-in operations, for example, Image, Colors and Insert
  // show while Plug-ins is hidden.
  for (BarItem& item : items) {
    uint16_t c = item.command;
    if (item.kind == BarItemKind::kHeading && (c == kMenuMode || c == kMenuSort))
      changed |= SetVisible(item, state.explorerShown);
    else if (item.kind == BarItemKind::kPicture && IsPageButton(c))
      changed |= SetVisible(item, !state.explorerShown);
    else if (item.kind == BarItemKind::kPicture && c == CommandNumber(kCmdExit))
      changed |= SetVisible(item, state.fullScreen);
    else if (c == kDropPlugins && item.kind == BarItemKind::kHeading)
      changed |= SetVisible(item, state.editMode && state.pluginOperations);
    else if (IsEditGroup(c) && item.kind != BarItemKind::kCombo && item.kind != BarItemKind::kText)
      changed |= SetVisible(item, state.editMode);
  }
  return changed;
}

bool ApplyNavigationButtons(std::vector<BarItem>& toolbar, const NavigationButtonState& state) {
  // The |= always evaluates its right side, so all five buttons are updated; a short-circuiting ||
  // would stop at the first change.
  bool changed = false;
  changed |= SetEnabled(toolbar, kCmdFirstFile, state.first);
  changed |= SetEnabled(toolbar, kCmdPreviousFile, state.previous);
  changed |= SetEnabled(toolbar, kCmdNextFile, state.next);
  changed |= SetEnabled(toolbar, kCmdLastFile, state.last);
  changed |= SetEnabled(toolbar, kCmdGoUp, state.goUp);
  return changed;
}

bool ApplyAlignmentButtons(std::vector<BarItem>& secondary, int32_t alignment) {
  bool changed = false;
  const CommandId buttons[] = {kCmdAlignLeft, kCmdAlignCenter, kCmdAlignRight};
  // k is both the index of the button and the alignment value it stands for. Going from 1 to 2
  // leaves the left button alone, releases the center one and presses the right one. A value
  // outside 0 to 2 releases all three.
  for (int32_t k = 0; k < 3; k++) {
    BarItem* item = FindBarItem(secondary, CommandNumber(buttons[k]));
    if (!item || item->pressed == (k == alignment)) continue;
    item->pressed = k == alignment;
    changed = true;
  }
  return changed;
}

std::optional<bool> SecondaryToolbarForEditMode(bool entering, bool visible,
                                                int32_t* shownForEdit) {
  // Call this once per entry: a second entering call would find the bar visible, write 0, and
  // leaving would then keep the bar open.
  if (entering) {
    *shownForEdit = visible ? 0 : 1;
    if (visible) return std::nullopt;
    return true;
  }
  // Hides only a bar that entering had shown and that is still visible; if it was hidden in the
  // meantime there is nothing to do. The note is cleared either way, so a second leave cannot hide
  // a bar shown later.
  bool hide = *shownForEdit && visible;
  *shownForEdit = 0;
  if (!hide) return std::nullopt;
  return false;
}

// Separators are skipped because their command is only a separator number, 0 for most. The pointer
// refers into the vector and is good only until items are added or removed.
BarItem* FindBarItem(std::vector<BarItem>& items, uint16_t command) {
  for (BarItem& item : items)
    if (item.command == command && item.kind != BarItemKind::kSeparator) return &item;
  return nullptr;
}

}  // namespace glanc
