// Writing frame 0 of a picture through one encoder row, replacing the target file only when
// every write succeeded.
#pragma once

#include <string>
#include <string_view>

#include "image/plugins/glanc_plugin.h"
#include "settings/options.h"

namespace glanc {

// What a save needs: the picture's description (normally a shallow copy of the shown
// picture's, sharing its frames, which the context does not own) and the codec context whose
// settings the caller fills. Counts as a live user of the codec tables.
struct SaveContext {
  SaveContext();
  ~SaveContext();
  SaveContext(const SaveContext&) = delete;
  SaveContext& operator=(const SaveContext&) = delete;

  PictureInfo info;
  CodecIo io;
  // After a SaveImage with kNewOnly failed: a file of that name was there.
  bool target_existed = false;
  // After a failed save: the system's reason when the file system refused (the text of
  // strerror), "" when the encoder failed on its own.
  std::string reason;
};

// Whether a save may replace a file of the same name.
enum class SaveTarget {
  kReplace,  // the file is replaced (synced to the disk first, so a crash keeps one of them)
  kNewOnly,  // only a new file is written; an existing one, even one appearing meanwhile, stays
};

// info.message of a failed save with its reason after separator (": " on the command line,
// a line break in a message box).
std::string SaveFailureText(const SaveContext& context, std::string_view separator);

// Fills the context's settings from three strings (each cut to 7 characters).
void SetSaveSettings(SaveContext* context, std::string_view a, std::string_view b,
                     std::string_view c);
// The encoder's saved settings from a settings record (empty strings when none).
void LoadSavedSettings(SaveContext* context, const Options& options, std::string_view short_name);
// Keeps the context's settings in a settings record under the encoder's short name.
void KeepSavedSettings(const SaveContext* context, Options& options, std::string_view short_name);

// Writes the picture with encoder index to path. 1 on success; 0 with info.message set:
// "Encoder not found", "Cannot write to file!", "Error writing to file", "File exists" (only
// with kNewOnly, target_existed set) or the encoder's own text. On failure the old file at
// path is untouched and no partial file is left.
int SaveImage(int encoder, SaveContext* context, const std::string& path,
              SaveTarget target = SaveTarget::kReplace);

}  // namespace glanc
