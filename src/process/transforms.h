// The ten exact transforms of edit mode by their commands: negative, the five channel
// swaps, the two flips and the two quarter turns. Each is taken back by its inverse, so the
// undo history records only the command.
#pragma once

#include "image/plugins/glanc_plugin.h"
#include "settings/command_table.h"

namespace glanc {

struct UndoHistory;

bool IsTransform(CommandId command);
// "Negative", "RGB to BGR", ...; "" for a command that is no transform.
const char* TransformLabel(CommandId command);
// The transform that takes command back: the two rotations and "RGB to BRG" / "RGB to GBR"
// are each other's; every other one is its own.
CommandId InverseTransform(CommandId command);

// Runs the transform on picture. 1 when done (an empty picture counts as done), 0 when it is
// no transform or memory was short; the picture is then unchanged.
int ApplyTransform(CommandId command, Image* picture);

// The menu command: runs the transform and, when record is set and it worked, records its
// command step. 1 when the picture changed.
int RunTransform(UndoHistory& history, CommandId command, Image* picture, bool record);

}  // namespace glanc
