/*
 * Swaps the process-wide state for a Program's own and later restores it, so nested Programs must
 * end in reverse order.
 */
#include "app/program.h"

namespace glanc {

Program::Program()
    : previousOptions_(&TheOptions()),
      previousFrame_(&TheMainFrame()),
      previousList_(&ThePictureList()),
      previousModels_(&TheNavigationModels()),
      previousHistory_(&TheUndoHistory()) {
  // The initialisers saved the earlier pointers already; saving after these calls would keep this
  // object's own.
  UseOptions(&options);
  UseMainFrame(&frame);
  UsePictureList(&list);
  UseNavigationModels(&models);
  UseUndoHistory(&history);
  CreateOptions();
}

Program::~Program() {
  UseOptions(previousOptions_);
  UseMainFrame(previousFrame_);
  UsePictureList(previousList_);
  UseNavigationModels(previousModels_);
  UseUndoHistory(previousHistory_);
}

}  // namespace glanc
