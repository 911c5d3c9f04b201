/*
 * Routes edit commands from four owner groups to handlers that work on an EditSurface and the one
 * history given by TheUndoHistory. Operations, transforms and undo each have one handler, while
 * clipboard commands go through a second switch on the command itself. Handlers that alter the
 * picture in place call PictureChanged afterwards, and a full replacement calls PictureReplaced
 * instead. A handler that has shown an error box still returns true, because the command was dealt
 * with; false means that it did not act.
 */
#include "process/edit_commands.h"

#include <string>

#include "base/port.h"
#include "image/dib_import.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "process/edit_surface.h"
#include "process/operation_registry.h"
#include "process/operation_runner.h"
#include "process/selection.h"
#include "process/transforms.h"
#include "process/undo_history.h"

namespace glanc {
namespace {

void ErrorBox(std::string_view text) {
  ShowMessage(ThePort(), text, "Error", MessageButtons::Ok, MessageIcon::Error);
}

Image* PictureOf(EditSurface& s) {
  return s.Picture();
}

void Changed(EditSurface& s) {
  s.PictureChanged();
}

bool InEditMode(EditSurface& s) {
  return s.InEditMode();
}

// The clipboard's picture, checked like every bitmap from outside. failed_text is the
// message for a block that does not convert.
bool ClipboardPicture(EditSurface& s, Image* out, const char* failed_text) {
  DibBytes dib;
  std::string why;
  // A failed read may leave its own reason in why, so the fixed text is only the fallback. A
  // failed conversion shows the caller's failed_text instead and drops the reason.
  if (!s.ReadClipboard(&dib, &why)) {
    ErrorBox(why.empty() ? "Cannot get clipboard data" : why);
    return false;
  }
  if (!ImageFromPackedDib(out, dib.data(), dib.size(), &why)) {
    ErrorBox(failed_text);
    return false;
  }
  return true;
}

PasteSide SideOf(CommandId command) {
  switch (command) {
    case kCmdPasteLeft:
      return PasteSide::kLeft;
    case kCmdPasteRight:
      return PasteSide::kRight;
    case kCmdPasteAbove:
      return PasteSide::kAbove;
    // kCmdPasteBelow lands here. HandleCommand passes only the four side commands, so no other
    // value reaches this case from there.
    default:
      return PasteSide::kBelow;
  }
}

}  // namespace

bool RunEditOperation(EditSurface& surface, CommandId command) {
  const int index = OperationForCommand(command);
  if (index < 0) {
    ErrorBox("Function not available");
    return true;
  }
  RunOperation(index, surface, TheUndoHistory());
  return true;
}

bool RunEditTransform(EditSurface& surface, CommandId command) {
  Image* picture = PictureOf(surface);
  if (!picture || !picture->dib || !IsTransform(command)) return false;
  // The view is laid out again only when the transform succeeded, but the command counts as
  // handled either way.
  if (RunTransform(TheUndoHistory(), command, picture, true)) Changed(surface);
  return true;
}

bool RunUndoCommand(EditSurface& surface, CommandId command) {
  Image* picture = PictureOf(surface);
  if (!picture) return false;
  // Any command other than kCmdRedo undoes, so callers must pass only the two undo commands.
  const bool done = command == kCmdRedo ? RedoNextStep(TheUndoHistory(), picture)
                                        : UndoLastStep(TheUndoHistory(), picture);
  if (done) Changed(surface);
  return done;
}

bool CopyToClipboard(EditSurface& surface) {
  // Outside edit mode the picture shown is copied as it is, without an editable copy.
  const Image* picture = InEditMode(surface) ? PictureOf(surface) : surface.ShownPicture();
  if (!picture || !picture->dib) return false;
  // Declared at function level because source may point into it until the clipboard write below is
  // finished.
  OwnedImage part;
  const Image* source = picture;
  int32_t x1, y1, x2, y2;
  PixelRect sel;
  std::string why;
  // A selection counts only in edit mode. When there is none, or NormalizeSelection rejects it,
  // source stays on the whole picture.
  if (InEditMode(surface) && surface.Selection(&x1, &y1, &x2, &y2) &&
      NormalizeSelection(x1, y1, x2, y2, picture->width, picture->height, &sel)) {
    if (!CopySelection(picture, sel, part.get(), &why)) {
      ErrorBox(why);
      return true;
    }
    source = part.get();
  }
  if (!surface.WriteClipboard(PackedDib(source), PackedDibSize(source), &why))
    ErrorBox(why.empty() ? "Unable to set clipboard data!" : why);
  return true;
}

bool ReplacePicture(EditSurface& surface, Image* replacement, const char* label) {
  if (InEditMode(surface)) {
    // The step must be recorded before MoveImage overwrites this holder, or the old picture could
    // not be brought back. An empty holder gets no step.
    if (Image* picture = PictureOf(surface); picture && picture->dib)
      RecordStep(TheUndoHistory(), label, kCmdNone, picture);
  } else {
    // Entering edit mode clears the undo history, so a step recorded before this call would be
    // lost.
    surface.EnterEditMode();
  }
  // Asked for again here, since edit mode may only just have been entered.
  Image* picture = PictureOf(surface);
  if (!picture) return false;
  MoveImage(picture, replacement);
  surface.PictureReplaced();
  return true;
}

bool PasteFromClipboard(EditSurface& surface) {
  OwnedImage pasted;
  if (!ClipboardPicture(surface, pasted.get(), "Cannot create bitmap")) return true;
  return ReplacePicture(surface, pasted.get(), "Paste");
}

bool PasteToSide(EditSurface& surface, PasteSide side) {
  Image* picture = PictureOf(surface);
  if (!picture || !picture->dib) return false;
  OwnedImage pasted, joined;
  std::string why;
  if (ClipboardPicture(surface, pasted.get(), "Cannot copy content")) {
    // The join goes into a separate image, so a failure leaves the picture and the history
    // untouched. Only after success is the step recorded, while picture still holds the old
    // content, and then the joined image moved in.
    if (JoinPictures(picture, pasted.get(), side, joined.get(), &why)) {
      RecordStep(TheUndoHistory(), "Paste insert", kCmdNone, picture);
      joined.MoveTo(picture);
      Changed(surface);
    } else {
      ErrorBox(why);
    }
  }
  return true;
}

EditCommands::EditCommands(EditSurface& surface) : surface_(surface) {
  EnsureOperationRegistry();
}

bool EditCommands::HandleCommand(CommandOwner owner, CommandId command, uint32_t) {
  switch (owner) {
    case CommandOwner::kOperations:
      return RunEditOperation(surface_, command);
    case CommandOwner::kTransforms:
      return RunEditTransform(surface_, command);
    case CommandOwner::kUndo:
      return RunUndoCommand(surface_, command);
    case CommandOwner::kClipboard:
      break;
    default:
      return false;
  }
  switch (command) {
    case kCmdCopy:
      return CopyToClipboard(surface_);
    case kCmdPaste:
      return PasteFromClipboard(surface_);
    case kCmdPasteLeft:
    case kCmdPasteRight:
    case kCmdPasteAbove:
    case kCmdPasteBelow:
      return PasteToSide(surface_, SideOf(command));
    default:
      return false;
  }
}

void FillEditFacts(CommandFacts* facts) {
  const UndoHistory& history = TheUndoHistory();
  facts->undoLabel = UndoLabel(history);
  facts->redoLabel = RedoLabel(history);
  const OperationRegistry& r = TheOperationRegistry();
  // Cleared first so that filling the same facts again does not list the names twice.
  facts->pluginOperations.clear();
  // Built-in operations come first in the registry: with builtinCount 10 and 12 entries, only
  // entries 10 and 11 are listed.
  for (size_t i = size_t(r.builtinCount); i < r.entries.size(); i++)
    facts->pluginOperations.push_back(r.entries[i]->name);
}

void ResetEditHistory() {
  ResetHistory(TheUndoHistory());
}

}  // namespace glanc
