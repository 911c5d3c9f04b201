// The help: HTML pages shipped in the program's data folder (help/), one per topic, shown
// in the desktop's browser. Dialogs name their topic; "Help contents" opens the index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

// The topics: the options dialog, batch conversion, the duplicate search, and the edit
// dialogs and slide-show options that have a page of their own.
constexpr const char* kHelpOptions = "Option.htm";
constexpr const char* kHelpBatch = "Batch.htm";
constexpr const char* kHelpDuplicates = "Dup.htm";
constexpr const char* kHelpAdjustColor = "AdjustColor.htm";
constexpr const char* kHelpDecreaseDepth = "bpp.htm";
constexpr const char* kHelpDither = "dither.htm";
constexpr const char* kHelpBlur = "blur.htm";
constexpr const char* kHelpEdge = "edge.htm";
constexpr const char* kHelpResample = "resample.htm";
constexpr const char* kHelpSlideShow = "slide.htm";
// The table of contents.
constexpr const char* kHelpIndex = "index.htm";

constexpr const char* kHelpFileMissing = "Unable to open help file!";
constexpr const char* kHelpViewerMissing = "Unable to start xdg-open to show the help!";

// The help folder; none when the program was installed without it.
std::optional<std::string> HelpFolder();
// Whether there is help to show ("Help contents" is enabled then).
bool HelpAvailable();

// What shows the page of topic (the index for ""): xdg-open and the page's path, as an
// argument list; or, when the page is missing or topic is not a plain page name,
// kHelpFileMissing in error.
struct HelpLaunch {
  std::vector<std::string> argv;
  std::string error;
};
HelpLaunch HelpCommand(std::string_view topic);

}  // namespace glanc
