/*
 * Carries settings between the stored Options record and the values an options dialog edits.
 * OpenOptionsPages copies the record into page values, turning flags into booleans and numbers
 * into list or slider positions, while the file extension page is filled separately by
 * FillFileExtPage. Editing then touches only those page values. ApplyOptionsPages checks and
 * writes them back in stages and returns early, naming the page and field to show, when the undo
 * size or the shortcuts are refused. CancelOptionsPages keeps nothing but the page number.
 */
#include "app/options_pages.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "base/size_text.h"
#include "base/text.h"
#include "process/resample_kernels.h"
#include "process/undo_history.h"
#include "settings/filter_text.h"

namespace glanc {
namespace {

// The slider's top position, 200, stands for 1000 / 200 = 5 ms, the shortest interval it can
// produce.
constexpr int kTimerPositions = 200;
constexpr int64_t kUndoMemoryMin = 100;
constexpr int64_t kUndoMemoryMax = 500000;
constexpr size_t kMaxFilterField = 1023;
constexpr size_t kMaxOpenDialogFilterField = 511;

bool Has(uint32_t flags, uint32_t bit) {
  return (flags & bit) != 0;
}

void Put(uint32_t& flags, uint32_t bit, bool on) {
  flags = on ? (flags | bit) : (flags & ~bit);
}

// The position of a stored value in a drop-down whose first entry stands for first; -1
// (no selection) when it is out of range.
int Position(int32_t value, int32_t first, size_t count) {
  // With first = 2 and four entries, a stored 5 gives position 3, while a stored 6 gives 4, which
  // is past the end and becomes -1.
  int32_t position = value - first;
  return position >= 0 && position < static_cast<int32_t>(count) ? position : -1;
}

// Guards the way back from a list: a position of -1 fails here, so the caller leaves the stored
// value as it was.
bool Selected(int position, size_t count) {
  return position >= 0 && position < static_cast<int>(count);
}

int16_t Short(int v) {
  return static_cast<int16_t>(v);
}

// Splits at semicolons and drops empty items, so ".A;;.B;" gives ".A" and ".B".
std::vector<std::string> FilterItems(std::string_view filter) {
  std::vector<std::string> items;
  while (!filter.empty()) {
    size_t end = filter.find(';');
    std::string_view item = filter.substr(0, end);
    if (!item.empty()) items.emplace_back(item);
    // The last item has no semicolon after it. Without this exit, npos + 1 would wrap to 0,
    // nothing would be removed and the loop would never end.
    if (end == std::string_view::npos) break;
    filter.remove_prefix(end + 1);
  }
  return items;
}

// A null desktop skips associations and launchers, but the three filters are still stored.
void ApplyFileExtPage(const FileExtPageValues& page, Options& o, FileAssociations* desktop) {
  if (desktop) {
    bool registered = false;
    for (const FileExtRow& row : page.rows) {
      // Compares with the state recorded when the page was filled, so a row toggled twice counts
      // as unchanged and causes no desktop call.
      if (row.associated == row.shownAssociated) continue;
      // Registration happens once, ahead of the first association that changes, and not at all
      // when no row differs.
      if (!registered) {
        desktop->RegisterProgram();
        registered = true;
      }
      desktop->SetAssociation(row.extension, row.associated);
    }
    if (registered) desktop->AssociationsChanged();
    using Launcher = FileAssociations::Launcher;
    for (auto [place, available, wanted] :
         {std::tuple{Launcher::kDesktop, page.desktopPlace, page.desktopLauncher},
          std::tuple{Launcher::kSendTo, page.sendToPlace, page.sendToLauncher}}) {
      // Launchers are compared with the desktop's present state, not with what the page first
      // showed.
      if (available && wanted != desktop->HasLauncher(place)) desktop->SetLauncher(place, wanted);
    }
  }
  // The cut comes before normalizing, so the limit applies to the text as entered, not to the
  // normalized result.
  o.pictureFilter =
      NormalizeFilter(CutUtf8(page.pictureFilter, kMaxFilterField), FilterCase::Upper);
  o.archiveFilter =
      NormalizeFilter(CutUtf8(page.archiveFilter, kMaxFilterField), FilterCase::Upper);
  o.openDialogFilter =
      NormalizeFilter(CutUtf8(page.openDialogFilter, kMaxOpenDialogFilterField), FilterCase::Lower);
}

}  // namespace

const std::array<const char*, kOptionsPageCount> kOptionsPageTitles = {
    "General", "Keyboard shortcuts", "Mouse shortcuts", "File ext", "Scrolling", "Advanced",
};
const std::array<const char*, 2> kStartupChoices = {"Show intro at startup",
                                                    "Open last file at startup"};
const std::array<const char*, 4> kDragSpeedChoices = {"1x", "2x", "3x", "4x"};
const std::array<const char*, 4> kShiftMultiplierChoices = {"2x", "3x", "4x", "5x"};
const std::array<const char*, 5> kPrintDitherChoices = {"None", "Average", "Floyd-Steinberg",
                                                        "Ordered", "Victor Ostromoukhov"};
const char* const kPrintDitherNote =
    "Used only when printing in grayscale to a black-and-white printer; other prints are not "
    "dithered.";

// Picture extensions come first, then archive ones; FillFileExtPage builds its rows in this order,
// and ToggleAssociation addresses them by index.
std::vector<std::string> AssociationExtensions() {
  std::vector<std::string> list = FilterItems(DefaultPictureFilter());
  for (std::string& item : FilterItems(DefaultArchiveFilter())) list.push_back(std::move(item));
  return list;
}

int TimerSliderPosition(int32_t intervalMs) {
  // The position is a rate per second: 40 ms gives 25. The inner max prevents division by zero,
  // and 2000 ms, which divides to 0, is raised to position 1.
  return std::clamp(1000 / std::max(1, intervalMs), 1, kTimerPositions);
}

int32_t TimerIntervalOf(int position) {
  // The inverse of TimerSliderPosition, again with whole-number division: position 25 gives 40 ms,
  // position 3 gives 333 ms.
  return std::max(1, 1000 / std::clamp(position, 1, kTimerPositions));
}

OptionsPages OpenOptionsPages(const Options& o) {
  OptionsPages pages;
  // A stored page number outside the existing pages falls back to the first page.
  pages.page = o.optionsPage >= 0 && o.optionsPage < kOptionsPageCount ? o.optionsPage : 0;

  GeneralPageValues& g = pages.general;
  // One flag carries both startup choices: set selects entry 0 of kStartupChoices, clear selects
  // entry 1.
  g.startup = Has(o.generalFlags, kOptShowIntro) ? 0 : 1;
  g.reverseDrag = Has(o.generalFlags, kOptReverseDrag);
  g.zoomToFitSmaller = Has(o.generalFlags, kOptZoomToFitSmaller);
  g.archiveFolders = Has(o.generalFlags, kOptArchiveFolders);
  g.noArchivesInExplorer = Has(o.generalFlags, kOptNoArchivesInExplorer);
  g.tooltipWhileEditing = Has(o.generalFlags, kOptTooltipWhileEditing);
  g.singleInstance = Has(o.generalFlags, kOptSingleInstance);
  g.showTips = Has(o.generalFlags, kOptShowTipsAtStartup);
  g.dragSpeed = Position(o.dragSpeed, 1, kDragSpeedChoices.size());
  g.zoomDelta = std::clamp<int>(o.zoomDelta, 1, 100);

  // Shortcut edits stay in this copy until ApplyShortcuts accepts them.
  pages.keys = MakeShortcutWorkingCopy();
  pages.mouse = CurrentMouseSelections();

  ScrollingPageValues& s = pages.scrolling;
  s.keyboardSpeed = std::clamp<int>(o.keyboardScrollSpeed, 1, 50);
  s.shiftMultiplier = Position(o.shiftMultiplier, 2, kShiftMultiplierChoices.size());
  s.autoSpeed = std::clamp<int>(o.autoScrollSpeed, 1, 50);
  s.wheelAutoScroll = Has(o.generalFlags, kOptWheelAutoScroll);
  s.timerPosition = TimerSliderPosition(o.timerInterval);
  s.scrollBars = Has(o.generalFlags, kOptScrollBars);

  AdvancedPageValues& a = pages.advanced;
  a.noBuiltInCodecs = Has(o.generalFlags, kOptNoBuiltInCodecs);
  a.applyButtonDefault = Has(o.generalFlags, kOptApplyButtonDefault);
  a.noRecentHistory = Has(o.generalFlags, kOptNoRecentHistory);
  a.rememberAlignment = Has(o.generalFlags, kOptRememberAlignment);
  a.thumbnailWhileViewing = Has(o.generalFlags, kOptThumbnailWhileViewing);
  a.noSavePrompt = Has(o.generalFlags, kOptNoSavePrompt);
  a.zoomFilter = Position(o.zoomFilter, 0, static_cast<size_t>(kKernelCount));
  // Kept as text because the user may type anything; ApplyOptionsPages parses it and checks the
  // range.
  a.undoMemory = IntText(o.undoMemoryKb);
  a.undoInUse = "Currently using: " + FormatSize(static_cast<uint64_t>(TheUndoHistory().total));
  a.printDither = Position(o.printDither, 0, kPrintDitherChoices.size());
  return pages;
}

// Runs once per set of pages: a later call returns at once, so edits already made are not
// overwritten. The filled mark also tells ApplyOptionsPages that this page has values to store.
void FillFileExtPage(OptionsPages& pages, const Options& o, FileAssociations* desktop) {
  FileExtPageValues& f = pages.fileExt;
  if (f.filled) return;
  f.filled = true;
  for (std::string& extension : AssociationExtensions()) {
    bool on = desktop && desktop->IsAssociated(extension);
    // Both states start equal; only the first is toggled later, and the second stays as the
    // reference for finding changes.
    f.rows.push_back({std::move(extension), on, on});
  }
  f.pictureFilter = o.pictureFilter;
  f.archiveFilter = o.archiveFilter;
  f.openDialogFilter = o.openDialogFilter;
  using Launcher = FileAssociations::Launcher;
  f.desktopPlace = desktop && desktop->HasLauncherPlace(Launcher::kDesktop);
  f.sendToPlace = desktop && desktop->HasLauncherPlace(Launcher::kSendTo);
  // The place flag is true only with a non-null desktop, so testing it first also protects the
  // call through the pointer.
  f.desktopLauncher = f.desktopPlace && desktop->HasLauncher(Launcher::kDesktop);
  f.sendToLauncher = f.sendToPlace && desktop->HasLauncher(Launcher::kSendTo);
}

// Changes the page's text only; the stored filters follow when ApplyOptionsPages runs.
void UseDefaultFilters(FileExtPageValues& page) {
  page.pictureFilter = DefaultPictureFilter();
  page.archiveFilter = DefaultArchiveFilter();
}

void ToggleAssociation(FileExtPageValues& page, int row) {
  if (row < 0 || row >= static_cast<int>(page.rows.size())) return;
  FileExtRow& r = page.rows[static_cast<size_t>(row)];
  r.associated = !r.associated;
}

// The order of stages matters: both checks that can refuse come before the mouse, desktop, flag
// and number changes, so a refusal leaves those untouched.
OptionsOkResult ApplyOptionsPages(const OptionsPages& pages, Options& o,
                                  FileAssociations* desktop) {
  OptionsOkResult result;
  // Stored ahead of the checks, so the page is remembered even when the values are refused.
  o.optionsPage = Short(pages.page);

  // 1. The undo memory, before anything is changed.
  std::optional<int64_t> undo = ParseInt64(pages.advanced.undoMemory);
  // Text that does not parse is refused like a number out of range; 100 and 500000 themselves are
  // accepted.
  if (!undo || *undo < kUndoMemoryMin || *undo > kUndoMemoryMax) {
    result.ok = false;
    result.page = kPageAdvanced;
    result.message = "Please enter value between 100 - 500000";
    result.caption = "Invalid size";
    result.focus = OptionsOkResult::Focus::kUndoMemory;
    return result;
  }

  // 2. The keys (refused as a whole on a conflict) and the mouse actions.
  ShortcutConflict conflict;
  if (!ApplyShortcuts(pages.keys, &conflict)) {
    result.ok = false;
    result.page = kPageKeyboard;
    result.message = conflict.message;
    result.caption = "Error";
    result.focus = OptionsOkResult::Focus::kShortcutRow;
    // Points the dialog at the first of the conflicting rows.
    result.shortcutRow = conflict.first;
    return result;
  }
  ApplyMouseSelections(pages.mouse);

  // 3. Associations, launchers and filters: only what the user has seen.
  if (pages.fileExt.filled) ApplyFileExtPage(pages.fileExt, o, desktop);

  // 4. General.
  const GeneralPageValues& g = pages.general;
  // A reference, so each Put below changes the stored flags directly and bits without a Put keep
  // their value.
  uint32_t& flags = o.generalFlags;
  Put(flags, kOptReverseDrag, g.reverseDrag);
  Put(flags, kOptZoomToFitSmaller, g.zoomToFitSmaller);
  Put(flags, kOptArchiveFolders, g.archiveFolders);
  Put(flags, kOptNoArchivesInExplorer, g.noArchivesInExplorer);
  Put(flags, kOptTooltipWhileEditing, g.tooltipWhileEditing);
  Put(flags, kOptSingleInstance, g.singleInstance);
  Put(flags, kOptShowTipsAtStartup, g.showTips);
  Put(flags, kOptShowIntro, g.startup == 0);
  // Position 0 stands for speed 1, matching the first value used in OpenOptionsPages; without a
  // selection the old speed remains.
  if (Selected(g.dragSpeed, kDragSpeedChoices.size())) o.dragSpeed = Short(g.dragSpeed + 1);
  o.zoomDelta = Short(std::clamp(g.zoomDelta, 1, 100));

  // 5. Scrolling.
  const ScrollingPageValues& s = pages.scrolling;
  o.keyboardScrollSpeed = Short(std::clamp(s.keyboardSpeed, 1, 50));
  o.autoScrollSpeed = Short(std::clamp(s.autoSpeed, 1, 50));
  o.timerInterval = TimerIntervalOf(s.timerPosition);
  Put(flags, kOptWheelAutoScroll, s.wheelAutoScroll);
  Put(flags, kOptScrollBars, s.scrollBars);
  if (Selected(s.shiftMultiplier, kShiftMultiplierChoices.size()))
    o.shiftMultiplier = Short(s.shiftMultiplier + 2);

  // 6. Advanced.
  const AdvancedPageValues& a = pages.advanced;
  // The check at the top has already limited the value to 100 - 500000, so it fits the unsigned
  // type.
  o.undoMemoryKb = static_cast<uint32_t>(*undo);
  if (Selected(a.printDither, kPrintDitherChoices.size())) o.printDither = Short(a.printDither);
  if (Selected(a.zoomFilter, static_cast<size_t>(kKernelCount))) o.zoomFilter = Short(a.zoomFilter);
  Put(flags, kOptNoBuiltInCodecs, a.noBuiltInCodecs);
  Put(flags, kOptApplyButtonDefault, a.applyButtonDefault);
  Put(flags, kOptNoRecentHistory, a.noRecentHistory);
  Put(flags, kOptRememberAlignment, a.rememberAlignment);
  Put(flags, kOptThumbnailWhileViewing, a.thumbnailWhileViewing);
  Put(flags, kOptNoSavePrompt, a.noSavePrompt);
  return result;
}

// Shortcut, mouse and other edits live only in pages, so not applying them is enough to discard
// them.
void CancelOptionsPages(const OptionsPages& pages, Options& o) {
  o.optionsPage = Short(pages.page);
}

}  // namespace glanc
