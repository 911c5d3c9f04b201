// Dialog 189 "Slide Show Options" on the offscreen platform: it shows what the settings hold,
// "Don't Change" turns the two fits off, Start is offered only with pictures, and each of
// OK, Start and Cancel hands back what it should.
#include "view/gui/slide_show_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <functional>

namespace glanc {
namespace {

// Runs the dialog; act gets it once it is open and ends it.
SlideShowDialogResult RunDialog(SlideShowDialogValues* values, bool offerStart,
                                const std::function<void(QDialog&)>& act) {
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "189" && d->isVisible())
        act(*d);
  });
  return RunSlideShowDialog(nullptr, values, offerStart);
}

QCheckBox* Box(QDialog& d, const char* text) {
  for (QCheckBox* b : d.findChildren<QCheckBox*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(SlideShowDialog, ShowsTheOptionsAndHandsBackTheChoice) {
  SlideShowDialogValues v;
  v.order = kShowBySize;
  v.descending = true;
  v.loop = true;
  v.delaySeconds = 9;
  v.effect = kEffectBlend;
  v.speed = 3;
  SlideShowDialogResult r = RunDialog(&v, true, [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Slide Show Options");
    EXPECT_EQ(d.findChild<QComboBox*>("order")->currentText(), "By File Size");
    EXPECT_TRUE(d.findChild<QRadioButton*>("descending")->isChecked());
    EXPECT_TRUE(Box(d, "Loop")->isChecked());
    EXPECT_EQ(d.findChild<QLineEdit*>("delay")->text(), "9");
    EXPECT_EQ(d.findChild<QComboBox*>("effect")->currentText(), "Blend");
    EXPECT_EQ(d.findChild<QSlider*>("speed")->value(), 3);
    // "Don't Change" (on) keeps the two fits off until it is cleared.
    EXPECT_FALSE(Box(d, "Fit Width")->isEnabled());
    Box(d, "Don't Change")->setChecked(false);
    EXPECT_TRUE(Box(d, "Fit Width")->isEnabled());
    Box(d, "Fit Height")->setChecked(true);
    Box(d, "Full Screen")->setChecked(true);
    d.findChild<QComboBox*>("order")->setCurrentIndex(5);  // "Random"
    d.findChild<QLineEdit*>("delay")->setText("61");
    d.findChild<QComboBox*>("effect")->setCurrentIndex(kEffectZoomIn);
    QPushButton* start = d.findChild<QPushButton*>("start");
    ASSERT_TRUE(start->isVisible());
    start->click();
  });
  EXPECT_EQ(r, SlideShowDialogResult::kStart);
  EXPECT_EQ(v.order, kShowRandom);
  EXPECT_TRUE(v.fullScreen);
  EXPECT_FALSE(v.keepFit);
  EXPECT_TRUE(v.fitHeight);
  EXPECT_EQ(v.delaySeconds, 61);  // the store keeps the delay stored before
  EXPECT_EQ(v.effect, kEffectZoomIn);

  // Without pictures there is no Start; Cancel hands back nothing.
  SlideShowDialogValues before = v;
  r = RunDialog(&v, false, [](QDialog& d) {
    EXPECT_FALSE(d.findChild<QPushButton*>("start")->isVisible());
    Box(d, "Loop")->setChecked(false);
    d.reject();
  });
  EXPECT_EQ(r, SlideShowDialogResult::kCancel);
  EXPECT_EQ(v.loop, before.loop);
  r = RunDialog(&v, false, [](QDialog& d) { d.accept(); });
  EXPECT_EQ(r, SlideShowDialogResult::kOk);
}

}  // namespace
}  // namespace glanc
