// The edit dialogs' widgets over their sessions, driven as a user would while each runs
// modally: fields typed into, buttons clicked, the dialog closed.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "image/dib_import.h"
#include "process/adjust_session.h"
#include "process/blur_session.h"
#include "process/clipboard_compose.h"
#include "process/decrease_bpp_session.h"
#include "process/dither_session.h"
#include "process/edge_session.h"
#include "process/edit/edit_test_util.h"
#include "process/edit_dialogs.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/gui/qt_clipboard.h"
#include "process/increase_bpp_session.h"
#include "process/operation_host.h"
#include "process/operation_registry.h"
#include "process/operation_runner.h"
#include "process/resample_session.h"
#include "process/undo_history.h"
#include "settings/options.h"
#include "support/fake_port.h"

namespace glanc {
namespace {

using test::Picture;
using test::Snap;

// Runs action on the modal dialog once it shows (the dialog's own event loop runs it).
void WhenShown(std::function<void(QWidget*)> action) {
  // The function has to schedule itself again, so it captures the pointer that owns it. This makes
  // a reference cycle, which emptying *poll breaks.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [action, poll] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      // The action runs inside the dialog's event loop, so a click that closes the dialog ends
      // that loop only after the action returns. The timer holds its own copy of the function,
      // which is why *poll can be emptied while this code runs.
      action(w);
      *poll = nullptr;  // the cycle ends here
    } else {
      QTimer::singleShot(10, *poll);
    }
  };
  // Has to be queued before the caller opens the dialog, since opening it blocks.
  QTimer::singleShot(0, *poll);
}

template <class T>
T* Find(QWidget* dialog, const char* name) {
  T* w = dialog->findChild<T*>(name);
  // A failed EXPECT lets the test go on, so a missing widget comes back as null, and Click and
  // Type check for it.
  EXPECT_NE(w, nullptr) << name;
  return w;
}

void Click(QWidget* dialog, const char* name) {
  if (auto* b = Find<QPushButton>(dialog, name)) b->click();
}

void Type(QWidget* dialog, const char* name, const QString& text) {
  if (auto* e = Find<QLineEdit>(dialog, name)) {
    e->setText(text);
    // setText emits textChanged but not textEdited, so the signal of a user's typing is sent by
    // hand.
    Q_EMIT e->textEdited(text);
  }
}

// The host reaches picture and history through pointers kept in run, so both are declared before
// run and outlive it.
class EditDialogs : public testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    UsePort(&fake);
    history.budget = 16 << 20;
    test::MakePhotoLike(&picture, 64, 48, 1);
    run.picture = picture.get();
    run.history = &history;
    // The last argument becomes the host's apply_default; with false, OK is the default button.
    BuildHost(&host, &run, nullptr, false);
  }
  void TearDown() override { UsePort(nullptr); }
  FakePort fake;
  Picture picture;
  UndoHistory history;
  HostRun run;
  OperationHost host;
};

// Undo inside the dialog takes the first result back, so OK has to compute again, now as a
// sharpen, and a single step from the opening picture remains.
TEST_F(EditDialogs, BlurApplyUndoApplyOk) {
  const test::Snapshot opening = Snap(picture.get());
  BlurSession s;
  s.Open(&host);
  // Each flag starts as the opposite of what is expected, so the checks fail if the lambda did not
  // set it.
  bool undo_enabled_after_apply = false, undo_enabled_after_undo = true;
  QString time;
  WhenShown([&](QWidget* d) {
    EXPECT_EQ(d->objectName(), "199");
    EXPECT_EQ(d->windowTitle(), "Blur/sharpen");
    EXPECT_EQ(Find<QLineEdit>(d, "radius")->text(), "2.00");
    EXPECT_TRUE(Find<QPushButton>(d, "ok")->isDefault());
    Type(d, "radius", "1.5");
    Click(d, "apply");
    undo_enabled_after_apply = Find<QPushButton>(d, "undo")->isEnabled();
    time = Find<QLabel>(d, "time")->text();
    Click(d, "undo");
    undo_enabled_after_undo = Find<QPushButton>(d, "undo")->isEnabled();
    Find<QRadioButton>(d, "sharpen")->setChecked(true);
    Click(d, "ok");
  });
  EXPECT_TRUE(ShowBlurDialog(s));
  EXPECT_TRUE(undo_enabled_after_apply);
  EXPECT_FALSE(undo_enabled_after_undo);
  EXPECT_TRUE(time.endsWith("ms"));
  EXPECT_FALSE(s.blur);
  ASSERT_EQ(history.current, 0);
  EXPECT_EQ(UndoLabel(history), "Blur");
  EXPECT_TRUE(Snap(history.steps[0]->picture.get()) == opening);
}

