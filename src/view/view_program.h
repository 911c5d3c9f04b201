// What the picture view tells the program around it and asks of it. The controller
// implements it (the main frame's connection hands it to the view); this base class is the
// view on its own, as the view's tests run it: nobody follows it and the list is never busy.
#pragma once

#include <cstdint>
#include <memory>

namespace glanc {

struct Image;
struct PictureEntry;

class ViewProgram {
 public:
  virtual ~ViewProgram() = default;
  // Keyboard scrolling, auto scroll or the slide show need the idle step (any) or no longer
  // do.
  virtual void IdleNeeded(bool /*any*/) {}
  // The folder loader is filling the picture list: the view must not read it.
  virtual bool ListBusy() const { return false; }
  // Picture index of the current level arrived and is shown; the navigation follows it.
  virtual void PictureShown(int32_t /*index*/) {}
  // Edit mode is about to end: false keeps it (the user kept edits that were not saved).
  virtual bool MayLeaveEdits() { return true; }
  // Picture index of the current level (entry, compared only) arrived decoded, for the
  // explorer's thumbnails; only told with "Create thumbnail while viewing" on and not inside
  // an archive whose content the explorer does not show.
  virtual void ThumbnailSeen(int32_t /*index*/, const PictureEntry* /*entry*/,
                             std::shared_ptr<const Image> /*picture*/) {}
};

}  // namespace glanc
