// glanc_jpeg2000_ui.so: the JPEG 2000 writers' option page, opened by the plug-in when the save
// dialog asks for it.
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>
#include <cstdio>

#include "jpeg2000_codec.h"

namespace glanc_jpeg2000 {

// Shows the two settings as spin boxes and writes them back when the commit event arrives. Until
// then edits live in the boxes alone.
class Page : public QWidget {
 public:
  Page(QWidget* parent, char (*settings)[glanc::kSettingSize])
      : QWidget(parent), settings_(settings) {
    hide();  // the dialog shows the page of the type chosen
    const WriteOptions start = ParseWriteOptions(settings);
    auto* form = new QFormLayout(this);
    ratio_ = new QSpinBox(this);
    ratio_->setObjectName("jp2-ratio");
    // The range comes before the value: a spin box starts at 0 to 99 and would cut a stored 500 to
    // 99.
    ratio_->setRange(1, 1000);
    ratio_->setValue(static_cast<int>(start.ratio));
    ratio_->setSpecialValueText("1 (lossless)");
    form->addRow("Compression ratio", ratio_);
    quality_ = new QSpinBox(this);
    quality_->setObjectName("jp2-quality");
    quality_->setRange(0, 100);
    quality_->setSuffix(" dB");
    quality_->setSpecialValueText("off (use the ratio)");
    quality_->setValue(static_cast<int>(start.quality));
    form->addRow("Quality (PSNR)", quality_);
    form->addRow(new QLabel("Ratio 1 and quality off keep every pixel.", this));
  }

 protected:
  bool event(QEvent* e) override {
    // Whole numbers are written, in the form ParseWriteOptions reads back: a quality left off is
    // stored as "0".
    if (e->type() == static_cast<QEvent::Type>(glanc::kPageCommitEvent)) {
      std::snprintf(settings_[0], glanc::kSettingSize, "%d", ratio_->value());
      std::snprintf(settings_[1], glanc::kSettingSize, "%d", quality_->value());
      return true;
    }
    return QWidget::event(e);
  }

 private:
  // The caller's array, not a copy; it must outlive the page.
  char (*settings_)[glanc::kSettingSize];
  QSpinBox* ratio_;
  QSpinBox* quality_;
};

}  // namespace glanc_jpeg2000

extern "C" __attribute__((visibility("default"))) void* glanc_jpeg2000_create_page(
    void* parent, char (*settings)[glanc::kSettingSize]) {
  // The plug-in passes no destroy function, so a page with a parent is deleted by that parent, as
  // Qt does with child widgets.
  return new glanc_jpeg2000::Page(static_cast<QWidget*>(parent), settings);
}
