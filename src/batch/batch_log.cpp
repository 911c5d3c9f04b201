/*
 * Composes the log's lines from fixed texts, names and counts and returns them as strings, leaving
 * it to the caller to write them out.
 */
#include "batch/batch_log.h"

#include "base/text.h"

namespace glanc {
namespace {

// The third part defaults to empty, so two-part lines use the same helper.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string s(a);
  s.append(b).append(c);
  return s;
}

}  // namespace

const char kSyncFailedLine[] = "Cannot flush the written files to the disk";

std::string FileExistsLine(std::string_view output_name) {
  return Join("File exists: ", output_name);
}

std::string NameClashLine(std::string_view output_name) {
  return Join("Name clash: ", output_name);
}

std::string LoadErrorLine(std::string_view picture_name) {
  return Join("**Error loading: ", picture_name);
}

std::string DamagedLine(std::string_view picture_name, std::string_view why) {
  // The inner Join's temporary lives until the outer call has copied it, so passing it as a view
  // holds.
  return Join("Damaged: ", picture_name, Join(": ", why));
}

std::string FunctionErrorLine(std::string_view picture_name) {
  return Join("Error ", picture_name, ":");
}

std::string SaveErrorLine(std::string_view output_name) {
  return Join("Cannot save: ", output_name);
}

std::vector<std::string> SummaryLines(const BatchTotals& totals) {
  std::vector<std::string> lines;
  if (totals.skipped > 0) lines.push_back("Skipped: " + IntText(totals.skipped));
  if (totals.functionErrors > 0)
    lines.push_back("Function error: " + IntText(totals.functionErrors));
  // Both counts share one line when neither is zero: 2 and 1 give "Not loaded: 2, not saved: 1".
  if (totals.notLoaded > 0 && totals.notSaved > 0)
    lines.push_back("Not loaded: " + IntText(totals.notLoaded) +
                    ", not saved: " + IntText(totals.notSaved));
  else if (totals.notLoaded > 0)
    lines.push_back("Not loaded: " + IntText(totals.notLoaded));
  else if (totals.notSaved > 0)
    lines.push_back("Not saved: " + IntText(totals.notSaved));
  // A negative time would put a minus sign into the milliseconds as well.
  const int64_t ms = totals.elapsedMs < 0 ? 0 : totals.elapsedMs;
  std::string millis = IntText(ms % 1000);
  // The remainder has at most three digits, so the pad count cannot wrap: 5007 ms gives "7", then
  // "007", and the line reads 5.007 s.
  millis.insert(0, 3 - millis.size(), '0');
  lines.push_back("Finished in " + IntText(ms / 1000) + "." + millis + " s");
  return lines;
}

}  // namespace glanc
