#include "process/operation_registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "image/image_transform.h"
#include "process/dither.h"
#include "process/dither_session.h"
#include "process/edit/edit_test_util.h"
#include "process/edit_commands.h"
#include "process/edit_dialogs.h"
#include "process/increase_bpp_session.h"
#include "process/operation_host.h"
#include "process/operation_runner.h"
#include "process/transforms.h"
#include "process/undo_history.h"
#include "settings/options.h"
#include "support/fake_edit_dialogs.h"
#include "support/fake_port.h"

namespace glanc {
namespace {

using test::Picture;

class Registry : public testing::Test {
 protected:
  void SetUp() override {
    CreateOptions();
    BuildOperationRegistry();
    UsePort(&fake);
    history.budget = 16 << 20;
    test::MakeRandomPicture(&view.picture, 20, 10, 24, 1);
  }
  void TearDown() override {
    BuildOperationRegistry();
    UsePort(nullptr);
    CreateOptions();
  }
  FakePort fake;
  test::FakeSurface view;
  UndoHistory history;
};

TEST_F(Registry, BuiltInEntriesInTheirOrder) {
  const struct {
    const char* name;
    CommandId command;
    bool setup;
  } expected[] = {
      {"Decrease Bpp", kCmdDecreaseBpp, true}, {"Increase Bpp", kCmdIncreaseBpp, true},
      {"Gray Scale", kCmdGrayScale, false},    {"Dither", kCmdDither, true},
      {"Blur", kCmdBlurSharpen, true},         {"Resample", kCmdResample, true},
      {"Adjust color", kCmdAdjustColor, true}, {"Edge detector", kCmdEdgeDetection, true},
  };
  const OperationRegistry& r = TheOperationRegistry();
  ASSERT_EQ(r.entries.size(), 8u);
  EXPECT_EQ(r.builtinCount, 8);
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(r.entries[size_t(i)]->name, expected[i].name);
    EXPECT_EQ(OperationForCommand(expected[i].command), i);
    // Only Gray Scale has no setup, since it takes no settings.
    EXPECT_EQ(r.entries[size_t(i)]->setup != nullptr, expected[i].setup);
  }
  // Negative is an edit command but not a registry operation, so it has no index; nor has the
  // first plug-in command while nothing is registered.
  EXPECT_EQ(OperationForCommand(kCmdNegative), -1);
  EXPECT_EQ(OperationForCommand(kCmdPluginFirst), -1);
  // A plug-in that registers before the program built the registry still comes after the
  // built-in entries.
  FreeOperationRegistry();
  // The answer 8 shows that registering built the eight built-in entries first, although the
  // registry had just been freed.
  EXPECT_EQ(RegisterOperation(
                "Early", [](OperationHost*, Image*, Image*) { return 1; }, nullptr),
            8);
  // Must leave an existing registry alone; a rebuild here would lose "Early".
  EnsureOperationRegistry();
  EXPECT_EQ(OperationForCommand(PluginCommand(0)), 8);
  EXPECT_EQ(FindOperation("Blur"), 4);
}

// The plain form of an operation: it fills result, leaves source as it is and returns 1, and the
// runner then records the step under the entry's name.
int InvertRun(OperationHost* host, Image* result, Image* source) {
  if (!host->CopyImage(result, source)) return 0;
  NegativeImage(result);
  return 1;
}

// Changes the picture itself through the host, as a plug-in's own dialog would.
int InPlaceRun(OperationHost* host, Image*, Image*) {
  Image* picture = host->RevertAndGetPicture(host, 0);
  Image copy;
  // The image is a bare struct, so it is initialised before CopyImage writes into it.
  host->InitImage(&copy);
  if (!picture || !host->CopyImage(&copy, picture)) return 0;
  FlipImage(&copy);
  host->RecordAndReplace(host, "Plug-in flip", &copy);
  // Tells the runner that the picture is already changed and recorded, so the run adds no second
  // step of its own.
  host->handled = 1;
  return 1;
}

// Fails with a message but also writes its first string, so that a test can see whether strings
// survive a failure.
int FailingRun(OperationHost* host, Image*, Image*) {
  std::strcpy(host->error, "Out of ideas");
  std::strcpy(host->param1, "7");
  return 0;
}

TEST_F(Registry, PlugInOperationsFollowAsCommands31000On) {
  EXPECT_EQ(RegisterOperation("Invert", InvertRun, nullptr), 8);
  EXPECT_EQ(RegisterOperation("Flip in place", InPlaceRun, nullptr), 9);
  // An empty name or a null run function is refused with -1 and takes up no index, which is why
  // plug-in command 2 has no operation below.
  EXPECT_EQ(RegisterOperation("", InvertRun, nullptr), -1);
  EXPECT_EQ(RegisterOperation("No run", nullptr, nullptr), -1);
  EXPECT_EQ(OperationForCommand(PluginCommand(0)), 8);
  EXPECT_EQ(OperationForCommand(PluginCommand(1)), 9);
  EXPECT_EQ(OperationForCommand(PluginCommand(2)), -1);
  CommandFacts facts;
  FillEditFacts(&facts);
  EXPECT_EQ(facts.pluginOperations, (std::vector<std::string>{"Invert", "Flip in place"}));

  const test::Snapshot start = test::Snap(view.picture.get());
  ASSERT_TRUE(RunOperation(8, view.surface, history));
  EXPECT_EQ(UndoLabel(history), "Invert");
  EXPECT_EQ(view.changed, 1);
  // The status shows the work in progress and is emptied when it ends.
  EXPECT_EQ(view.statuses, (std::vector<std::string>{"Working..", ""}));
  ASSERT_TRUE(RunOperation(9, view.surface, history));
  EXPECT_EQ(UndoLabel(history), "Plug-in flip");
  // One step per run: "Invert" from the runner, "Plug-in flip" from the operation itself.
  EXPECT_EQ(history.steps.size(), 2u);
  // Two undos go back through the flip and then the inversion.
  UndoLastStep(history, view.picture.get());
  UndoLastStep(history, view.picture.get());
  EXPECT_TRUE(test::Snap(view.picture.get()) == start);
}

TEST_F(Registry, RunnerOutcomes) {
  // Gray Scale makes a new picture: recorded under the entry's name.
  ASSERT_TRUE(RunOperation(OperationForCommand(kCmdGrayScale), view.surface, history));
  EXPECT_EQ(view.picture->bpp, 8);
  EXPECT_EQ(UndoLabel(history), "Gray Scale");
  EXPECT_EQ(history.changes, 1);

  // Increase Bpp of a 24-bit picture gives nothing: no step, the redo branch goes.
  Picture deep;
  test::MakeRandomPicture(&deep, 3, 3, 24, 2);
  MoveImage(view.picture.get(), deep.get());
  RunTransform(history, kCmdNegative, view.picture.get(), true);
  UndoLastStep(history, view.picture.get());
  ASSERT_EQ(RedoLabel(history), "Negative");
  ASSERT_TRUE(RunOperation(OperationForCommand(kCmdIncreaseBpp), view.surface, history));
  EXPECT_EQ(RedoLabel(history), "");
  EXPECT_EQ(UndoLabel(history), "Gray Scale");

  // A failure shows its text under the operation's name; the picture stays; what the
  // operation left in its first string is stored.
  const int failing = RegisterOperation("Failing", FailingRun, nullptr);
  const test::Snapshot before = test::Snap(view.picture.get());
  EXPECT_FALSE(RunOperation(failing, view.surface, history));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Out of ideas");
  EXPECT_EQ(fake.shown[0].caption, "Failing");
  EXPECT_TRUE(test::Snap(view.picture.get()) == before);
  EXPECT_EQ(GetOperationParameters(TheOptions(), "Failing")[0], "7");

  fake.shown.clear();
  EXPECT_FALSE(RunOperation(99, view.surface, history));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Function not available");
  EXPECT_EQ(fake.shown[0].caption, "Error");
}

TEST_F(Registry, BatchRunsComputeFromTheirStrings) {
  struct Case {
    const char* name;
    OperationStrings strings;
    int32_t width, height, bpp;  // of the result
  } cases[] = {
      {"Decrease Bpp", {"2", "0", "10", "4"}, 20, 10, 4},
      {"Increase Bpp", {"24", "", "", ""}, 20, 10, 24},  // already deep enough: unchanged
      {"Gray Scale", {}, 20, 10, 8},
      {"Dither", {"1", "", "", ""}, 20, 10, 1},
      {"Blur", {"0", "1.50", "", ""}, 20, 10, 24},
      {"Resample", {"2", "0", "7", "9"}, 7, 9, 24},
      {"Adjust color", {"10,10,120", "", "", ""}, 20, 10, 24},
      {"Edge detector", {"0", "1.0", "80", "40"}, 20, 10, 1},
  };
  // Each case starts from the same seeded 24-bit picture. For Resample the last two strings are
  // the size, so {"2", "0", "7", "9"} gives 7 x 9.
  for (const Case& c : cases) {
    Picture p;
    test::MakeRandomPicture(&p, 20, 10, 24, 3);
    std::string error;
    ASSERT_TRUE(RunOperationBatch(FindOperation(c.name), c.strings, p.get(), &error))
        << c.name << ": " << error;
    EXPECT_EQ(p->width, c.width) << c.name;
    EXPECT_EQ(p->height, c.height) << c.name;
    EXPECT_EQ(p->bpp, c.bpp) << c.name;
  }
  Picture p;
  test::MakeRandomPicture(&p, 20, 10, 24, 3);
  std::string error;
  // Here the second string is the radius. Without a dialog the reason for a failure comes back in
  // error instead of a message box.
  EXPECT_FALSE(RunOperationBatch(FindOperation("Blur"), {"1", "0", "", ""}, p.get(), &error));
  EXPECT_EQ(error, "Radius is too small");
  EXPECT_FALSE(
      RunOperationBatch(FindOperation("Adjust color"), {"0,0,0", "", "", ""}, p.get(), &error));
  EXPECT_EQ(error, "Invalid gamma");
  // Without a setup there is nothing to ask.
  OperationStrings strings;
  EXPECT_TRUE(SetupOperation(FindOperation("Gray Scale"), &strings, nullptr));
}

// Every built-in row refuses a string outside its parameter's range with that parameter's message,
// through the same batch run the command line and batch conversion use.
TEST_F(Registry, EveryRowRefusesAStringOutsideItsSpecWithItsMessage) {
  for (const BuiltinOperation& b : kBuiltinOperations) {
    const OperationRow& row = *b.row;
    ASSERT_EQ(FindOperation(row.name), &b - kBuiltinOperations) << row.name;
    // The sampling factor counts for the neural net only.
    const OperationStrings base =
        row.command == kCmdDecreaseBpp ? OperationStrings{"0", "", "", ""} : OperationStrings{};
    for (int k = 0; k < kParamCount; k++) {
      const ParamSpec& spec = row.params[k];
      std::vector<std::string> bad;
      if (spec.type == ParamType::kInteger) {
        bad.push_back(std::to_string(int64_t(spec.minimum) - 1));
        if (spec.maximum < INT32_MAX) bad.push_back(std::to_string(int64_t(spec.maximum) + 1));
        bad.push_back("seven");
      } else if (spec.type != ParamType::kUnused) {
        bad.push_back("x");
      }
      for (const std::string& text : bad) {
        OperationStrings strings = base;
        strings[size_t(k)] = text;
        Picture p;
        test::MakeRandomPicture(&p, 12, 8, 24, 5);
        std::string error;
        EXPECT_FALSE(RunOperationBatch(FindOperation(row.name), strings, p.get(), &error))
            << row.name << " " << spec.name << " " << text;
        EXPECT_EQ(error, spec.invalid) << row.name << " " << spec.name << " " << text;
        EXPECT_EQ(p->width, 12) << row.name;
      }
    }
  }
}

// The one menu run and setup of every row follow what the dialog answered.
TEST_F(Registry, TheMenusRunAndTheSetupFollowTheDialog) {
  auto dialogs = std::make_unique<FakeEditDialogs>();
  bool answer = false;
  int asked = 0;
  dialogs->increaseBpp = [&](IncreaseBppSession& s) {
    asked++;
    s.choice = 1;  // 256 colours
    return answer;
  };
  dialogs->dither = [&](DitherSession& s) {
    s.method = kDitherOrdered;
    return answer;
  };
  const int increase = FindOperation("Increase Bpp");
  Picture four;
  test::MakeRandomPicture(&four, 6, 4, 4, 7);
  MoveImage(view.picture.get(), four.get());
  // Increase Bpp's dialog only chooses the depth: a cancel leaves the picture, OK widens it
  // as one step named after the row, with the chosen depth stored.
  ASSERT_TRUE(RunOperation(increase, view.surface, history));
  EXPECT_EQ(view.picture->bpp, 4);
  EXPECT_TRUE(history.steps.empty());
  answer = true;
  ASSERT_TRUE(RunOperation(increase, view.surface, history));
  EXPECT_EQ(view.picture->bpp, 8);
  EXPECT_EQ(UndoLabel(history), "Increase Bpp");
  EXPECT_EQ(GetOperationParameters(TheOptions(), "Increase Bpp")[0], "8");
  EXPECT_EQ(asked, 2);
  // Above 8 bits there is nothing to ask about.
  Picture deep;
  test::MakeRandomPicture(&deep, 6, 4, 24, 8);
  MoveImage(view.picture.get(), deep.get());
  ASSERT_TRUE(RunOperation(increase, view.surface, history));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(view.picture->bpp, 24);

  // A setup keeps the strings on a cancel and takes what was confirmed.
  const int dither = FindOperation("Dither");
  OperationStrings strings{"1", "", "", ""};
  answer = false;
  EXPECT_FALSE(SetupOperation(dither, &strings, nullptr));
  EXPECT_EQ(strings[0], "1");
  answer = true;
  EXPECT_TRUE(SetupOperation(dither, &strings, nullptr));
  EXPECT_EQ(strings[0], "2");

  // Without the GUI's dialog neither can ask.
  dialogs.reset();
  EXPECT_FALSE(SetupOperation(dither, &strings, nullptr));
  EXPECT_FALSE(RunOperation(dither, view.surface, history));
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text, "Function not available");
  EXPECT_EQ(fake.shown[0].caption, "Dither");
}

