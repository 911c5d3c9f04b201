// The owner of an Image inside the program: frees the picture when it goes, moves but never
// copies (CopyImage makes a copy on purpose). A moved-from OwnedImage is empty. The plain
// record stays what plug-ins and the CodecIo and OperationHost slots see: get() lends it,
// MoveTo and TakeFrom hand a picture across to or from a record someone else frees.
#pragma once

#include "image/image.h"

namespace glanc {

class OwnedImage {
 public:
  OwnedImage() { InitImage(&image_); }
  ~OwnedImage() { FreeImage(&image_); }
  OwnedImage(OwnedImage&& other) noexcept : OwnedImage() { MoveImage(&image_, &other.image_); }
  OwnedImage& operator=(OwnedImage&& other) noexcept {
    MoveImage(&image_, &other.image_);  // frees what this held; a self-move keeps it
    return *this;
  }
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;

  Image* get() { return &image_; }
  const Image* get() const { return &image_; }
  Image* operator->() { return &image_; }
  const Image* operator->() const { return &image_; }
  bool empty() const { return image_.dib == nullptr; }

  // Hands the picture to destination (whose own is freed); this one is empty after.
  void MoveTo(Image* destination) { MoveImage(destination, &image_); }
  // Takes source's picture (this one's is freed); source is empty after.
  void TakeFrom(Image* source) { MoveImage(&image_, source); }
  void Reset() {
    FreeImage(&image_);
    InitImage(&image_);
  }

 private:
  Image image_;
};

}  // namespace glanc
