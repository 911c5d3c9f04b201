#include "app/view_links.h"

#include "app/edit_guard.h"
#include "app/folder_loader.h"
#include "app/main_frame.h"
#include "app/navigation.h"

namespace glanc {

void ViewLinks::IdleNeeded(bool any) {
  SetIdleActivity(frame_, any);
}

bool ViewLinks::ListBusy() const {
  return FolderLoaderRunning();
}

void ViewLinks::PictureShown(int32_t index) {
  glanc::PictureShown(index);
}

bool ViewLinks::MayLeaveEdits() {
  return glanc::MayLeaveEdits();
}

}  // namespace glanc
