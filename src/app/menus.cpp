/*
 * Turns a snapshot of the program's state into the lines of a popup menu. GatherMenuState copies
 * what the menus depend on into a MenuState, BuildMenu picks the function for the kind asked for,
 * and that function appends lines to a MenuBuilder in the order they are shown. BuildPopup runs
 * the whole path and hands the result to the window pane. The functions for the single menus take
 * their enabled and ticked states from the snapshot and not from the live frame or list, so the
 * lines of one menu agree with each other.
 */
#include "app/menus.h"

#include "app/dispatch.h"
#include "app/folder_loader.h"
#include "app/key_names.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "base/text.h"
#include "browse/picture_list.h"
#include "settings/options.h"

namespace glanc {
namespace {

// Collects the lines of one menu.
struct MenuBuilder {
  // In display order. Item returns a reference into this vector, so appending another line may
  // leave that reference dangling.
  std::vector<MenuLine> lines;

  // A command line: the given text, or the command's name; the key text of its row.
  MenuLine& Item(CommandId command, char letter = 0, bool enabled = true, bool ticked = false,
                 std::string_view text = {}) {
    MenuLine line;
    line.command = command;
    // Null when the command has no row in the table; the line then has an empty key text, and an
    // empty text unless the caller gave one.
    const CommandEntry* entry = FindCommand(command);
    // An empty text argument counts as not given, so a caller passing an empty name gets the
    // command's own name where there is one.
    line.text = !text.empty() ? std::string(text) : (entry ? entry->name : "");
    if (entry) line.keyText = KeyText(*entry);
    // The letter is kept only when it occurs in the text, compared without regard to case. "Save
    // as PDF..." with 'F' finds the F of "PDF"; a letter that is not in the text leaves
    // accessLetter at 0, as MenuLine promises.
    char upper = AsciiUpper(letter);
    for (char c : line.text) {
      if (letter && AsciiUpper(c) == upper) {
        line.accessLetter = upper;
        break;
      }
    }
    line.enabled = enabled;
    line.ticked = ticked;
    lines.push_back(std::move(line));
    return lines.back();
  }
  void Separator() {
    MenuLine line;
    line.kind = MenuLineKind::kSeparator;
    // A separator keeps the default kCmdNone and is disabled, so it has no command to post.
    line.enabled = false;
    lines.push_back(std::move(line));
  }
  void Header(std::string_view text) {
    MenuLine line;
    line.kind = MenuLineKind::kHeader;
    line.text = text;
    line.enabled = false;
    lines.push_back(std::move(line));
  }
};

bool Explorer(const MenuState& s) {
  return s.mode == ViewMode::Explorer;
}
bool PictureMode(const MenuState& s) {
  return s.mode == ViewMode::Picture;
}

// The zoom lines; enabled is the menu's picture condition.
void ZoomItems(MenuBuilder& m, const MenuState& s, bool enabled, char zoomOutLetter) {
  m.Header("Zoom options");
  m.Item(kCmdZoomIn, 'Z', enabled);
  // The letter differs by menu: the View menu passes 'U', the context menu 'O'.
  m.Item(kCmdZoomOut, zoomOutLetter, enabled);
  // At 100 percent the line is left out instead of disabled, so the menu is one line shorter
  // there.
  if (s.facts.zoom != 100) m.Item(kCmdNormalSize, 0, enabled);
  m.Item(kCmdFitWidth, 'W', enabled, s.facts.fitWidth);
  m.Item(kCmdFitHeight, 'H', enabled, s.facts.fitHeight);
}

void DisplayItems(MenuBuilder& m, const MenuState& s) {
  // At most one of these two lines is ticked. With continuous off neither is, even if the
  // horizontal flag is still set.
  m.Item(kCmdContinuousPages, 'C', true, s.facts.continuous && !s.facts.continuousHorizontal);
  m.Item(kCmdContinuousPagesHorz, 0, true, s.facts.continuous && s.facts.continuousHorizontal);
  // The reading direction of a strip across the window, while one is shown.
  if (PictureMode(s) && s.facts.continuous && s.facts.continuousHorizontal)
    m.Item(kCmdRightToLeft, 0, true, s.facts.rightToLeft, "Right to left");
}

void FileMenu(MenuBuilder& m, const MenuState& s) {
  m.Item(kCmdOpenFile, 'O');
  m.Separator();
  // Edit mode alone is enough to save; otherwise a valid picture is needed.
  bool savable = s.facts.validPicture || s.facts.editMode;
  if (PictureMode(s)) {
    if (savable) {
      m.Item(kCmdSaveAs, 'S');
      m.Item(kCmdSaveInPreviousFolder, 'A');
    } else {
      // Without anything to save, "save as" stays visible but disabled, while the line for the
      // previous folder is left out.
      m.Item(kCmdSaveAs, 'S', false);
    }
  }
  // Disabled inside an archive, in line with NavigationCommand, which refuses to delete there in
  // the picture view.
  m.Item(kCmdDeleteFile, 'D', s.pictures > 0 && !s.browsingArchive);
  if (PictureMode(s)) {
    m.Item(kCmdPrint, 'P', savable);
    m.Item(kCmdSaveAsPdf, 'F', savable, false, "Save as PDF...");
  }
  m.Separator();
  m.Item(kCmdSelectSource, 'O');
  m.Item(kCmdAcquire, 'Q');
  m.Separator();
  m.Item(kCmdExit, 'X');
}

void EditMenu(MenuBuilder& m, const MenuState& s) {
  bool editable = PictureMode(s) && s.facts.validPicture;
  m.Item(kCmdEditImage, 'E', editable);
  if (editable) {
    // An empty label means there is nothing to undo: the line then falls back to the command's
    // name and is disabled. Redo below works the same way.
    if (!s.facts.undoLabel.empty())
      m.Item(kCmdUndo, 'U', true, false, "Undo " + s.facts.undoLabel);
    else
      m.Item(kCmdUndo, 'U', false);
    if (!s.facts.redoLabel.empty())
      m.Item(kCmdRedo, 'R', true, false, "Redo " + s.facts.redoLabel);
    else
      m.Item(kCmdRedo, 'R', false);
    // A last command of 0 stands for none, so there is nothing to repeat.
    m.Item(kCmdRepeatLast, 'R', s.lastCommand != 0);
  }
  m.Header("Clipboard");
  m.Item(kCmdCopy, 'C', editable);
  // Depends on the clipboard alone, so it can be enabled while copying and editing are not.
  m.Item(kCmdPaste, 'P', s.clipboard);
}

void ViewMenu(MenuBuilder& m, const MenuState& s) {
  m.Item(kCmdToolbar, 'T', true, s.facts.toolbarVisible);
  m.Item(kCmdSecondaryToolbar, 0, true, s.facts.secondaryToolbarVisible);
  if (!Explorer(s)) {
    if (!s.facts.editMode) {
      m.Separator();
      // Needs at least two pages shown and a picture in the level; both scroll directions share
      // the condition.
      bool scrollable = s.facts.pagesShown >= 2 && s.pictures > 0;
      m.Item(kCmdAutoScrollDown, 0, scrollable, s.facts.autoScroll == kAutoScrollDown);
      m.Item(kCmdAutoScrollUp, 0, scrollable, s.facts.autoScroll == kAutoScrollUp);
    }
    ZoomItems(m, s, s.pictures > 0, 'U');
    m.Header("Picture alignment");
    // The alignment in use is shown by disabling its line, not by a tick: alignment 1 leaves the
    // lines for 0 and 2 enabled.
    m.Item(kCmdAlignLeft, 0, s.facts.alignment != 0);
    m.Item(kCmdAlignCenter, 0, s.facts.alignment != 1);
    m.Item(kCmdAlignRight, 0, s.facts.alignment != 2);
  }
  m.Separator();
  m.Item(kCmdExplorerView, 'E', s.pictures > 0, Explorer(s));
  m.Item(kCmdPictureList, 'L', true, s.facts.pictureListVisible);
  m.Item(kCmdDirectoryTree, 'E', true, s.facts.treeVisible);
  m.Header("Display mode");
  DisplayItems(m, s);
  m.Item(kCmdFullScreen, 'F', true, s.fullScreen);
}

void FavoriteMenu(MenuBuilder& m, const MenuState& s) {
  m.Item(kCmdAddFavorite, 'A');
  m.Item(kCmdOrganizeFavorites, 'E', !s.favorites.empty());
  if (s.favorites.empty()) {
    m.Header("Empty");
    return;
  }
  m.Header("Favorite items");
  for (size_t k = 0; k < s.favorites.size(); k++) {
    // The difference of the two numbers is itself a valid index. If they were 100 and 109, k would
    // run from 0 to 9 and give ten lines; a further favorite would get a number outside the range.
    if (k > CommandNumber(kCmdFavoriteLast) - CommandNumber(kCmdFavoriteFirst)) break;
    // The command number carries the position in the list. NavigationCommand subtracts the first
    // number again to find the favorite, so the order here must stay that of the options.
    MenuLine& line = m.Item(FavoriteCommand(static_cast<int>(k)), 0, true, false, s.favorites[k]);
    // Reached only when neither the favorite nor the command table supplies a name; the line is
    // kept from being empty.
    if (line.text.empty()) line.text = " ";
  }
}

void ToolsMenu(MenuBuilder& m, const MenuState& s) {
  m.Item(kCmdOptions, 'O');
  m.Separator();
  m.Item(kCmdSlideShow, 'S', s.pictures > 0);
  m.Item(kCmdSlideShowOptions);
  m.Separator();
  m.Item(kCmdExtractArchive, 0, s.browsingArchive && s.pictures > 0);
  m.Item(kCmdBatchConvert, 0, s.pictures > 0);
  m.Item(kCmdSetWallpaper, 0, !Explorer(s) && s.facts.validPicture);
  m.Separator();
  m.Item(kCmdSearchDuplicates);
  m.Item(kCmdClearRecent);
  m.Separator();
  m.Item(kCmdExportToolbarImages);
  // Two pictures are the least that RandomJump accepts.
  if (PictureMode(s)) m.Item(kCmdRandomPage, 0, s.pictures >= 2);
}

void HelpMenu(MenuBuilder& m, const MenuState& s) {
  m.Item(kCmdHelpContents, 'C', s.facts.helpFileExists);
  m.Separator();
  m.Item(kCmdAbout, 'A');
}

void ImageMenu(MenuBuilder& m) {
  m.Item(kCmdFlipHorizontal, 'H');
  m.Item(kCmdFlipVertical, 'V');
  m.Separator();
  m.Item(kCmdRotateLeft, 'L');
  m.Item(kCmdRotateRight, 'R');
  m.Separator();
  m.Item(kCmdResample);
  m.Item(kCmdBlurSharpen);
  m.Item(kCmdEdgeDetection);
}

void ColorsMenu(MenuBuilder& m, const MenuState& s) {
  m.Item(kCmdAdjustColor);
  m.Item(kCmdNegative, 'N');
  m.Separator();
  // At 8 bits per pixel both directions are enabled, at 1 only the increase, at 16 or more only
  // the decrease.
  m.Item(kCmdDecreaseBpp, 'D', s.facts.bpp > 1);
  m.Item(kCmdIncreaseBpp, 'I', s.facts.bpp < 16);
  m.Item(kCmdGrayScale, 'I');
  m.Item(kCmdDither);
  m.Header("Swap RGB");
  m.Item(kCmdRgbToBgr);
  m.Item(kCmdRgbToBrg);
  m.Item(kCmdRgbToGrb);
  m.Item(kCmdRgbToGbr);
  m.Item(kCmdRgbToRbg);
}

void InsertMenu(MenuBuilder& m, const MenuState& s) {
  m.Header("Clipboard");
  m.Item(kCmdPasteLeft, 0, s.clipboard);
  m.Item(kCmdPasteRight, 0, s.clipboard);
  m.Item(kCmdPasteAbove, 0, s.clipboard);
  m.Item(kCmdPasteBelow, 0, s.clipboard);
}

void PluginsMenu(MenuBuilder& m, const MenuState& s) {
  const auto& names = s.facts.pluginOperations;
  // Bounded by the number of plugin commands as well as the names, so that operations beyond that
  // number get no line.
  for (size_t k = 0; k < names.size() && k < kMaxPluginCommands; k++) {
    // Separators come before k = 5, 11, 17 and so on: the first group has five lines, the full
    // ones after it six.
    if (k % 6 == 5) m.Separator();
    MenuLine& line = m.Item(PluginCommand(static_cast<int>(k)), 0, true, false, names[k]);
    line.keyText.clear();  // the rows' keys belong to "Plugin #n", not to whatever loaded there
    if (line.text.empty()) line.text = " ";
  }
}

void ModeMenu(MenuBuilder& m, const MenuState& s) {
  CommandId style = s.facts.explorerStyle;
  m.Item(kCmdListThumbnails, 0, true, style == kCmdListThumbnails, "Thumbnails");
  m.Item(kCmdListDetails, 0, true, style == kCmdListDetails, "Details");
  m.Item(kCmdListList, 0, true, style == kCmdListList, "List");
  m.Item(kCmdListLargeIcons, 0, true, style == kCmdListLargeIcons, "Large icons");
  m.Item(kCmdListTiles, 0, true, style == kCmdListTiles, "Tiles");
  // Captions and sizes apply to thumbnails, so the other styles end the menu here.
  if (style != kCmdListThumbnails) return;
  m.Separator();
  m.Item(kCmdShowFileName, 0, true, (s.captions & kCaptionFileName) != 0, "Show filename");
  m.Item(kCmdShowFileSize, 0, true, (s.captions & kCaptionFileSize) != 0, "Show file size");
  m.Item(kCmdShowFileTime, 0, true, (s.captions & kCaptionFileTime) != 0, "Show file time");
  m.Item(kCmdShowImageSize, 0, true, (s.captions & kCaptionImageSize) != 0, "Show image size");
  m.Header("Thumbnail size");
  // Both sides must match: a thumbnail size of 120 by 80 ticks none of the square sizes.
  auto square = [&s](int32_t size) {
    return s.thumbnailWidth == size && s.thumbnailHeight == size;
  };
  m.Item(kCmdThumbnails80, 0, true, square(80), "80 x 80");
  m.Item(kCmdThumbnails120, 0, true, square(120), "120 x 120");
  m.Item(kCmdThumbnails160, 0, true, square(160), "160 x 160");
  m.Item(kCmdThumbnailsCustom, 0, true, false, "Custom");
}

void SortMenu(MenuBuilder& m, const MenuState& s) {
  // sortOrder holds the kind and the direction flag together. Without masking the flag out, a
  // descending order by name would match no kind and leave all five lines unticked.
  uint32_t kind = s.sortOrder & ~kSortDescending;
  m.Item(kCmdSortByName, 0, true, kind == kSortByName, "By name");
  m.Item(kCmdSortByExtension, 0, true, kind == kSortByExtension, "By extension");
  m.Item(kCmdSortBySize, 0, true, kind == kSortBySize, "By size");
  m.Item(kCmdSortByDate, 0, true, kind == kSortByDate, "By date");
  m.Item(kCmdSortRandom, 0, true, kind == kSortRandom, "Random");
  m.Header("Order");
  m.Item(kCmdSortAscending, 0, true, false, "Ascending");
  m.Item(kCmdSortDescending, 0, true, false, "Descending");
}

void ContextMenu(MenuBuilder& m, const MenuState& s) {
  m.Item(kCmdOpenFile, 'O');
  if (s.pictures > 0) {
    m.Header("Navigation");
    int32_t index = s.facts.viewIndex;
    // With five pictures and index 4, first and previous are enabled while next and last are not.
    m.Item(kCmdFirstFile, 0, index > 0);
    m.Item(kCmdPreviousFile, 0, index > 0);
    m.Item(kCmdNextFile, 0, index < s.pictures - 1);
    m.Item(kCmdLastFile, 0, index < s.pictures - 1);
  }
  // Stepping between archives needs a second row to go to, so a single archive leaves both lines
  // out.
  if (s.browsingArchive && s.archiveRangeRows >= 2) {
    m.Separator();
    m.Item(kCmdPrevArchive, 'A', s.prevArchive);
    m.Item(kCmdNextArchive, 'N', s.nextArchive);
  }
  // The condition here is a valid picture, stricter than the View menu's test that the level holds
  // pictures.
  ZoomItems(m, s, s.facts.validPicture, 'O');
  if (s.facts.editMode) {
    m.Header("Clipboard");
    m.Item(kCmdCopy, 'C');
    m.Item(kCmdPaste, 'P', s.clipboard);
  }
  m.Separator();
  m.Item(kCmdExplorerView, 'E', s.facts.validPicture);
  m.Header("Display mode");
  if (!s.facts.editMode) DisplayItems(m, s);
  m.Item(kCmdFullScreen, 'F');
}

}  // namespace

std::string MarkedMenuText(const MenuLine& line) {
  std::string out;
  bool marked = false;
  for (char c : line.text) {
    // The mark is set once; a second '&' would mark another letter. "Cut & paste" with 'P' and the
    // key "Ctrl+P" gives "Cut && &paste", a tab and "Ctrl+P".
    if (!marked && line.accessLetter && AsciiUpper(c) == line.accessLetter) {
      out += '&';
      marked = true;
    }
    if (c == '&') out += '&';
    out += c;
  }
  if (!line.keyText.empty()) {
    out += '\t';
    out += line.keyText;
  }
  return out;
}

MenuState GatherMenuState() {
  MenuState s;
  const MainFrame& frame = TheMainFrame();
  const Options& options = TheOptions();
  s.mode = frame.viewMode;
  s.fullScreen = frame.fullScreen != 0;
  s.clipboard = frame.clipboardHasBitmap != 0;
  s.lastCommand = frame.lastCommand;
  s.captions = options.thumbnailCaptions;
  s.thumbnailWidth = options.thumbnailWidth;
  s.thumbnailHeight = options.thumbnailHeight;
  s.sortOrder = options.sortOrder;
  for (const auto& favorite : options.favorites) s.favorites.push_back(favorite->name);
  s.facts = CurrentFacts();
  // While the folder loader scans, the list is its own: the menus see it empty.
  if (!FolderLoaderRunning()) {
    const PictureList& list = ThePictureList();
    // When the loader runs this block is skipped and the defaults stand: no pictures and no
    // archive, which disables or drops the lines that need them.
    s.pictures = list.currentLevel->PictureCount();
    s.browsingArchive = list.browsingArchive != 0;
    // Depends on the row selected in the folder combo box as well as on the list.
    ArchiveSteps steps = CurrentArchiveSteps(list);
    s.archiveRangeRows = steps.rows;
    s.prevArchive = steps.prev;
    s.nextArchive = steps.next;
  }
  return s;
}

std::vector<MenuLine> BuildMenu(int32_t kind, const MenuState& state) {
  MenuBuilder m;
  switch (kind) {
    case kMenuFile:
      FileMenu(m, state);
      break;
    case kMenuEdit:
      EditMenu(m, state);
      break;
    case kMenuView:
      ViewMenu(m, state);
      break;
    case kMenuFavorite:
      FavoriteMenu(m, state);
      break;
    case kMenuTools:
      ToolsMenu(m, state);
      break;
    case kMenuHelp:
      HelpMenu(m, state);
      break;
    case kMenuImage:
      ImageMenu(m);
      break;
    case kMenuColors:
      ColorsMenu(m, state);
      break;
    case kMenuInsert:
      InsertMenu(m, state);
      break;
    case kMenuPlugins:
      PluginsMenu(m, state);
      break;
    case kMenuMode:
      ModeMenu(m, state);
      break;
    case kMenuSort:
      SortMenu(m, state);
      break;
    // The explorer's own menu is the mode menu with one more line, ticked because this menu
    // belongs to the explorer.
    case kMenuExplorer:
      ModeMenu(m, state);
      m.Separator();
      m.Item(kCmdExplorerView, 'E', true, true);
      break;
    // Takes kMenuContext and any number without a case of its own, so an unknown kind still gives
    // a usable menu.
    default:
      ContextMenu(m, state);
      break;
  }
  // A member of a local object is not moved by a plain return, so without std::move the lines
  // would be copied.
  return std::move(m.lines);
}

bool OpensUnderMenuBar(int32_t kind) {
  // The range test relies on the kinds from kMenuFile to kMenuHelp being consecutive, 11 to 16. A
  // new kind numbered between them would count as a menu of the bar.
  return (kind >= kMenuFile && kind <= kMenuHelp) || kind == kMenuMode || kind == kMenuSort;
}

bool BuildPopup(int32_t kind) {
  WindowPane* window = TheMainFrame().panes.window;
  // Tested first, so that no state is gathered when there is no window to show the menu.
  if (!window) return false;
  PopupRequest request;
  request.kind = kind;
  request.underMenuBar = OpensUnderMenuBar(kind);
  request.lines = BuildMenu(kind, GatherMenuState());
  window->ShowPopup(request);
  return true;
}

}  // namespace glanc
