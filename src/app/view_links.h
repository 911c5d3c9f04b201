// The controller's side of the picture view: its idle activity drives the main frame's
// idle timer, the folder loader's run makes the list busy, and a shown picture moves the
// navigation's selection; edits not saved are not left without asking; a decoded picture
// goes to the explorer for its thumbnail.
#pragma once

#include "view/view_program.h"

namespace glanc {

struct MainFrame;

class ViewLinks final : public ViewProgram {
 public:
  explicit ViewLinks(MainFrame& frame) : frame_(frame) {}
  void IdleNeeded(bool any) override;
  bool ListBusy() const override;
  void PictureShown(int32_t index) override;
  bool MayLeaveEdits() override;
  void ThumbnailSeen(int32_t index, const PictureEntry* entry,
                     std::shared_ptr<const Image> picture) override;

 private:
  MainFrame& frame_;
};

}  // namespace glanc
