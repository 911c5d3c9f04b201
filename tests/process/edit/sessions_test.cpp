/*
 * Drives the edit dialogs' sessions without widgets, by setting their fields and calling Apply,
 * Undo, Ok, Cancel and Close directly. A session opens on a host, which reaches the picture and
 * the undo history through a HostRun; an Apply changes that picture at once, and Close writes the
 * fields back to the host's strings. Repeated Applies start from the opening picture and share one
 * undo step. The last test goes through the operation registry instead, with fake dialogs in place
 * of the GUI's. Messages to the user are read from the fake port.
 */
#include <gtest/gtest.h>

#include <memory>

#include "process/adjust_session.h"
#include "process/blur_session.h"
#include "process/blur_sharpen.h"
#include "process/decrease_bpp_session.h"
#include "process/dither_session.h"
#include "process/edge_session.h"
#include "process/edit/edit_test_util.h"
#include "process/edit_dialogs.h"
#include "process/increase_bpp_session.h"
#include "process/operation_host.h"
#include "process/operation_registry.h"
#include "process/operation_runner.h"
#include "process/resample_session.h"
#include "process/resampler.h"
#include "process/undo_history.h"
#include "settings/options.h"
#include "support/fake_edit_dialogs.h"
#include "support/fake_port.h"

namespace glanc {
namespace {

using test::Picture;
using test::Snap;
using test::Snapshot;

// A dialog's world: the picture, the history and the host over them.
class Sessions : public testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    UsePort(&fake);
    history.budget = 16 << 20;
    test::MakePhotoLike(&picture, 64, 48, 1);
    Open();
  }
  void TearDown() override {
    UsePort(nullptr);
    // Operations store their parameters in the options, so these are made anew and the next test
    // does not open with them.
    CreateOptions();
  }
  // Starts over with a fresh run. The host is built again each time because it was given the
  // address of the old run, which the first line destroys. A batch host has no picture, and its
  // batch flag is set after BuildHost so that the build cannot overwrite it.
  void Open(bool batch = false) {
    run = std::make_unique<HostRun>();
    run->picture = batch ? nullptr : picture.get();
    run->history = &history;
    run->pictureChanged = [this] { changed++; };
    BuildHost(&host, run.get(), nullptr, false);
    host.batch = batch ? 1 : 0;
  }
  FakePort fake;
  Picture picture;
  UndoHistory history;
  std::unique_ptr<HostRun> run;
  OperationHost host;
  // Counts the host's picture-changed calls; a test compares it before and after an Apply to tell
  // a new computation from a skipped one.
  int changed = 0;
};

TEST_F(Sessions, TwoAppliesLeaveOneStepFromTheOpeningPicture) {
  const Snapshot opening = Snap(picture.get());
  ResampleSession s;
  s.Open(&host, picture.get());
  EXPECT_EQ(s.width, "64");
  EXPECT_EQ(s.CurrentSizeText(), "64 X 48");
  s.EditWidth("32");
  // 32 * 48 / 64 = 24.
  EXPECT_EQ(s.height, "24");  // the aspect ratio is kept
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(picture->width, 32);
  EXPECT_TRUE(s.dialog.applied);
  EXPECT_EQ(s.dialog.timeText.substr(s.dialog.timeText.size() - 2), "ms");
  // With the ratio released, 20 x 30 can be set; otherwise editing one field would change the
  // other.
  s.aspect = false;
  s.EditWidth("20");
  s.EditHeight("30");
  ASSERT_TRUE(s.Apply());
  ASSERT_EQ(history.steps.size(), 1u);
  EXPECT_EQ(history.steps[0]->label, "Resample");
  EXPECT_TRUE(Snap(history.steps[0]->picture.get()) == opening);
  EXPECT_EQ(history.changes, 1);
  // The result was made from the opening picture, not from the first result.
  Picture original, expected;
  // Repeats the second Apply by hand from the picture in the undo step. Resampling the 32 x 24
  // result instead would give other pixels.
  ASSERT_TRUE(CopyImage(original.get(), history.steps[0]->picture.get()));
  ASSERT_TRUE(Resample(original.get(), s.method, 20, 30, expected.get(), nullptr));
  EXPECT_TRUE(test::SameBlock(picture.get(), expected.get()));
  // The same again does nothing; OK keeps it.
  const int before = changed;
  // The fields have not changed since the last Apply, so no new result is computed.
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(changed, before);
  ASSERT_TRUE(s.Ok());
  EXPECT_EQ(picture->width, 20);
  s.Close();
  // Close has written the fields back; the last two strings are the width and the height.
  EXPECT_EQ(HostStrings(&host), (OperationStrings{"10", "0", "20", "30"}));
}