TEST_F(Registry, HostStringsAreCutAndAlwaysEnded) {
  HostRun run;
  OperationHost host;
  BuildHost(&host, &run, nullptr, true);
  EXPECT_EQ(host.apply_default, 1);
  EXPECT_EQ(host.batch, 0);
  SetHostString(&host, 3, std::string(200, 'x'));
  // 200 characters are cut to 63, since the 64-byte field also needs its ending zero.
  EXPECT_EQ(HostStrings(&host)[3].size(), 63u);
  // A plug-in that fills a string to its last byte is not read beyond it.
  std::memset(host.param2, 'y', sizeof host.param2);
  // All 64 bytes are 'y' with no ending zero, so the reader has to stop at the size of the field.
  EXPECT_EQ(HostParams(&host).text[1].size(), 64u);
  SetHostError(&host, std::string(500, 'e'));
  // 500 characters are cut to 127 plus the ending zero.
  EXPECT_EQ(HostError(&host).size(), 127u);
  // Resample-and-convert without a picture fails with a reason.
  Picture out;
  EXPECT_FALSE(host.ResampleAndConvert(&host, out.get(), 4, 4, 8, 0));
}

TEST_F(Registry, ResampleAndConvertBringsTheDepth) {
  HostRun run;
  // The run's picture is the source for the resampling.
  run.picture = view.picture.get();
  OperationHost host;
  BuildHost(&host, &run, nullptr, false);
  for (int32_t bpp : {1, 4, 8, 24}) {
    Picture out;
    ASSERT_TRUE(host.ResampleAndConvert(&host, out.get(), 5, 3, bpp, 0));
    EXPECT_EQ(out->width, 5);
    EXPECT_EQ(out->height, 3);
    EXPECT_EQ(out->bpp, bpp);
  }
  // With the selection flag the selection is the source.
  PixelRect sel{2, 3, 5, 4};
  // The corners are inclusive: 2..5 by 3..4 is 4 x 2 pixels. That is exactly the size asked for
  // below, so pixels map one to one, (0, 0) from (2, 3) and (3, 1) from (5, 4).
  SetHostSelection(&host, &sel);
  Picture out;
  ASSERT_TRUE(host.ResampleAndConvert(&host, out.get(), 4, 2, 24, 1));
  EXPECT_EQ(test::Shown(out.get(), 0, 0), test::Shown(view.picture.get(), 2, 3));
  EXPECT_EQ(test::Shown(out.get(), 3, 1), test::Shown(view.picture.get(), 5, 4));
}

}  // namespace
}  // namespace glanc
