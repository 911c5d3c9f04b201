/*
 * Forwards the picture view's calls to the main frame, the folder loader, the navigation and the
 * explorer, holding no state beyond the frame reference.
 */
#include "app/view_links.h"

#include <utility>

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
  // The glanc:: prefix is needed: without it the name finds this member, which would call itself
  // without end.
  glanc::PictureShown(index);
}

bool ViewLinks::MayLeaveEdits() {
  return glanc::MayLeaveEdits();
}

void ViewLinks::ThumbnailSeen(int32_t index, const PictureEntry* entry,
                              std::shared_ptr<const Image> picture) {
  if (ExplorerPane* explorer = frame_.panes.explorer)
    explorer->StoreViewedThumbnail(index, entry, std::move(picture));
}

}  // namespace glanc