TEST_F(Sessions, ApplyAndCancelWorkWhenTheHistoryCannotHoldTheStep) {
  // The budget is 102,400 bytes, while a 600 x 600 picture at 3 bytes a pixel takes 1,080,000, so
  // its step can never fit.
  history.budget = 100 * 1024;
  test::MakePhotoLike(&picture, 600, 600, 2);  // about 1 MB
  Open();
  // A step recorded without a picture fits even this budget, and gives the history something to
  // lose when the large step arrives.
  RecordStep(history, "Negative", kCmdNegative, nullptr);
  const Snapshot opening = Snap(picture.get());
  BlurSession s;
  s.Open(&host);
  s.radius = "1.5";
  ASSERT_TRUE(s.Apply());
  EXPECT_TRUE(history.steps.empty());  // too large: the history was cleared
  ASSERT_EQ(fake.shown.size(), 1u);    // and the user told, once
  EXPECT_EQ(fake.shown[0].caption, "Undo");
  s.blur = false;
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(fake.shown.size(), 1u);
  // The second Apply started from the opening picture.
  Picture expected;
  // As the history cannot hold the opening picture, the run keeps it in kept, and later Applies
  // and Cancel start from there. An empty kept is passed as null.
  ASSERT_TRUE(BlurOrSharpen(run->kept.empty() ? nullptr : run->kept.get(), false, 1.5, nullptr,
                            expected.get(), nullptr));
  EXPECT_TRUE(test::SameBlock(picture.get(), expected.get()));
  s.Cancel();
  EXPECT_TRUE(Snap(picture.get()) == opening);
  EXPECT_FALSE(s.dialog.applied);
  // Cancel has given the kept picture back, so the run no longer holds one.
  EXPECT_TRUE(run->kept.empty());
}

TEST_F(Sessions, UndoTakesTheResultBackAndOkAppliesWhenNothingIs) {
  const Snapshot opening = Snap(picture.get());
  DitherSession s;
  s.Open(&host);
  EXPECT_EQ(s.method, 3);
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(picture->bpp, 1);
  s.Undo();
  EXPECT_FALSE(s.dialog.applied);
  // With nothing left to undo, the focus moves to the Apply button.
  EXPECT_EQ(s.dialog.focus, SessionFocus::kApply);
  EXPECT_TRUE(Snap(picture.get()) == opening);
  s.method = 0;
  // Undo left no result applied, so Ok computes one itself before it accepts.
  ASSERT_TRUE(s.Ok());
  EXPECT_EQ(picture->bpp, 1);
  EXPECT_EQ(UndoLabel(history), "Dither");
  s.Close();
  EXPECT_EQ(HostStrings(&host)[0], "0");
  // Applying the same method again does nothing.
  const int before = changed;
  // The result that Ok accepted still counts as applied, even after Close.
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(changed, before);
}

TEST_F(Sessions, BlurFieldsAndErrors) {
  // The strings have to be set before Open, which reads the fields from them: 0 in the first
  // selects sharpen.
  SetHostString(&host, 0, "0");
  SetHostString(&host, 1, "3.456");
  BlurSession s;
  s.Open(&host);
  EXPECT_FALSE(s.blur);
  // The radius is cut to two decimals, not rounded, which would give 3.46.
  EXPECT_EQ(s.radius, "3.45");
  const Snapshot opening = Snap(picture.get());
  // Text that is no number, and an empty field, are refused with the same message as a zero
  // radius.
  for (const char* text : {"0", "abc", ""}) {
    fake.shown.clear();
    s.radius = text;
    EXPECT_FALSE(s.Apply());
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0].text, "Number is too small");
    EXPECT_EQ(fake.shown[0].caption, "Error");
  }
  fake.shown.clear();
  s.radius = "11";
  EXPECT_FALSE(s.Apply());
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Radius is too big");
  // The upper limit is reported under a caption that names the operation, here sharpen because
  // blur is off, unlike the plain Error above.
  EXPECT_EQ(fake.shown[0].caption, "Sharpen Error");
  EXPECT_TRUE(Snap(picture.get()) == opening);
  s.radius = "2";
  s.Close();
  // Close writes the radius with two decimals whatever was typed.
  EXPECT_EQ(HostStrings(&host)[1], "2.00");
}

