// "Adjust print output": the page preview with the picture placed on it, the size modes,
// the position, the unit of the length fields and the margin line. The picture can be
// dragged in the preview; with the preview focused the arrow keys change the custom size
// and Shift with an arrow moves the picture. OK keeps the layout.
#pragma once

#include <QDialog>
#include <QImage>

#include "image/owned_image.h"
#include "print/print_layout.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace glanc {

class PrintPreview;

class PrintLayoutDialog final : public QDialog {
 public:
  // picture is lent for the dialog's life; ditherMethod is the dither the job would apply
  // (-1 none), shown in the preview too.
  PrintLayoutDialog(QWidget* owner, const Image& picture, const PrinterMetrics& metrics,
                    const PrintLayout& layout, int ditherMethod);
  ~PrintLayoutDialog() override;

  const PrintLayout& layout() const { return layout_; }
  const PicturePlacement& placement() const { return placement_; }
  const PrinterMetrics& metrics() const { return metrics_; }
  QWidget* preview() const;
  QLineEdit* widthEdit() const { return width_; }
  QLineEdit* heightEdit() const { return height_; }
  QLineEdit* xEdit() const { return x_; }
  QComboBox* unitBox() const { return unit_; }
  QLabel* marginLabel() const { return margin_; }
  QLabel* infoLabel() const { return info_; }
  QButtonGroup* sizeGroup() const { return sizeGroup_; }

  // The layout changed from outside the fields (a drag, a key): the fields show it.
  void LayoutChanged();
  void PreviewFocus(bool focused);

 private:
  void ShowFields();
  void TakeField(QLineEdit* edit);
  void Replace();

  const Image& picture_;
  PrinterMetrics metrics_;
  PrintLayout layout_;
  PreviewFrame frame_;
  PicturePlacement placement_;
  OwnedImage small_;  // the picture at its actual size in preview pixels (dithered if need be)
  PrintPreview* preview_ = nullptr;
  QButtonGroup* sizeGroup_ = nullptr;
  QButtonGroup* positionGroup_ = nullptr;
  QLineEdit* scaleX_ = nullptr;
  QLineEdit* scaleY_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QCheckBox* ratio_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
  QComboBox* unit_ = nullptr;
  QLabel* margin_ = nullptr;
  QLabel* info_ = nullptr;
  bool showing_ = false;

  friend class PrintPreview;
};

}  // namespace glanc
