// Edit mode's surface over a picture view: the view's current picture and selection, its
// refreshes and edit mode, its information text as the status line, its window as the
// dialogs' owner, and the system clipboard. The shell puts its own status line and window in.
#pragma once

#include "process/edit_surface.h"

namespace glanc {

class PictureView;

class PictureEditSurface : public EditSurface {
 public:
  explicit PictureEditSurface(PictureView& view) : view_(view) {}

  Image* Picture() override;
  bool Selection(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) const override;
  bool InEditMode() const override;
  const Image* ShownPicture() const override;
  void PictureChanged() override;
  void EnterEditMode() override;
  void PictureReplaced() override;
  void Status(std::string_view text) override;
  void* DialogOwner() override;
  bool ReadClipboard(DibBytes* dib, std::string* why) override;
  bool WriteClipboard(const uint8_t* dib, size_t size, std::string* why) override;

 private:
  PictureView& view_;
};

}  // namespace glanc
