#include "process/transforms.h"

#include "image/image_transform.h"
#include "process/undo_history.h"

namespace glanc {
namespace {

struct TransformRow {
  CommandId command;
  const char* label;
  CommandId inverse;
  // Channel sources of a swap: new red, green, blue = old channel r, g, b (0 red, 1 green,
  // 2 blue); -1 for the other transforms.
  int r, g, b;
};

constexpr TransformRow kTransforms[] = {
    {kCmdNegative, "Negative", kCmdNegative, -1, -1, -1},
    {kCmdRgbToBgr, "RGB to BGR", kCmdRgbToBgr, 2, 1, 0},
    {kCmdRgbToBrg, "RGB to BRG", kCmdRgbToGbr, 1, 2, 0},
    {kCmdRgbToGrb, "RGB to GRB", kCmdRgbToGrb, 1, 0, 2},
    {kCmdRgbToGbr, "RGB to GBR", kCmdRgbToBrg, 2, 0, 1},
    {kCmdRgbToRbg, "RGB to RBG", kCmdRgbToRbg, 0, 2, 1},
    {kCmdFlipVertical, "Flip Vertical", kCmdFlipVertical, -1, -1, -1},
    {kCmdFlipHorizontal, "Flip Horizontal", kCmdFlipHorizontal, -1, -1, -1},
    {kCmdRotateRight, "Rotate Right", kCmdRotateLeft, -1, -1, -1},
    {kCmdRotateLeft, "Rotate Left", kCmdRotateRight, -1, -1, -1},
};

const TransformRow* Find(CommandId command) {
  for (const TransformRow& row : kTransforms)
    if (row.command == command) return &row;
  return nullptr;
}

}  // namespace

bool IsTransform(CommandId command) {
  return Find(command) != nullptr;
}

const char* TransformLabel(CommandId command) {
  const TransformRow* row = Find(command);
  return row ? row->label : "";
}

CommandId InverseTransform(CommandId command) {
  const TransformRow* row = Find(command);
  return row ? row->inverse : kCmdNone;
}

int ApplyTransform(CommandId command, Image* picture) {
  const TransformRow* row = Find(command);
  if (!row) return 0;
  if (!picture->dib) return 1;
  if (row->r >= 0) {
    PermuteChannels(picture, row->r, row->g, row->b);
    return 1;
  }
  switch (command) {
    case kCmdNegative:
      NegativeImage(picture);
      return 1;
    case kCmdFlipVertical:
      FlipImage(picture);
      return 1;
    case kCmdFlipHorizontal:
      MirrorImage(picture);
      return 1;
    case kCmdRotateRight:
      return RotateImage(picture, false);
    case kCmdRotateLeft:
      return RotateImage(picture, true);
    default:
      return 0;
  }
}

int RunTransform(UndoHistory& history, CommandId command, Image* picture, bool record) {
  // Recorded only after it worked: a step for a change that did not happen would, undone,
  // apply the inverse to the unchanged picture.
  if (!ApplyTransform(command, picture)) return 0;
  if (record) RecordStep(history, TransformLabel(command), command, nullptr);
  return 1;
}

}  // namespace glanc