TEST_F(Sessions, BatchSetupsOnlyKeepTheParameters) {
  Open(true);
  BlurSession s;
  s.Open(&host);
  s.radius = "4.25";
  s.blur = false;
  // Without a picture Ok has nothing to compute: it checks the fields and accepts them.
  ASSERT_TRUE(s.Ok());
  s.Close();
  EXPECT_EQ(HostStrings(&host)[0], "0");
  EXPECT_EQ(HostStrings(&host)[1], "4.25");
  EXPECT_TRUE(history.steps.empty());
  fake.shown.clear();
  s.radius = "12";
  // The range check holds in a batch setup too, so a bad radius cannot be confirmed.
  EXPECT_FALSE(s.Ok());
  EXPECT_EQ(fake.shown.size(), 1u);

  DecreaseBppSession d;
  d.Open(&host, nullptr);
  // With no picture to compare with, every target has to be on offer.
  for (bool e : d.targetEnabled) EXPECT_TRUE(e);
  EXPECT_EQ(d.target, 0);  // as from 24 bits

  IncreaseBppSession i;
  // The first string is the depth in bits, and Open preselects the choice that matches it.
  SetHostString(&host, 0, "8");
  i.Open(&host, nullptr);
  EXPECT_EQ(i.Depth(), 8);
  for (bool e : i.enabled) EXPECT_TRUE(e);

  AdjustSession a;
  ASSERT_TRUE(a.Open(&host, nullptr));  // no preview in a batch setup
  EXPECT_TRUE(a.Ok());
}

