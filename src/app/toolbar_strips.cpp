/*
 * Writes the two built-in toolbar strips to the settings folder after the user agrees.
 * WriteToolbarStrips does the file work and names the file that failed; ExportToolbarImages turns
 * the outcome into a message box.
 */
#include "app/toolbar_strips.h"

#include "base/path.h"
#include "base/port.h"
#include "base/text_file.h"
#include "platform/paths.h"

namespace glanc {

const char* ToolbarStripFileName(bool deepScreen) {
  return deepScreen ? "toolbar8.png" : "toolbar4.png";
}

std::string ToolbarStripFolder() {
  return SettingsFolder();
}

bool WriteToolbarStrips(const std::string& folder, std::string* failedPath) {
  for (bool deep : {true, false}) {
    std::string path = JoinPath(folder, ToolbarStripFileName(deep));
    std::span<const uint8_t> bytes = BuiltInToolbarStrip(deep);
    AtomicFileWriter writer;
    // The first failure ends the loop, so toolbar8.png may already be replaced when toolbar4.png
    // fails.
    if (!writer.Open(path) || !writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) {
      writer.Abandon();
      if (failedPath) *failedPath = path;
      return false;
    }
  }
  return true;
}

bool ExportToolbarImages(Port& port) {
  // An answer other than OK ends here with nothing written. The result is true here and after a
  // failed write too, so it does not tell the caller whether the files were saved.
  if (ShowMessage(port, "Export toolbar8.png and toolbar4.png?", "Confirm",
                  MessageButtons::OkCancel, MessageIcon::Question) != MessageAnswer::Ok)
    return true;
  std::string folder = ToolbarStripFolder();
  std::string failed;
  if (!WriteToolbarStrips(folder, &failed)) {
    std::string text = "Cannot save " + std::string(NamePart(failed)) + "!";
    ShowMessage(port, text, failed, MessageButtons::Ok, MessageIcon::Error);
    return true;
  }
  ShowMessage(port, "Files are saved in " + folder, "OK", MessageButtons::Ok,
              MessageIcon::Information);
  return true;
}

}  // namespace glanc
