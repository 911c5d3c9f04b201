// The contents of the three bars as data: the menu bar, the toolbar and the secondary
// toolbar, with the rules that show and hide their items. The toolkit builds its items from
// these rows and draws them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/command_table.h"

namespace glanc {

enum class BarItemKind : uint8_t {
  kHeading,    // opens the popup menu whose kind is command
  kPicture,    // a button showing picture of the toolbar strip
  kCombo,      // a combo box (width, listHeight; editable for the address bar)
  kText,       // a status text
  kSeparator,  // command is the separator's number (0 for most)
};

struct BarItem {
  BarItemKind kind = BarItemKind::kSeparator;
  uint16_t command = 0;
  std::string text;     // heading text with its '&' mark, or a status text
  std::string tooltip;  // picture buttons
  int picture = -1;     // index in the toolbar strip
  int width = 0;        // combo boxes and status texts
  int listHeight = 0;   // combo boxes: height of the open list
  bool editable = false;
  bool disabled = false;
  bool pressed = false;
  bool visible = true;
};

// Separators of the edit-mode group of the secondary toolbar.
constexpr uint16_t kEditSeparator1 = 2001;
constexpr uint16_t kEditSeparator2 = 2002;
constexpr uint16_t kEditSeparator3 = 2003;
// The edit-mode drop-down buttons; each opens the popup menu of the same number.
constexpr uint16_t kDropImage = 10010;
constexpr uint16_t kDropColors = 10011;
constexpr uint16_t kDropInsert = 10012;
constexpr uint16_t kDropPlugins = 10013;

std::vector<BarItem> MenuBarItems();
std::vector<BarItem> ToolbarItems();
std::vector<BarItem> SecondaryToolbarItems();

// What decides which items show.
struct BarVisibility {
  bool explorerShown = false;     // "&Mode" and "&Sort" show, the page buttons do not
  bool editMode = false;          // the edit-mode group and its drop-downs show
  bool pluginOperations = false;  // "&Plug-ins" shows (in edit mode)
  bool fullScreen = false;        // the Exit button shows
};

// Sets the visible flag of every item the rules govern; true when any changed.
bool ApplyBarVisibility(std::vector<BarItem>& items, const BarVisibility& state);

// The enabled state of the toolbar's page buttons (first, previous, next, last) and of
// "Go up"; true when any changed.
struct NavigationButtonState {
  bool first = false, previous = false, next = false, last = false;
  bool goUp = false;
};
bool ApplyNavigationButtons(std::vector<BarItem>& toolbar, const NavigationButtonState& state);

// The three alignment buttons of the secondary toolbar act as one radio group: the one of
// alignment (0 left, 1 center, 2 right) shows pressed. True when any changed.
bool ApplyAlignmentButtons(std::vector<BarItem>& secondary, int32_t alignment);

// What edit mode does to the secondary toolbar: entering shows it when hidden (and notes
// that it did in *shownForEdit); leaving hides it again when entering had shown it. The
// bar's new visibility, or none when it stays as it is.
std::optional<bool> SecondaryToolbarForEditMode(bool entering, bool visible, int32_t* shownForEdit);

// The item with command, null when absent.
BarItem* FindBarItem(std::vector<BarItem>& items, uint16_t command);

}  // namespace glanc
