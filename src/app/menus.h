// The popup menus as data: which lines a menu of each kind holds, with their access letters,
// key texts and the enabled and ticked states of the moment it opens. The toolkit only draws
// them and posts the chosen command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/command_owners.h"
#include "app/main_frame.h"
#include "settings/command_table.h"

namespace glanc {

// The kinds of popup menu: the menu bar's headings, the edit-mode drop-downs of the
// secondary toolbar, the explorer's menus; any other kind is the context menu.
enum MenuKind : int32_t {
  kMenuFile = 11,
  kMenuEdit = 12,
  kMenuView = 13,
  kMenuFavorite = 14,
  kMenuTools = 15,
  kMenuHelp = 16,
  kMenuImage = 10010,
  kMenuColors = 10011,
  kMenuInsert = 10012,
  kMenuPlugins = 10013,
  kMenuMode = 20003,
  kMenuSort = 20004,
  kMenuExplorer = 30095,
  kMenuContext = 30070,
};

enum class MenuLineKind : uint8_t { kCommand, kSeparator, kHeader };

struct MenuLine {
  MenuLineKind kind = MenuLineKind::kCommand;
  CommandId command = kCmdNone;
  std::string text;       // as shown, without marks
  std::string keyText;    // the command's current key, "" for none
  char accessLetter = 0;  // upper case, one that occurs in text; 0 for none
  bool enabled = true;
  bool ticked = false;
};

// text with '&' before the first occurrence of the access letter (either case) and every
// '&' of the text itself doubled, then a tab and the key text when there is one: the form
// the toolkit's menu items take.
std::string MarkedMenuText(const MenuLine& line);

// What the menus depend on, gathered when a menu opens.
struct MenuState {
  ViewMode mode = ViewMode::Picture;
  bool fullScreen = false;
  bool clipboard = false;
  int32_t lastCommand = 0;
  int32_t pictures = 0;  // pictures of the current level
  bool browsingArchive = false;
  int32_t archiveRangeRows = 0;  // archive rows "Prev/Next archive" move over
  bool prevArchive = false;
  bool nextArchive = false;
  uint32_t captions = 0;  // thumbnail caption bits
  int32_t thumbnailWidth = 120;
  int32_t thumbnailHeight = 120;
  uint32_t sortOrder = 1;
  std::vector<std::string> favorites;  // names, in order
  CommandFacts facts;
};

// The state now: the main frame, the picture list, the settings and the facts hook.
MenuState GatherMenuState();

std::vector<MenuLine> BuildMenu(int32_t kind, const MenuState& state);

// Menus of the menu bar open below it; the others below the secondary toolbar.
bool OpensUnderMenuBar(int32_t kind);

struct PopupRequest {
  int32_t kind = kMenuContext;
  bool underMenuBar = false;
  std::vector<MenuLine> lines;
};

// Builds the menu of kind with the state now and hands it to the showPopup hook. False
// without a hook.
bool BuildPopup(int32_t kind);

}  // namespace glanc