TEST_F(Sessions, DepthDialogsOfferWhatFits) {
  // The three flags stand for 8, 4 and 1 bits when decreasing and for 4, 8 and 24 when increasing.
  // An 8-bit picture can thus drop to the last two and rise only to 24. At the ends nothing is
  // enabled, yet a selection remains: target 2 for 1 bit, depth 24 for 24 bits.
  struct Case {
    int32_t bpp;
    bool decrease[3];
    int decreaseTarget;
    bool increase[3];
    int32_t increaseDepth;
  } cases[] = {
      {24, {true, true, true}, 0, {false, false, false}, 24},
      {8, {false, true, true}, 1, {false, false, true}, 24},
      {4, {false, false, true}, 2, {false, true, true}, 8},
      {1, {false, false, false}, 2, {true, true, true}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    Picture p;
    test::MakeRandomPicture(&p, 4, 4, c.bpp, 1);
    DecreaseBppSession d;
    d.Open(&host, p.get());
    for (int k = 0; k < 3; k++) EXPECT_EQ(d.targetEnabled[k], c.decrease[k]) << k;
    EXPECT_EQ(d.target, c.decreaseTarget);
    IncreaseBppSession i;
    i.Open(&host, p.get());
    for (int k = 0; k < 3; k++) EXPECT_EQ(i.enabled[k], c.increase[k]) << k;
    EXPECT_EQ(i.Depth(), c.increaseDepth);
  }
}

TEST_F(Sessions, DecreaseBppMeasuresAndChecksTheFactor) {
  DecreaseBppSession s;
  s.Open(&host, picture.get());
  // The factor counts for method 0, so that method has to be chosen for 31 to be refused.
  s.method = 0;
  s.factor = "31";
  EXPECT_FALSE(s.Apply());
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Invalid factor");
  s.factor = "5";
  s.measure = true;
  ASSERT_TRUE(s.Apply());
  // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
  // measured value open.
  EXPECT_EQ(s.errorText.rfind("MSE = ", 0), 0u);
  EXPECT_EQ(picture->bpp, 8);
  EXPECT_EQ(UndoLabel(history), "Decrease BPP");
  // With "Measure error" on, Apply recomputes even with the same settings; OK does not.
  const int before = changed;
  ASSERT_TRUE(s.Apply());
  EXPECT_GT(changed, before);
  const int after = changed;
  ASSERT_TRUE(s.Ok());
  EXPECT_EQ(changed, after);
  EXPECT_EQ(history.steps.size(), 1u);
}

TEST_F(Sessions, EdgeFieldsForCannyOnly) {
  EdgeSession s;
  s.Open(&host);
  EXPECT_EQ(s.radius, "1.00");
  EXPECT_TRUE(s.CannyFieldsShown());
  s.radius = "0";
  EXPECT_FALSE(s.Apply());
  EXPECT_EQ(fake.shown.back().text, "Number is too small");
  // The radius is still 0 here, which shows that the check is skipped for methods that do not use
  // it.
  s.method = 2;  // Sobel needs no radius
  EXPECT_FALSE(s.CannyFieldsShown());
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(UndoLabel(history), "Edge");
  s.method = 0;
  s.radius = "1.5";
  s.high = "300";
  EXPECT_FALSE(s.Apply());
  s.high = "90";
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(picture->bpp, 1);
  // The Sobel result was replaced, not stacked, and the refused Apply added nothing.
  EXPECT_EQ(history.steps.size(), 1u);
  s.Close();
  // This session writes its radius with six decimals, where the blur session uses two; 40 is the
  // low threshold the test never touched.
  EXPECT_EQ(HostStrings(&host), (OperationStrings{"0", "1.500000", "90", "40"}));
}

TEST_F(Sessions, AdjustPreviewAndApply) {
  AdjustSession s;
  ASSERT_TRUE(s.Open(&host, picture.get()));
  EXPECT_EQ(s.thumbnail->width, 64);  // smaller than the preview: kept
  EXPECT_EQ(s.thumbnail->bpp, 8);
  std::vector<uint32_t> original = s.PreviewPixels(false);
  ASSERT_EQ(original.size(), size_t(kPreviewWidth) * kPreviewHeight);
  EXPECT_EQ(original[0], 0xFF000000u);  // black around the centred thumbnail
  // Row 64, column 80 is the middle of the 160 x 128 preview. The 64 x 48 thumbnail covers columns
  // 48 to 111 and rows 40 to 87, so the point lies inside it.
  EXPECT_NE(original[size_t(64) * kPreviewWidth + 80], 0xFF000000u);
  // The argument picks the adjusted preview; with neutral sliders it equals the original.
  EXPECT_EQ(s.PreviewPixels(true), original);
  s.Move(kSliderBrightness, 500);
  EXPECT_EQ(s.Value(kSliderBrightness), 255);  // kept to the slider's range
  EXPECT_EQ(s.Label(kSliderGamma), "100");
  EXPECT_NE(s.PreviewPixels(true), original);
  s.Reset();
  EXPECT_EQ(s.PreviewPixels(true), original);
  s.Move(kSliderRedThreshold, 0);
  ASSERT_TRUE(s.Apply());
  EXPECT_EQ(s.dialog.timeText, "");  // this dialog shows no time
  EXPECT_EQ(GetPixel(picture.get(), 10, 10) & 0xFF0000, 0u);
  EXPECT_EQ(UndoLabel(history), "Adjust color");
  s.Close();
  // The third string holds the thresholds, red first; the other two stay at 255.
  EXPECT_EQ(HostStrings(&host)[2], "0,255,255");

  // Interactive without a picture: no preview, no dialog.
  Open(true);
  // Clearing the flag turns the batch host into an interactive one that has no picture.
  host.batch = 0;
  AdjustSession none;
  fake.shown.clear();
  EXPECT_FALSE(none.Open(&host, nullptr));
  EXPECT_EQ(fake.shown.back().text, "Cannot create preview");
}

TEST_F(Sessions, TheMenuRunsTheDialogAndStoresWhatItClosedWith) {
  BuildOperationRegistry();
  test::FakeSurface view;
  test::MakePhotoLike(&view.picture, 40, 30, 3);
  int shown = 0;
  auto dialogs = std::make_unique<FakeEditDialogs>();
  // Stands in for the widgets: it edits the session as a user would and returns what the dialog
  // would. Ok finds a radius other than the applied one and computes again, still within one step.
  dialogs->blur = [&](BlurSession& s) {
    shown++;
    EXPECT_EQ(s.dialog.host->owner, nullptr);
    s.radius = "3.5";
    s.Apply();
    s.radius = "2.5";
    return s.Ok();
  };
  ASSERT_TRUE(RunOperation(FindOperation("Blur"), view.surface, history));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(history.steps.size(), 1u);
  EXPECT_EQ(UndoLabel(history), "Blur");
  // The radius stored is the one confirmed last, 2.5, not the 3.5 applied before it.
  EXPECT_EQ(GetOperationParameters(TheOptions(), "Blur"), (OperationStrings{"1", "2.50", "", ""}));
  // The dialog opens from them the next time.
  dialogs->blur = [&](BlurSession& s) {
    EXPECT_EQ(s.radius, "2.50");
    s.Cancel();
    return false;
  };
  const Snapshot now = Snap(view.picture.get());
  // A cancelled dialog is not a failure: the run still returns true and the picture stays as it
  // was.
  ASSERT_TRUE(RunOperation(FindOperation("Blur"), view.surface, history));
  EXPECT_TRUE(Snap(view.picture.get()) == now);
  // The batch setup asks through the same dialog.
  dialogs->blur = [&](BlurSession& s) {
    EXPECT_TRUE(s.dialog.batch);
    s.blur = false;
    return s.Ok();
  };
  OperationStrings strings{"1", "4.00", "", ""};
  ASSERT_TRUE(SetupOperation(FindOperation("Blur"), &strings, nullptr));
  // Only the blur flag was changed in the dialog; the radius comes back as it went in.
  EXPECT_EQ(strings, (OperationStrings{"0", "4.00", "", ""}));
  // Without a dialog to show the operation is not available.
  dialogs.reset();
  fake.shown.clear();
  EXPECT_FALSE(RunOperation(FindOperation("Resample"), view.surface, history));
  EXPECT_EQ(fake.shown.back().text, "Function not available");
  EXPECT_EQ(fake.shown.back().caption, "Resample");
}

}  // namespace
}  // namespace glanc
