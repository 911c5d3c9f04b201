// The two built-in toolbar strips (fifteen pictures of equal width side by side, as PNG
// files), where their replacement files are looked for, and "Export toolbar images".
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace glanc {

struct Port;

constexpr int kToolbarPictureCount = 15;

// The pictures of a strip, in order.
enum ToolbarPicture : int {
  kPicExplorerView = 0,
  kPicOpenFile = 1,
  kPicOpenLocation = 2,
  kPicGoUp = 3,
  kPicFirst = 4,
  kPicPrevious = 5,
  kPicNext = 6,
  kPicLast = 7,
  kPicExit = 8,
  kPicAlignLeft = 9,
  kPicAlignCenter = 10,
  kPicAlignRight = 11,
  kPicStopEdit = 12,
  kPicDragMode = 13,
  kPicSelectMode = 14,
};

// The PNG bytes of the strip for screens deeper than 8 bits ("toolbar8.png") or for the
// others ("toolbar4.png").
std::span<const uint8_t> BuiltInToolbarStrip(bool deepScreen);

// "toolbar8.png" or "toolbar4.png".
const char* ToolbarStripFileName(bool deepScreen);
// The folder where the strips are read and exported: the program's settings folder (the
// executable's folder in a portable install).
std::string ToolbarStripFolder();
// The width of one picture of a strip that is stripWidth wide.
constexpr int ToolbarCellWidth(int stripWidth) {
  return stripWidth / kToolbarPictureCount;
}

// Writes both built-in strips, unchanged, into folder under their file names, each replacing
// an older file only when it was written in full. False with the file's full path in
// *failedPath when one could not be written.
bool WriteToolbarStrips(const std::string& folder, std::string* failedPath);

// Command 30120: asks "Export toolbar8.png and toolbar4.png?", writes the strips into
// ToolbarStripFolder() and tells where they went, or which file failed.
bool ExportToolbarImages(Port& port);

}  // namespace glanc
