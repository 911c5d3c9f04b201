// The undo history of edit mode: one list of steps with a cursor, bounded by the undo memory
// budget. A picture step holds the whole picture from before its change (after an undo: the
// one from after it); a command step holds only the command of an exact transform, which is
// taken back by running its inverse. Pictures are moved in and out, never copied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ptr_list.h"
#include "image/owned_image.h"
#include "image/plugins/glanc_plugin.h"
#include "settings/command_table.h"

namespace glanc {

struct UndoStep {
  std::string label;             // as the Edit menu shows it: "Negative", "Resample", ...
  CommandId command = kCmdNone;  // the transform of a command step; kCmdNone for a picture
  OwnedImage picture;            // empty for command steps
  int64_t cost = 0;              // accounted bytes; recomputed whenever the picture swaps
  uint64_t serial = 0;           // unique per recorded step, so a dialog finds its own
};

struct UndoHistory {
  // Changes since the picture was loaded or saved: +1 per record and redo, -1 per undo.
  int32_t changes = 0;
  PtrList<UndoStep> steps;  // oldest first
  int32_t current = -1;     // the step the next undo takes back; -1 when all are undone
  int64_t total = 0;        // sum of the steps' costs
  // The budget in bytes; negative: the option "Memory size for undo (kb)" x 1024.
  int64_t budget = -1;
  uint64_t lastSerial = 0;
};

// The one history of the picture view: the program's (see UseUndoHistory), or a plain one
// where there is no program (the command line, single-module tests).
UndoHistory& TheUndoHistory();
void UseUndoHistory(UndoHistory* history);

// The budget in force: the history's own, or the option (kept to its 100..500000 range).
int64_t UndoBudget(const UndoHistory& history);
// What a step costs: the label, a fixed part, and for a picture its block and alpha plane.
int64_t PictureStepCost(std::string_view label, const Image* picture);
int64_t CommandStepCost(std::string_view label);

// Records a step; exactly one of command (not kCmdNone) and picture (not empty) is given.
// The redo branch goes first, then the oldest steps until the new one fits. picture is moved
// into the step, leaving the caller's holder empty. The serial of the new step, or 0 when
// it could not be recorded: then the whole history is cleared and the picture is freed, or
// moved into refused when that is given. Either way the caller goes on with its change.
uint64_t RecordStep(UndoHistory& history, std::string_view label, CommandId command, Image* picture,
                    Image* refused = nullptr);

// Takes back the step at the cursor: a picture step swaps its picture with current, a
// command step runs the inverse transform on current. The cursor moves only when that
// worked. False when there is nothing to undo or the inverse failed; *command receives the
// step's command (kCmdNone for a picture step).
bool UndoLastStep(UndoHistory& history, Image* current, CommandId* command = nullptr);
// Does again the step after the cursor, the same way.
bool RedoNextStep(UndoHistory& history, Image* current, CommandId* command = nullptr);

// "" when there is no such step.
std::string_view UndoLabel(const UndoHistory& history);
std::string_view RedoLabel(const UndoHistory& history);
// The serial of the step at the cursor, 0 when none.
uint64_t CurrentSerial(const UndoHistory& history);

void DiscardRedo(UndoHistory& history);
// Frees every step; changes is left as it is.
void ClearHistory(UndoHistory& history);
// A picture was loaded or edit mode entered: no steps, no changes.
void ResetHistory(UndoHistory& history);

// The picture differs from what was loaded or last saved: changes were made and not all
// undone, or it was saved and changed since.
bool HasUnsavedChanges(const UndoHistory& history);
// The picture as it is now was saved (or its changes are to be thrown away): the count of
// changes starts again from here, while the steps stay for undo.
void MarkHistorySaved(UndoHistory& history);

}  // namespace glanc
