#include "image/save_rules.h"

#include "base/path.h"

namespace glanc {
namespace {

std::string_view WithoutExtension(std::string_view name) {
  // The extension is taken as the tail of name, so only its length matters; an empty one leaves
  // name whole.
  std::string_view ext = ExtensionPart(name);
  return name.substr(0, name.size() - ext.size());
}

}  // namespace

std::string InitialSaveName(std::string_view folder, std::string_view picture_name,
                            bool from_clipboard) {
  std::string_view name =
      from_clipboard ? std::string_view("Clipboard") : WithoutExtension(NamePart(picture_name));
  if (folder.empty()) return std::string(name);
  return JoinPath(folder, name);
}

std::string SavePathFor(std::string_view typed_path, const CodecEntry& encoder) {
  std::string path(typed_path);
  // Only the file-name part is examined, so the dot in "photos.old/cat" does not count as an
  // extension.
  if (ExtensionPart(NamePart(typed_path)).empty()) path += DefaultExtension(encoder);
  return path;
}

void RememberSaveFolder(Options& options, std::string_view saved_path, bool remember) {
  if (!remember && !options.saveFolder.empty()) return;
  auto folder = ParentPart(saved_path);
  if (folder) options.saveFolder = std::string(*folder);
}

std::string PreviousSaveFolder(Options& options, std::string_view current_folder) {
  if (options.saveFolder.empty()) options.saveFolder = std::string(current_folder);
  return options.saveFolder;
}

}  // namespace glanc
