// The texts of a batch run's log: one line per event of a picture, and the summary after
// the last one. Lines carry no line end; the dialog and glanc batch add their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

struct BatchTotals {
  int written = 0;
  int skipped = 0;  // the name existed, or another input of the run had it
  int functionErrors = 0;
  int notLoaded = 0;
  int notSaved = 0;
  bool cancelled = false;
  bool syncFailed = false;  // the written files could not be flushed to the disk
  int64_t elapsedMs = 0;
};

std::string FileExistsLine(std::string_view output_name);  // "File exists: %s"
std::string NameClashLine(std::string_view output_name);   // "Name clash: %s"
std::string LoadErrorLine(std::string_view picture_name);  // "**Error loading: %s"
std::string DamagedLine(std::string_view picture_name, std::string_view why);
std::string FunctionErrorLine(std::string_view picture_name);  // "Error %s:"
std::string SaveErrorLine(std::string_view output_name);       // "Cannot save: %s"
extern const char kSyncFailedLine[];

// The summary: "Skipped: %d", "Function error: %d", the not loaded / not saved line and
// "Finished in %d.%03d s", each only when it has something to say but the last.
std::vector<std::string> SummaryLines(const BatchTotals& totals);

}  // namespace glanc