TEST_F(EditDialogs, EscapeCancelsAnAppliedResult) {
  const test::Snapshot opening = Snap(picture.get());
  DitherSession s;
  s.Open(&host);
  WhenShown([&](QWidget* d) {
    Find<QRadioButton>(d, "method1")->setChecked(true);
    Click(d, "apply");
    // Apply changes the real picture while the dialog is still open, which is what the rejection
    // has to take back.
    EXPECT_EQ(picture->bpp, 1);
    static_cast<QDialog*>(d)->reject();  // Escape and the close box
  });
  EXPECT_FALSE(ShowDitherDialog(s));
  // Rejecting restores the picture but not the session's fields: the chosen method stays.
  EXPECT_EQ(s.method, 1);
  EXPECT_TRUE(Snap(picture.get()) == opening);
}

TEST_F(EditDialogs, ResampleKeepsTheAspectRatioAndShowsErrors) {
  TheOptions().generalFlags |= kOptApplyButtonDefault;
  // SetUp built the host with apply_default off, so it is built again before the session opens on
  // it.
  BuildHost(&host, &run, nullptr, true);
  ResampleSession s;
  s.Open(&host, picture.get());
  WhenShown([&](QWidget* d) {
    EXPECT_TRUE(Find<QPushButton>(d, "apply")->isDefault());
    EXPECT_EQ(Find<QLabel>(d, "current")->text(), "64 X 48");
    EXPECT_EQ(Find<QComboBox>(d, "method")->currentText(), "sinc");
    Type(d, "width", "32");
    // The height follows the typed width: 32 * 48 / 64 = 24.
    EXPECT_EQ(Find<QLineEdit>(d, "height")->text(), "24");
    Type(d, "height", "0");
    // The refused Apply leaves the dialog open, so the cancel click is needed to end the modal
    // loop.
    Click(d, "apply");
    Click(d, "cancel");
  });
  EXPECT_FALSE(ShowResampleDialog(s));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Invalid height");
  EXPECT_EQ(picture->width, 64);
}

TEST_F(EditDialogs, EdgeShowsTheCannyFieldsForCannyOnly) {
  EdgeSession s;
  s.Open(&host);
  WhenShown([&](QWidget* d) {
    EXPECT_FALSE(Find<QLineEdit>(d, "radius")->isHidden());
    // Index 1 is Laplace, whose 8-bit result tells it from Canny's 1-bit one.
    Find<QComboBox>(d, "method")->setCurrentIndex(1);
    EXPECT_TRUE(Find<QLineEdit>(d, "radius")->isHidden());
    EXPECT_TRUE(Find<QLineEdit>(d, "low")->isHidden());
    Click(d, "ok");
  });
  EXPECT_TRUE(ShowEdgeDialog(s));
  EXPECT_EQ(picture->bpp, 8);  // Laplace
  EXPECT_EQ(UndoLabel(history), "Edge");
}

TEST_F(EditDialogs, DepthDialogsOfferWhatFits) {
  Picture p;
  // The sessions take their choices from this 8-bit picture, not from the 64 x 48 one in the host.
  test::MakeRandomPicture(&p, 8, 8, 8, 2);
  DecreaseBppSession d;
  d.Open(&host, p.get());
  WhenShown([&](QWidget* w) {
    // target0 means 256 colours, which an 8-bit picture already has, so the next target is
    // preselected.
    EXPECT_FALSE(Find<QRadioButton>(w, "target0")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(w, "target1")->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(w, "factor")->isHidden());
    // Method 0 is the one that uses the sampling factor, so choosing it brings the field back.
    Find<QComboBox>(w, "method")->setCurrentIndex(0);
    EXPECT_FALSE(Find<QLineEdit>(w, "factor")->isHidden());
    Click(w, "cancel");
  });
  EXPECT_FALSE(ShowDecreaseBppDialog(d));
  EXPECT_EQ(d.method, 0);

  IncreaseBppSession i;
  i.Open(&host, p.get());
  WhenShown([&](QWidget* w) {
    EXPECT_FALSE(Find<QRadioButton>(w, "depth1")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(w, "depth2")->isChecked());
    Click(w, "ok");
  });
  EXPECT_TRUE(ShowIncreaseBppDialog(i));
  EXPECT_EQ(i.Depth(), 24);
}

