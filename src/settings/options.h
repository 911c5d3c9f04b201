// The one settings record of the program, read from and written to glanc.ini.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ptr_list.h"
#include "settings/dock_layout.h"

namespace glanc {

// Bits of Options::generalFlags.
constexpr uint32_t kOptSingleInstance = 0x2;          // "Use single instance of Glancerly"
constexpr uint32_t kOptTooltipWhileEditing = 0x4;     // "Show tooltip while editing"
constexpr uint32_t kOptDuplicateSubfolders = 0x8;     // duplicate search: "Include sub-directories"
constexpr uint32_t kOptNoRecentHistory = 0x10;        // "Do not keep recent directories history"
constexpr uint32_t kOptRememberAlignment = 0x20;      // "Remember alignment for each folder"
constexpr uint32_t kOptThumbnailWhileViewing = 0x40;  // "Create thumbnail while viewing"
constexpr uint32_t kOptNoArchivesInExplorer =
    0x80;                                       // "Do not show archive content in explorer view"
constexpr uint32_t kOptArchiveFolders = 0x100;  // "Show directory structure of archive"
constexpr uint32_t kOptShowIntro = 0x200;    // "Show intro at startup" (clear: open the last file)
constexpr uint32_t kOptReverseDrag = 0x400;  // "Reverse image drag direction"
constexpr uint32_t kOptScrollBars = 0x800;   // "Display scroll bars"
constexpr uint32_t kOptWheelAutoScroll = 0x1000;         // "Use mouse wheel to start auto scroll"
constexpr uint32_t kOptShowTipsAtStartup = 0x2000;       // "Show tips at startup" (the tip dialog)
constexpr uint32_t kOptZoomToFitSmaller = 0x20000;       // "Zoom to fit smaller image"
constexpr uint32_t kOptDuplicatePicturesOnly = 0x40000;  // duplicate search: "Picture files only"
constexpr uint32_t kOptNoBuiltInCodecs = 0x80000;  // "Do not load built-in codecs (need restart)"
constexpr uint32_t kOptApplyButtonDefault =
    0x100000;  // "Set apply button as default in edit dialog"
// "Do not ask to save an edited picture": leaving edits that were not saved throws them
// away without the "Save changes to NAME?" question.
constexpr uint32_t kOptNoSavePrompt = 0x200000;

// Bits of Options::displayFlags.
constexpr uint32_t kDisplayFullScreen = 0x1;
constexpr uint32_t kDisplaySingleColumnList = 0x10;  // picture list pane in single-column form
constexpr uint32_t kDisplayRightToLeft = 0x20;       // pages across the window read right to left

// Bits of Options::thumbnailCaptions.
constexpr uint32_t kCaptionFileName = 0x1;
constexpr uint32_t kCaptionFileSize = 0x2;
constexpr uint32_t kCaptionImageSize = 0x4;
constexpr uint32_t kCaptionFileTime = 0x8;

// Length limits of the texts read from the settings file (bytes, not counting a terminator).
constexpr size_t kMaxSettingText = 63;  // names and strings of setting records
constexpr size_t kMaxLastFile = 99;     // lastFile of a recent entry
constexpr size_t kMaxBatchPattern = 19;
constexpr size_t kMaxSettingPath = 4095;  // folder paths; a longer one is dropped, never cut

// The saved option strings of an encoder, by its short name ("JPEG", "PNG", ...), and the
// saved parameters of a picture operation, by its name.
using EncoderStrings = std::array<std::string, 3>;
using OperationStrings = std::array<std::string, 4>;

struct EncoderSettingsRecord {
  std::string shortName;
  EncoderStrings strings;
};

struct OperationParametersRecord {
  std::string name;
  OperationStrings strings;
};

// A favourite folder (kept in glanc.fav, not in glanc.ini).
struct Favorite {
  std::string path;
  std::string name;
};

struct Options {
  int32_t favoritesChanged = 0;  // glanc.fav is written at exit
  std::string pictureFilter;
  std::string archiveFilter;
  std::string openDialogFilter;  // third filter of the open dialog
  int32_t windowLeft = 0;        // normal window rectangle
  int32_t windowTop = 0;
  int32_t windowRight = 0;
  int32_t windowBottom = 0;
  int16_t windowShowState = 0;  // 0 normal, 1 maximized, 2 minimized
  int16_t nextTip = 0;
  int32_t timerInterval = 5;  // milliseconds between idle steps
  // Commands run by the mouse actions on the picture (0 none).
  int32_t mouseLeftDoubleClick = 30008;
  int32_t mouseMiddle = 30025;
  int32_t mouseRight = 30070;
  int32_t mouseLeftMiddle = 0;
  int32_t mouseLeftRight = 0;
  int32_t mouseLeftWheelUp = 30023;
  int32_t mouseLeftWheelDown = 30022;
  PtrList<Favorite> favorites;
  int32_t helpAvailable = 0;
  uint32_t generalFlags = 0x40302;  // kOpt... bits
  uint32_t pictureLayout = 0xC000;  // layout word for starting in Picture mode
  uint32_t thumbnailCaptions = 1;   // kCaption... bits
  uint32_t displayFlags = 0;        // kDisplay... bits
  int32_t startMode = 1;            // 1 Explorer, 2 Picture
  int32_t explorerListStyle = -1;   // 0 details, 1 tiles, 2 large icons, 3 thumbnails, 4 list
  uint32_t sortOrder = 1;           // sort kind 1, 2, 4, 8 or 16, plus 0x100 for descending
  uint32_t slideShowOrder = 0;
  uint32_t reserved33 = 0;  // kept as read, no meaning
  uint32_t slideShowFlags = 0x80;
  uint32_t explorerLayout = 0x4004;       // layout word of Explorer mode
  uint32_t pictureLayoutSwitch = 0xC000;  // layout word of Picture mode at mode switches
  int16_t optionsPage = 0;
  int16_t zoomDelta = 10;       // percent, 1-100
  int16_t alignment = 1;        // 0 left, 1 center, 2 right
  int16_t dragSpeed = 2;        // 1-4
  int16_t shiftMultiplier = 2;  // 2-5
  uint32_t undoMemoryKb = 32768;
  int16_t thumbnailMethod = 2;  // resampling kernel of thumbnails
  int16_t zoomFilter = 0;       // resampling kernel of the zoom
  int16_t saveTypeIndex = 0;    // file type last chosen in the save dialog
  int16_t batchSaveType = 1;
  int32_t thumbnailHeight = 120;
  int32_t thumbnailWidth = 120;
  int16_t printDither = 0;  // 0 None, 1 Average, 2 Floyd-Steinberg, 3 Ordered, 4 Ostromoukhov
  // Print layout: unit 0 mm, 1 cm, 2 inch; size 0 fit, 1 fill, 2 actual, 3 scaled, 4 custom;
  // position 0 centred, 1 custom; lengths in tenths of a millimetre, scales times 100.
  int16_t printUnit = 2;
  int16_t printSize = 0;
  int16_t printPosition = 0;
  int16_t printPreserveRatio = 1;
  int32_t printX = 0;
  int32_t printY = 0;
  int32_t printWidth = 100;
  int32_t printHeight = 100;
  int32_t printScaleX = 100;
  int32_t printScaleY = 100;
  int16_t keyboardScrollSpeed = 7;  // 1-50
  int16_t reserved6 = 0;            // kept as read, no meaning
  int16_t slideShowDelay = 4;       // seconds, 1-60
  int16_t autoScrollSpeed = 7;      // 1-50
  int16_t slideShowEffect = 0;
  int16_t slideShowSpeed = 10;
  std::string saveFolder;  // remembered save folder
  std::string batchFolder;
  std::string batchPattern = "pic###";
  std::string scanDevice;  // the SANE device chosen with "Select source" ("" the first found)
  PtrList<EncoderSettingsRecord> encoderSettings;
  PtrList<OperationParametersRecord> operationParameters;
  // The saved docking layout; empty when none was saved (or the saved one was broken).
  std::vector<DockFrame> dockLayout;
};

// The process-wide record: the one the program object owns (app/program.h), or a plain one
// while there is none (the command line, tests of one module).
Options& TheOptions();
// The program object puts its record in (null: the plain one again); nothing else does.
void UseOptions(Options* options);
// Resets the record to every default.
void CreateOptions();
// The default picture and archive filters, in their stored form.
std::string DefaultPictureFilter();
std::string DefaultArchiveFilter();

// The saved strings of encoders and operations in a settings record. Lookup is exact and
// case-sensitive; storing replaces the strings of an existing record or appends one. Names
// and strings are cut to kMaxSettingText. An absent record reads as empty strings.
void StoreEncoderSettings(Options& options, std::string_view shortName,
                          const EncoderStrings& strings);
EncoderStrings GetEncoderSettings(const Options& options, std::string_view shortName);
void StoreOperationParameters(Options& options, std::string_view name,
                              const OperationStrings& strings);
OperationStrings GetOperationParameters(const Options& options, std::string_view name);

}  // namespace glanc
