// The numbered commands of the main window and the table of those that have a name, a
// default key and a place in the shortcut list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/key_code.h"

namespace glanc {

// The number of a command. Menu entries, toolbar buttons, shortcuts, combo boxes and pane
// toggles all end in one of these; the numbers are also what glanc.ini stores ("key%d").
enum class CommandId : uint16_t {
  kCmdNone = 0,

  // Commands of the command table, in the numbering the settings file keeps.
  kCmdOpenFile = 30001,
  kCmdSaveAs = 30051,
  kCmdSaveInPreviousFolder = 30052,
  kCmdDeleteFile = 30028,
  kCmdSelectSource = 30097,
  kCmdAcquire = 30096,
  kCmdPrint = 30082,
  kCmdExit = 30035,
  kCmdUndo = 30085,
  kCmdRedo = 30086,
  kCmdRepeatLast = 30087,
  kCmdEditImage = 30050,
  kCmdCut = 30055,
  kCmdCopy = 30054,
  kCmdPaste = 30056,
  kCmdPasteLeft = 30078,
  kCmdPasteRight = 30079,
  kCmdPasteAbove = 30081,
  kCmdPasteBelow = 30080,
  kCmdMenuBar = 20099,  // also the menu bar's pane number
  kCmdToolbar = 30026,  // also the toolbar's pane number
  kCmdSecondaryToolbar = 30073,
  kCmdExplorerView = 30013,
  kCmdDirectoryTree = 30069,
  kCmdPictureList = 30037,
  kCmdContinuousPages = 30038,
  kCmdContinuousPagesHorz = 30057,
  kCmdFirstFile = 30006,
  kCmdPreviousFile = 30007,
  kCmdNextFile = 30008,
  kCmdNextFile2 = 30020,
  kCmdLastFile = 30009,
  kCmdPrevArchive = 30041,
  kCmdNextArchive = 30040,
  kCmdRandomPage = 30119,
  kCmdAutoScrollDown = 30014,
  kCmdAutoScrollUp = 30049,
  kCmdPreviousSeries = 30047,
  kCmdNextSeries = 30046,
  kCmdZoomIn = 30022,
  kCmdZoomOut = 30023,
  kCmdNormalSize = 30029,
  kCmdFitWidth = 30024,
  kCmdFitHeight = 30021,
  kCmdFullScreen = 30025,
  kCmdContextMenu = 30070,
  kCmdLockMouseDrag = 30071,
  kCmdAddFavorite = 30043,
  kCmdOrganizeFavorites = 30044,
  kCmdOptions = 30045,
  kCmdExtractArchive = 30048,
  kCmdSetWallpaper = 30053,
  kCmdSlideShow = 30083,
  kCmdSlideShowOptions = 30084,
  kCmdBatchConvert = 30088,
  kCmdSearchDuplicates = 30089,
  kCmdExportToolbarImages = 30120,
  kCmdAlignLeft = 30066,
  kCmdAlignCenter = 30068,
  kCmdAlignRight = 30067,
  kCmdFlipHorizontal = 30115,
  kCmdFlipVertical = 30114,
  kCmdRotateLeft = 30117,
  kCmdRotateRight = 30116,
  kCmdBlurSharpen = 30107,
  kCmdEdgeDetection = 30118,
  kCmdResample = 30100,
  kCmdAdjustColor = 30103,
  kCmdNegative = 30108,
  kCmdGrayScale = 30105,
  kCmdDither = 30104,
  kCmdDecreaseBpp = 30101,
  kCmdIncreaseBpp = 30102,
  kCmdRgbToBgr = 30109,
  kCmdRgbToBrg = 30110,
  kCmdRgbToGrb = 30111,
  kCmdRgbToGbr = 30112,
  kCmdRgbToRbg = 30113,
  kCmdHelpContents = 30039,
  kCmdPluginFirst = 31000,  // "Plugin #1" ... "Plugin #9": 31000 + k
  kCmdPluginLast = 31008,
  kCmdAbout = 30032,
  kCmdClearRecent = 30036,

