// The options dialog without its window: what its six pages show, read from Options, the
// command table and the file associations when it opens, and what OK checks and applies, in
// its fixed order. The Qt dialog (src/app/gui/options_dialog.cpp) only binds controls to
// these values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/shortcut_pages.h"
#include "settings/options.h"

namespace glanc {

// The tabs, in order.
enum OptionsPage : int {
  kPageGeneral = 0,
  kPageKeyboard = 1,
  kPageMouse = 2,
  kPageFileExt = 3,
  kPageScrolling = 4,
  kPageAdvanced = 5,
  kOptionsPageCount = 6,
};
extern const std::array<const char*, kOptionsPageCount> kOptionsPageTitles;

// The extensions the "File ext" page offers: the default picture filter's, then the default
// archive filter's, whatever the user's filters are now.
std::vector<std::string> AssociationExtensions();

// The desktop's side of the "File ext" page: associations of extensions with the program
// and its launchers. The GUI passes the desktop's; without one the page shows no
// associations and changes none.
class FileAssociations {
 public:
  virtual ~FileAssociations() = default;
  virtual bool IsAssociated(std::string_view extension) = 0;
  virtual void SetAssociation(std::string_view extension, bool on) = 0;
  // Before the first change: makes the program known to the desktop as an opener.
  virtual bool RegisterProgram() = 0;
  // After any change: the desktop is told to look again.
  virtual void AssociationsChanged() = 0;
  enum class Launcher { kDesktop, kSendTo };
  // Whether the desktop has such a place at all (Linux has no "Send To").
  virtual bool HasLauncherPlace(Launcher place) = 0;
  virtual bool HasLauncher(Launcher place) = 0;
  virtual bool SetLauncher(Launcher place, bool on) = 0;
};

// The drop-down of start-up: "Show intro at startup", "Open last file at startup".
extern const std::array<const char*, 2> kStartupChoices;
// "1x" ... "4x" and "2x" ... "5x".
extern const std::array<const char*, 4> kDragSpeedChoices;
extern const std::array<const char*, 4> kShiftMultiplierChoices;
extern const std::array<const char*, 5> kPrintDitherChoices;
// Under that drop-down: when the dither method applies.
extern const char* const kPrintDitherNote;

struct GeneralPageValues {
  int startup = 0;  // position in kStartupChoices; -1 none
  bool reverseDrag = false;
  bool zoomToFitSmaller = false;
  bool archiveFolders = false;
  bool noArchivesInExplorer = false;
  bool tooltipWhileEditing = false;
  bool singleInstance = false;
  bool showTips = false;  // "Show tips at startup"
  int dragSpeed = 1;      // position; -1 none
  int zoomDelta = 10;     // slider, 1-100
};

struct FileExtRow {
  std::string extension;         // ".BMP"
  bool shownAssociated = false;  // as the page showed it on opening
  bool associated = false;       // as the user left it (a double click toggles it)
};

struct FileExtPageValues {
  bool filled = false;  // the page was shown, so its rows and fields hold something
  std::vector<FileExtRow> rows;
  std::string pictureFilter;
  std::string archiveFilter;
  std::string openDialogFilter;
  bool desktopPlace = false;  // the desktop has the place at all
  bool sendToPlace = false;
  bool desktopLauncher = false;
  bool sendToLauncher = false;
};

struct ScrollingPageValues {
  int keyboardSpeed = 7;    // 1-50
  int shiftMultiplier = 0;  // position in kShiftMultiplierChoices; -1 none
  int autoSpeed = 7;        // 1-50
  bool wheelAutoScroll = false;
  int timerPosition = 200;  // 1-200: 1000 / the interval
  bool scrollBars = false;
};

struct AdvancedPageValues {
  bool noBuiltInCodecs = false;
  bool applyButtonDefault = false;
  bool noRecentHistory = false;
  bool rememberAlignment = false;
  bool thumbnailWhileViewing = false;
  bool noSavePrompt = false;  // "Do not ask to save an edited picture"
  int zoomFilter = 0;         // position among the resampling kernels; -1 none
  std::string undoMemory;     // the field's text, in kilobytes
  std::string undoInUse;      // "Currently using: ..."
  int printDither = 0;        // position in kPrintDitherChoices; -1 none
};

// Everything the dialog edits; nothing reaches Options before OK.
struct OptionsPages {
  int page = 0;  // the tab shown
  GeneralPageValues general;
  ShortcutWorkingCopy keys;
  std::array<int, kMouseActionCount> mouse{};
  FileExtPageValues fileExt;
  ScrollingPageValues scrolling;
  AdvancedPageValues advanced;
};

// The timer slider: position = 1000 / interval kept to 1-200; interval = 1000 / position,
// never below 1 ms (the idle step divides by it).
int TimerSliderPosition(int32_t intervalMs);
int32_t TimerIntervalOf(int position);

// The pages as the dialog opens (the "File ext" page stays unfilled until shown).
OptionsPages OpenOptionsPages(const Options& options);
// The first time the "File ext" page is shown: its rows, filters and launcher boxes.
void FillFileExtPage(OptionsPages& pages, const Options& options, FileAssociations* desktop);
// "Use default filter": the default picture and archive filters into their fields.
void UseDefaultFilters(FileExtPageValues& page);
// A double click on a row toggles it.
void ToggleAssociation(FileExtPageValues& page, int row);

// What OK did. On a failed check the dialog stays open on page with the message shown
// (caption), and focus says what takes the focus.
struct OptionsOkResult {
  bool ok = true;
  int page = -1;
  std::string message;
  std::string caption;
  enum class Focus { kNone, kUndoMemory, kShortcutRow } focus = Focus::kNone;
  int shortcutRow = -1;  // the row the keyboard page selects
};

// OK: checks and applies the pages in their order (undo memory, shortcuts and mouse, the
// "File ext" page when it was shown, General, Scrolling, Advanced); stops at the first
// failed check with nothing after it applied.
OptionsOkResult ApplyOptionsPages(const OptionsPages& pages, Options& options,
                                  FileAssociations* desktop);
// Cancel, or the window closed: only the page shown last is kept.
void CancelOptionsPages(const OptionsPages& pages, Options& options);

}  // namespace glanc
