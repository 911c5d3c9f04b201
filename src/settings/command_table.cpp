/*
 * Keeps the command rows twice: a constant table built at compile time and a writable one that
 * starts as its copy. Lookups and key changes work on the writable table, and a reset copies the
 * constant rows over it. Rows are neither added nor moved at run time, so a pointer or span into
 * the live table stays valid, while the values behind it can change with a key change or a reset.
 */
#include "settings/command_table.h"

#include <array>

namespace glanc {
namespace {

constexpr uint16_t kCtrl = kModCtrl;
constexpr uint16_t kCtrlShift = kModCtrl | kModShift;

// The character's own code serves as the key code, with no case folding: Vk('O') gives 79, while
// Vk('o') would give 111. The rows therefore have to write their letters in upper case.
constexpr uint32_t Vk(char letterOrDigit) {
  return static_cast<uint32_t>(letterOrDigit);
}

// The group comes before the key here, unlike in CommandEntry, so that a row without a shortcut
// can stop after its group and get key 0 and no modifiers. Being constexpr, it lets the whole
// default table be built by the compiler.
constexpr CommandEntry Row(CommandId command, const char* name, int32_t group, uint32_t key = 0,
                           uint16_t modifiers = 0) {
  return CommandEntry{
      .key = key, .command = command, .modifiers = modifiers, .name = name, .group = group};
}

// Table order is the order of the shortcut list and of the key lines in glanc.ini. The two
// rows with a negative group come last: the shortcut page lists the rows before them.
constexpr std::array<CommandEntry, kCommandCount> kDefaults = {{
    Row(kCmdOpenFile, "Open file", 0, Vk('O'), kCtrl),
    Row(kCmdSaveAs, "Save as...", 0, Vk('S'), kCtrl),
    Row(kCmdSaveInPreviousFolder, "Save in previous folder", 0),
    Row(kCmdDeleteFile, "Delete current file", 0, kVkDelete),
    Row(kCmdSelectSource, "Select source", 0),
    Row(kCmdAcquire, "Acquire", 0),
    Row(kCmdPrint, "Print", 0, Vk('P'), kCtrl),
    Row(kCmdExit, "Exit", 0, Vk('Q'), kCtrl),
    Row(kCmdUndo, "Undo", 1, Vk('Z'), kCtrl),
    Row(kCmdRedo, "Redo", 1, Vk('Z'), kCtrlShift),
    Row(kCmdRepeatLast, "Repeat last command", 1),
    Row(kCmdEditImage, "Edit image", 1, Vk('E'), kCtrl),
    Row(kCmdCut, "Cut", 1, Vk('X'), kCtrl),
    Row(kCmdCopy, "Copy", 1, Vk('C'), kCtrl),
    Row(kCmdPaste, "Paste", 1, Vk('V'), kCtrl),
    Row(kCmdPasteLeft, "Paste to left", 1),
    Row(kCmdPasteRight, "Paste to right", 1),
    Row(kCmdPasteAbove, "Paste above", 1),
    Row(kCmdPasteBelow, "Paste below", 1),
    Row(kCmdMenuBar, "Menu bar", 2, Vk('0'), kCtrl),
    Row(kCmdToolbar, "Toolbar", 2, Vk('1'), kCtrl),
    Row(kCmdSecondaryToolbar, "Secondary toolbar", 2, Vk('2'), kCtrl),
    Row(kCmdExplorerView, "Explorer view", 2, Vk('T')),
    Row(kCmdDirectoryTree, "Directory tree", 2, Vk('3'), kCtrl),
    Row(kCmdPictureList, "Picture List", 2, Vk('4'), kCtrl),
    Row(kCmdContinuousPages, "Continuous pages", 2, Vk('C')),
    Row(kCmdContinuousPagesHorz, "Continuous pages horz", 2, Vk('H')),
    Row(kCmdFirstFile, "First file", 3, Vk('Q')),
    Row(kCmdPreviousFile, "Previous file", 3, Vk('A')),
    Row(kCmdNextFile, "Next file", 3, Vk('S')),
    Row(kCmdNextFile2, "Next file 2", 3, kVkSpace),
    Row(kCmdLastFile, "Last file", 3, Vk('Z')),
    Row(kCmdPrevArchive, "Prev archive", 3, kVkComma),
    Row(kCmdNextArchive, "Next archive", 3, kVkPeriod),
    Row(kCmdRandomPage, "Random jump to a page", 3),
    Row(kCmdAutoScrollDown, "Auto scroll down", 3, Vk('L')),
    Row(kCmdAutoScrollUp, "Auto scroll up", 3, Vk('K')),
    Row(kCmdPreviousSeries, "Previous series", 3, Vk('N')),
    Row(kCmdNextSeries, "Next series", 3, Vk('M')),
    Row(kCmdZoomIn, "Zoom in", 4, kVkEquals),
    Row(kCmdZoomOut, "Zoom out", 4, kVkMinus),
    Row(kCmdNormalSize, "Normal size", 4),
    Row(kCmdFitWidth, "Fit to width", 4),
    Row(kCmdFitHeight, "Fit to height", 4),
    Row(kCmdFullScreen, "Full screen", 4, Vk('F')),
    Row(kCmdContextMenu, "Context menu", 100),
    Row(kCmdLockMouseDrag, "Lock mouse drag", 100),
    Row(kCmdAddFavorite, "Add to favorites", 5),
    Row(kCmdOrganizeFavorites, "Organize favorites", 5),
    Row(kCmdOptions, "Options", 6, Vk('O')),
    Row(kCmdExtractArchive, "Extract archive file", 6),
    Row(kCmdSetWallpaper, "Set as wallpaper", 6, kVkF9),
    Row(kCmdSlideShow, "Slide Show", 6, Vk('L'), kCtrl),
    Row(kCmdSlideShowOptions, "Slide Show Options", 6),
    Row(kCmdBatchConvert, "Batch convert", 6, Vk('B'), kCtrl),
    Row(kCmdSearchDuplicates, "Search duplicate files", 6),
    Row(kCmdExportToolbarImages, "Export toolbar images", 6),
    Row(kCmdAlignLeft, "Align left", 7),
    Row(kCmdAlignCenter, "Align center", 7),
    Row(kCmdAlignRight, "Align right", 7),
    Row(kCmdFlipHorizontal, "Flip horizontal", 8),
    Row(kCmdFlipVertical, "Flip vertical", 8),
    Row(kCmdRotateLeft, "Rotate left", 8),
    Row(kCmdRotateRight, "Rotate right", 8),
    Row(kCmdBlurSharpen, "Blur/sharpen", 8),
    Row(kCmdEdgeDetection, "Edge detection", 8),
    Row(kCmdResample, "Resample", 8, Vk('R'), kCtrl),
    Row(kCmdAdjustColor, "Adjust color", 8),
    Row(kCmdNegative, "Negative", 8),
    Row(kCmdGrayScale, "Gray Scale", 8),
    Row(kCmdDither, "Dither", 8),
    Row(kCmdDecreaseBpp, "Decrease BPP", 8, Vk('D'), kCtrl),
    Row(kCmdIncreaseBpp, "Increase BPP", 8),
    Row(kCmdRgbToBgr, "RGB to BGR", 8),
    Row(kCmdRgbToBrg, "RGB to BRG", 8),
    Row(kCmdRgbToGrb, "RGB to GRB", 8),
    Row(kCmdRgbToGbr, "RGB to GBR", 8),
    Row(kCmdRgbToRbg, "RGB to RBG", 8),
    Row(kCmdHelpContents, "Help contents", 9, kVkF1),
    Row(PluginCommand(0), "Plugin #1", 9),
    Row(PluginCommand(1), "Plugin #2", 9),
    Row(PluginCommand(2), "Plugin #3", 9),
    Row(PluginCommand(3), "Plugin #4", 9),
    Row(PluginCommand(4), "Plugin #5", 9),
    Row(PluginCommand(5), "Plugin #6", 9),
    Row(PluginCommand(6), "Plugin #7", 9),
    Row(PluginCommand(7), "Plugin #8", 9),
    Row(PluginCommand(8), "Plugin #9", 9),
    Row(kCmdAbout, "About", -1),
    Row(kCmdClearRecent, "Clear recent directories history", -1),
}};

// Too many rows fail to compile by themselves, but too few would leave default entries at the end,
// with command kCmdNone. Checking the last row is enough to catch that: with one row missing,
// back() would hold 0 instead of 30036. A new row therefore needs kCommandCount raised too, and
// must go before this last one.
static_assert(kDefaults.back().command == kCmdClearRecent, "every row of the table is filled");
// Ties the nine plug-in rows to the enum: 31000 + 8 must be 31008.
static_assert(PluginCommand(8) == kCmdPluginLast);

// The static array is shared by every caller and lives as long as the program, so a change made
// through one reference is seen by all later lookups.
std::array<CommandEntry, kCommandCount>& LiveTable() {
  static std::array<CommandEntry, kCommandCount> table = kDefaults;
  return table;
}

}  // namespace

std::span<const CommandEntry, kCommandCount> DefaultCommandTable() {
  return kDefaults;
}

// Writes through this span go straight into the rows, without the checks SetCommandKey makes.
// Changing a row's command field would also change what FindCommand finds.
std::span<CommandEntry, kCommandCount> TheCommandTable() {
  return LiveTable();
}

void ResetCommandTable() {
  // Assigns whole rows in place, so names, groups and commands return to their defaults along with
  // the keys, and row pointers handed out earlier still point to the same positions.
  LiveTable() = kDefaults;
}

CommandEntry* FindCommand(CommandId command) {
  // The loop variable must be a reference: the address returned has to be that of the table's row,
  // not of a copy that ends with the loop. The scan stops at the first match, so with duplicate
  // commands the earlier row would win.
  for (CommandEntry& entry : LiveTable())
    if (entry.command == command) return &entry;
  return nullptr;
}

std::string_view CommandName(CommandId command) {
  const CommandEntry* entry = FindCommand(command);
  // The view refers to the row's text without copying it. The default names are string literals,
  // so such a view remains valid after a reset.
  return entry ? entry->name : "";
}

bool SetCommandKey(CommandId command, uint32_t key, uint16_t modifiers) {
  CommandEntry* entry = FindCommand(command);
  // The null test must come first, since the group is read through the pointer. All checks precede
  // the first write, so a refusal leaves key and modifiers as they were. Key 0 passes and removes
  // the shortcut; kCmdAbout, with group -1, is refused. Other rows are not compared, so a caller
  // that wants a key to be unique has to look for it beforehand.
  if (!entry || entry->group < 0 || key > kMaxKeyCode || modifiers > kMaxModifiers) return false;
  entry->key = key;
  entry->modifiers = modifiers;
  return true;
}

}  // namespace glanc
