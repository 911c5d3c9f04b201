/*
 * Assigns the Qt dialog functions to the slots of the one table TheEditDialogs() returns,
 * replacing whatever a slot held before.
 */
#include "process/gui/edit_dialogs_gui.h"

#include "process/edit_dialogs.h"

namespace glanc {

void InstallEditDialogs() {
  EditDialogs& d = TheEditDialogs();
  d.resample = ShowResampleDialog;
  d.decreaseBpp = ShowDecreaseBppDialog;
  d.increaseBpp = ShowIncreaseBppDialog;
  d.adjust = ShowAdjustDialog;
  d.edge = ShowEdgeDialog;
  d.blur = ShowBlurDialog;
  d.dither = ShowDitherDialog;
}

}  // namespace glanc