  // Commands without a table row: buttons, combo boxes and menus only.
  kCmdAddressBar = 30002,
  kCmdOpenLocation = 30003,
  kCmdFolderCombo = 30004,
  kCmdFolderComboEnter = 30005,
  kCmdArchiveCombo = 30063,
  kCmdGoUp = 30058,
  kCmdRightToLeft = 30121,  // pages across the window read right to left (manga)
  kCmdSaveAsPdf = 30122,    // the print layout's pages written to a PDF file
  kCmdSelectMode = 30010,
  kCmdDragMode = 30011,
  kCmdStopEdit = 30030,
  kCmdStatusText = 30019,
  kCmdStatusText2 = 30017,
  kCmdSortByName = 30090,
  kCmdSortByExtension = 30091,
  kCmdSortBySize = 30092,
  kCmdSortByDate = 30093,
  kCmdSortRandom = 30094,
  kCmdExplorerMenu = 30095,
  kCmdModeMenu = 20003,
  kCmdSortMenu = 20004,
  kCmdListDetails = 20010,
  kCmdListList = 20011,
  kCmdListTiles = 20012,
  kCmdListLargeIcons = 20013,
  kCmdListThumbnails = 20014,
  kCmdShowFileName = 20017,
  kCmdShowFileSize = 20018,
  kCmdShowFileTime = 20019,
  kCmdShowImageSize = 20020,
  kCmdThumbnails80 = 20025,
  kCmdThumbnails120 = 20026,
  kCmdThumbnails160 = 20027,
  kCmdThumbnailsCustom = 20028,
  kCmdSortDescending = 20029,
  kCmdSortAscending = 20030,
  kCmdMainPane = 1100,
  kCmdFavoriteFirst = 3584,  // favourite k: 3584 + k
  kCmdFavoriteLast = 4095,
};
using enum CommandId;

constexpr uint16_t CommandNumber(CommandId id) {
  return static_cast<uint16_t>(id);
}
constexpr CommandId CommandFromNumber(uint16_t number) {
  return static_cast<CommandId>(number);
}
// Plug-in operation k runs as command kCmdPluginFirst + k; the menu offers at most this many.
constexpr uint16_t kMaxPluginCommands = 1000;
constexpr CommandId PluginCommand(int k) {
  return CommandFromNumber(static_cast<uint16_t>(CommandNumber(kCmdPluginFirst) + k));
}
constexpr CommandId FavoriteCommand(int k) {
  return CommandFromNumber(static_cast<uint16_t>(CommandNumber(kCmdFavoriteFirst) + k));
}

// One row of the command table.
struct CommandEntry {
  uint32_t key = 0;  // the shortcut's KeyCode; 0 = none
  CommandId command = kCmdNone;
  uint16_t modifiers = 0;  // kModShift | kModCtrl | kModAlt
  const char* name = "";   // shown in menus and the shortcut list
  // Colour band in the shortcut list (group mod 4); a negative group marks a key that
  // cannot be configured and is not saved.
  int32_t group = 0;
};

// Number of rows of the command table.
constexpr size_t kCommandCount = 90;

// The rows as the program ships them, in table order.
std::span<const CommandEntry, kCommandCount> DefaultCommandTable();

// The live table: the defaults with the keys the settings file or the options dialog set.
// It belongs to the main thread.
std::span<CommandEntry, kCommandCount> TheCommandTable();
// Puts every default key back.
void ResetCommandTable();

// The live row of a command; null when the command has no row.
CommandEntry* FindCommand(CommandId command);
// The row's name, "" when the command has no row.
std::string_view CommandName(CommandId command);
// Sets the key of a command's row. Refused (false, nothing changed) for a command without a
// row or with a negative group, a key above kMaxKeyCode or modifiers above kMaxModifiers.
bool SetCommandKey(CommandId command, uint32_t key, uint16_t modifiers);

}  // namespace glanc
