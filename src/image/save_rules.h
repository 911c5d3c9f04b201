// The naming rules of saving a shown picture, apart from the dialog that asks for the name:
// the name offered, the extension added, the folder remembered.
#pragma once

#include <string>
#include <string_view>

#include "image/codec_table.h"
#include "settings/options.h"

namespace glanc {

// The name first offered: folder and the picture's file name (for an archive member, only
// its file-name part) without its extension; "Clipboard" in that folder when the shown
// picture came from a paste or a scanner.
std::string InitialSaveName(std::string_view folder, std::string_view picture_name,
                            bool from_clipboard);
// The path written: the chosen encoder's default extension is appended when the file-name
// part has none. The encoder used is always the chosen one, whatever extension was typed.
std::string SavePathFor(std::string_view typed_path, const CodecEntry& encoder);
// After a confirmed save: the remembered save folder of the settings becomes the saved file's
// folder when remember is set or none is remembered yet.
void RememberSaveFolder(Options& options, std::string_view saved_path, bool remember);
// "Save in previous folder": the remembered folder, set to current_folder first when empty.
std::string PreviousSaveFolder(Options& options, std::string_view current_folder);

}  // namespace glanc