TEST_F(EditDialogs, AdjustPreviewFollowsTheSliders) {
  AdjustSession s;
  ASSERT_TRUE(s.Open(&host, picture.get()));
  WhenShown([&](QWidget* d) {
    const QImage original = Find<QLabel>(d, "original")->pixmap().toImage();
    EXPECT_EQ(original.size(), QSize(160, 128));
    // At the sliders' neutral positions the result equals the original pixel for pixel.
    EXPECT_EQ(Find<QLabel>(d, "result")->pixmap().toImage(), original);
    Find<QSlider>(d, "slider3")->setValue(80);  // brightness
    EXPECT_EQ(Find<QLabel>(d, "number3")->text(), "80");
    EXPECT_NE(Find<QLabel>(d, "result")->pixmap().toImage(), original);
    Click(d, "reset");
    EXPECT_EQ(Find<QLabel>(d, "number3")->text(), "0");
    EXPECT_EQ(Find<QLabel>(d, "number5")->text(), "100");
    EXPECT_EQ(Find<QLabel>(d, "result")->pixmap().toImage(), original);
    Find<QSlider>(d, "slider6")->setValue(0);  // red threshold
    Click(d, "ok");
  });
  EXPECT_TRUE(ShowAdjustDialog(s));
  // GetPixel gives 0x00RRGGBB, so the mask keeps red; a red threshold of 0 leaves none of it.
  EXPECT_EQ(GetPixel(picture.get(), 3, 3) & 0xFF0000, 0u);
  EXPECT_EQ(UndoLabel(history), "Adjust color");
}

TEST_F(EditDialogs, TheMenuOpensTheInstalledDialog) {
  // inUse is given the address of dialogs, so dialogs is declared first and destroyed last.
  QtEditDialogs dialogs;
  EditDialogsInUse inUse(&dialogs);
  BuildOperationRegistry();
  test::FakeSurface view;
  test::MakePhotoLike(&view.picture, 30, 20, 5);
  WhenShown([&](QWidget* d) {
    EXPECT_EQ(d->objectName(), "199");
    Type(d, "radius", "3");
    Click(d, "ok");
  });
  ASSERT_TRUE(RunOperation(FindOperation("Blur"), view.surface, history));
  EXPECT_EQ(UndoLabel(history), "Blur");
  // The second string holds the radius, stored with two decimals however it was typed.
  EXPECT_EQ(GetOperationParameters(TheOptions(), "Blur")[1], "3.00");
}

TEST_F(EditDialogs, ClipboardRoundTrips) {
  for (int32_t bpp : {1, 4, 8, 24}) {
    Picture p;
    // At width 13 the rows need padding at every depth, such as 39 bytes filled up to 40 at 24
    // bits, and Snap compares the padding too.
    test::MakeRandomPicture(&p, 13, 7, bpp, uint32_t(bpp));
    std::string why;
    ASSERT_TRUE(WriteClipboardDib(PackedDib(p.get()), PackedDibSize(p.get()), &why)) << why;
    EXPECT_TRUE(ClipboardHasPicture());
    DibBytes dib;
    ASSERT_TRUE(ReadClipboardDib(&dib, &why)) << why;
    Picture back;
    ASSERT_TRUE(ImageFromPackedDib(back.get(), dib.data(), dib.size(), &why)) << why;
    EXPECT_TRUE(Snap(back.get()) == Snap(p.get())) << bpp;
    // What other programs see: the same colours.
    const QImage image = QApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(13, 7));
    // The last column of the top row checks both the end of a row and the row order, as the block
    // counts its rows from the bottom.
    EXPECT_EQ(image.pixel(12, 0) & 0xFFFFFF, test::Shown(p.get(), 12, 0));
  }
  // A picture another program put there arrives as 24 bits.
  QImage other(5, 3, QImage::Format_ARGB32);
  other.fill(QColor(10, 200, 30));
  // One odd pixel in the top right corner shows whether rows or columns arrive reversed.
  other.setPixel(4, 0, qRgb(255, 0, 0));
  QApplication::clipboard()->setImage(other);
  DibBytes dib;
  std::string why;
  ASSERT_TRUE(ReadClipboardDib(&dib, &why));
  Picture back;
  ASSERT_TRUE(ImageFromPackedDib(back.get(), dib.data(), dib.size(), &why)) << why;
  EXPECT_EQ(back->bpp, 24);
  EXPECT_EQ(test::Shown(back.get(), 4, 0), 0xFF0000u);
  // The fill colour 10, 200, 30 is 0x0A, 0xC8, 0x1E in hexadecimal, and y = 2 is the bottom row.
  EXPECT_EQ(test::Shown(back.get(), 0, 2), 0x0AC81Eu);
  QApplication::clipboard()->clear();
  EXPECT_FALSE(ClipboardHasPicture());
  EXPECT_FALSE(ReadClipboardDib(&dib, &why));
  EXPECT_EQ(why, "Cannot get clipboard data");
}

}  // namespace
}  // namespace glanc
