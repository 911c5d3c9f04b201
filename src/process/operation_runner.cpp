/*
 * Runs a registered operation from the menu, as a batch step, or only as far as its setup dialog.
 * Each way builds its own HostRun and host on the stack, loads the strings, calls the entry and
 * reads the outcome back from the host. Only the menu's run has a history and a surface to update;
 * the batch run reports through its error string.
 */
#include "process/operation_runner.h"

#include "base/port.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "process/edit_surface.h"
#include "process/operation_host.h"
#include "process/operation_registry.h"
#include "process/selection.h"
#include "process/undo_history.h"

namespace glanc {
namespace {

void Status(EditSurface& surface, std::string_view text) {
  surface.Status(text);
}

}  // namespace

int RunOperation(int index, EditSurface& surface, UndoHistory& history) {
  const OperationEntry* entry = OperationAt(index);
  if (!entry) {
    ShowMessage(ThePort(), "Function not available", "Error", MessageButtons::Ok,
                MessageIcon::Error);
    return 0;
  }
  Image* picture = surface.Picture();
  if (!picture || !picture->dib) return 0;

  HostRun run;
  run.picture = picture;
  run.history = &history;
  run.pictureChanged = [&surface] { surface.PictureChanged(); };
  OperationHost host;
  BuildHost(&host, &run, surface.DialogOwner(),
            (TheOptions().generalFlags & kOptApplyButtonDefault) != 0);
  int32_t x1, y1, x2, y2;
  PixelRect sel;
  // If there is no selection, or it does not normalize against the picture's size, the host keeps
  // none.
  if (surface.Selection(&x1, &y1, &x2, &y2) &&
      NormalizeSelection(x1, y1, x2, y2, picture->width, picture->height, &sel))
    SetHostSelection(&host, &sel);

  OwnedImage result;
  Status(surface, "Working..");
  SetHostStrings(&host, GetOperationParameters(TheOptions(), entry->name));
  // The entry is copied: a plug-in's dialog could register more operations meanwhile.
  const std::string name = entry->name;
  const int ok = entry->run(&host, result.get(), picture);
  // Done before ok is looked at, so the strings are stored after a failed run too. An empty first
  // string leaves the stored ones alone.
  if (host.param1[0]) StoreOperationParameters(TheOptions(), name, HostStrings(&host));

  if (ok) {
    // A result is used only when it has pixels and the operation has not set handled. The step is
    // recorded before MoveTo overwrites the picture it has to save.
    if (result->dib && result->width > 0 && result->height > 0 && !host.handled) {
      RecordStep(history, name, kCmdNone, picture);
      result.MoveTo(picture);
      surface.PictureChanged();
    } else {
      DiscardRedo(history);
    }
    Status(surface, "");
    return 1;
  }
  Status(surface, "");
  const std::string_view error = HostError(&host);
  ShowMessage(ThePort(), error.empty() ? std::string_view("Error") : error, name,
              MessageButtons::Ok, MessageIcon::Error);
  return 0;
}

int RunOperationBatch(int index, const OperationStrings& strings, Image* picture,
                      std::string* error) {
  const OperationEntry* entry = OperationAt(index);
  if (!entry) {
    if (error) *error = "Function not available";
    return 0;
  }
  HostRun run;
  // history and pictureChanged stay empty, so HostRecordAndReplace neither records nor notifies in
  // a batch run.
  run.picture = picture;
  OperationHost host;
  BuildHost(&host, &run, nullptr, false);
  // Has to follow BuildHost, which zeroes the field.
  host.batch = 1;
  SetHostStrings(&host, strings);
  OwnedImage result;
  if (!entry->run(&host, result.get(), picture)) {
    const std::string_view why = HostError(&host);
    if (error) *error = why.empty() ? std::string_view("Error") : why;
    return 0;
  }
  // Success without a result leaves the picture as it was and still returns 1.
  if (result->dib && !host.handled) result.MoveTo(picture);
  return 1;
}

int SetupOperation(int index, OperationStrings* strings, void* owner, Image* picture) {
  const OperationEntry* entry = OperationAt(index);
  if (!entry) return 0;
  if (!entry->setup) return 1;
  HostRun run;
  // A picture without pixels counts as none.
  run.picture = picture && picture->dib ? picture : nullptr;
  OperationHost host;
  BuildHost(&host, &run, owner, (TheOptions().generalFlags & kOptApplyButtonDefault) != 0);
  host.batch = 1;
  SetHostStrings(&host, *strings);
  const int ok = entry->setup(&host);
  // Written back only on success, so cancelling leaves the caller's strings untouched.
  if (ok) *strings = HostStrings(&host);
  return ok;
}

}  // namespace glanc
