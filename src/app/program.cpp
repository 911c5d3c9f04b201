#include "app/program.h"

namespace glanc {

Program::Program()
    : previousOptions_(&TheOptions()),
      previousFrame_(&TheMainFrame()),
      previousList_(&ThePictureList()),
      previousModels_(&TheNavigationModels()) {
  UseOptions(&options);
  UseMainFrame(&frame);
  UsePictureList(&list);
  UseNavigationModels(&models);
  CreateOptions();
}

Program::~Program() {
  UseOptions(previousOptions_);
  UseMainFrame(previousFrame_);
  UsePictureList(previousList_);
  UseNavigationModels(previousModels_);
}

}  // namespace glanc
