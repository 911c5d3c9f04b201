// What the explorer list does to files: rename in place and delete the selected rows, with
// the questions and messages the user sees. The rows are those of the picture list's
// current level as the explorer shows them (after one ".." row when there is a parent).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glanc {

class Port;
struct PictureList;

// A name a file may be given in its folder: not empty, not "." or "..", no separator and no
// NUL.
bool PlainFileName(std::string_view name);

// Renames folder/oldName to folder/newName without ever replacing an existing file
// (renameat2 with RENAME_NOREPLACE). False with the reason in errno when it did not.
bool RenameNoReplace(const std::string& folder, std::string_view oldName, std::string_view newName);

// Renames explorer row's file to newName and replaces its entry: "Cannot rename to %s" in a
// box titled "Error" when the name is not a plain one, the row is no file of the folder
// (the ".." row, an archive level) or the rename failed; the list is then unchanged.
bool RenameExplorerFile(PictureList& list, int32_t row, std::string_view newName, Port& port);

struct DeleteOutcome {
  int32_t removed = 0;    // rows that left the list
  int32_t firstRow = -1;  // the first selected row
  bool asked = false;     // the question was shown
};
// Deletes the selected rows after "Delete %s?" (one) or "Delete %d files?" (several) in a
// box titled "Confirm Delete"; nothing in an archive level or for the ".." row alone. From the
// last row to the first: a folder is removed only when empty (rmdir, never its contents),
// "Cannot remove %s" otherwise; a file is unlinked, "Cannot delete %s" when it is still
// there; the first failure stops the run. A removed picture before the current one moves
// the current index down.
DeleteOutcome DeleteExplorerRows(PictureList& list, std::vector<int32_t> rows, Port& port);

}  // namespace glanc
