/*
 * Tests batch conversion at the level of its functions: the naming rules, the output folder, the
 * summary lines and whole runs of RunBatch. Most run tests set up a Fixture with small PPM inputs,
 * change its job and compare the totals, the recorded lines and the files written. Tests that need
 * a second job or their own BatchControl call RunBatch directly. The pause tests run it on another
 * thread and follow it through BatchControl and atomic counters; they read the totals and the
 * lines after joining that thread.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_functions.h"
#include "batch/batch_naming.h"
#include "batch/batch_run.h"
#include "batch/output_folder.h"
#include "image/codec_table.h"
#include "image/picture_loader.h"
#include "process/operation_registry.h"
#include "settings/command_table.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so a comparison
// with known text also fails when the file is missing.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A binary PPM of w x h whose pixels depend on seed, so that every input differs.
void WritePpm(const std::string& path, int w, int h, int seed) {
  std::string bytes = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // The mask wraps values into one byte: x = 6 with seed 1 gives 240 + 17 = 257, stored as 1.
      // The first pixel is 0, 0, 0 for seed 0 and 17, 5, 1 for seed 1.
      bytes += char((x * 40 + seed * 17) & 0xFF);
      bytes += char((y * 60 + seed * 5) & 0xFF);
      bytes += char((x * y + seed) & 0xFF);
    }
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

int Encoder(const char* short_name) {
  EnsureCodecTables();
  return FindEncoder(short_name);
}

// Feeds RunBatch from a list of paths. The list does not change after construction, so several
// workers can read it without a lock; the load counter does change and is therefore atomic.
class FileInputs : public BatchInputs {
 public:
  explicit FileInputs(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  size_t Count() const override { return paths_.size(); }
  std::string Name(size_t i) const override { return std::string(fs::path(paths_[i]).filename()); }
  bool Load(size_t i, PictureLoader& loader) override {
    // Counted before the attempt, so a picture that fails to load counts too, and zero means that
    // no load was even tried.
    loads++;
    return loader.LoadFile(paths_[i]) != 0;
  }
  std::atomic<int> loads{0};

 private:
  std::vector<std::string> paths_;
};

// Keeps what a run reports. The counters are atomic because a test may read them while workers
// run. The lines are a plain vector without a lock: this relies on Line not being called by two
// threads at once, and tests read the lines after the run has ended.
class RecordedProgress : public BatchProgress {
 public:
  void Line(std::string_view line) override { lines.emplace_back(line); }
  void PictureStarted(size_t, size_t, std::string_view) override { pictures++; }
  void FunctionStarted(size_t number, size_t, std::string_view) override {
    functions++;
    // Runs in the thread that reports the function, after the count went up, so a callback can
    // pause the run at an exact point and sees its own function counted.
    if (onFunction) onFunction(number);
  }
  void Saving(std::string_view) override {}
  std::vector<std::string> lines;
  std::atomic<int> pictures{0};
  std::atomic<int> functions{0};
  std::function<void(size_t)> onFunction;
};

// n pictures in.../in, an empty out; the job writes PNG there with one worker.
struct Fixture {
  explicit Fixture(int n, int w = 6, int h = 4) {
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    for (int i = 0; i < n; i++) {
      const std::string path = dir / ("in/p" + std::to_string(i) + ".ppm");
      WritePpm(path, w, h, i);
      paths.push_back(path);
    }
    job.outputFolder = dir / "out";
    job.encoder = Encoder("PNG");
    job.jobs = 1;
  }
  // The control is new for each call, so nothing can pause or cancel such a run. The progress
  // belongs to the fixture and would collect the lines of a second call after those of the first.
  BatchTotals Run() {
    FileInputs inputs(paths);
    BatchControl control;
    return RunBatch(job, inputs, control, progress);
  }
  std::string Out(const std::string& name) const { return dir / ("out/" + name); }
  test::TempFolder dir{"batch"};
  std::vector<std::string> paths;
  BatchJob job;
  RecordedProgress progress;
};

TEST(BatchNaming, Patterns) {
  struct Case {
    const char* pattern;
    PatternProblem problem;
  } cases[] = {
      {"img###", PatternProblem::kNone},
      {"a#b#", PatternProblem::kNone},
      {"picture", PatternProblem::kNoNumber},
      {"", PatternProblem::kNoNumber},
      {"#23456789012345678a", PatternProblem::kNone},      // 19 characters
      {"#234567890123456789a", PatternProblem::kTooLong},  // 20
      {"../#", PatternProblem::kNotAName},
      {"sub/p##", PatternProblem::kNotAName},
      {"p#\n", PatternProblem::kNotAName},
  };
  // An empty pattern is refused here for lack of a number, while BatchOutputName takes an empty
  // pattern to mean that the picture's own name is used. The two treat it differently on purpose
  // of the expected values below.
  for (const Case& c : cases) {
    EXPECT_EQ(CheckPattern(c.pattern), c.problem) << c.pattern;
    EXPECT_EQ(PatternMessage(c.problem).empty(), c.problem == PatternProblem::kNone);
  }
  EXPECT_EQ(PatternMessage(PatternProblem::kTooLong), "Pattern too long!");
  EXPECT_EQ(PatternMessage(PatternProblem::kNoNumber),
            "Name is not unique. Please use # in pattern!");

  const std::string jpg = BatchExtension(*EncoderAt(Encoder("JPG")));
  EXPECT_EQ(jpg, ".jpg");
  for (int i = 1; i <= 12; i++) {
    char want[16];
    // Three "#" mean at least three digits: 1 becomes img001.jpg and 12 becomes img012.jpg.
    std::snprintf(want, sizeof(want), "img%03d.jpg", i);
    EXPECT_EQ(BatchOutputName("img###", i, "x.png", jpg), want);
  }
  EXPECT_EQ(BatchOutputName("a#b#", 1, "x.png", jpg), "a1b#.jpg");
  EXPECT_EQ(BatchOutputName("a#b#", 2, "x.png", jpg), "a2b#.jpg");
  EXPECT_EQ(BatchOutputName("n##", 123, "x.png", jpg), "n123.jpg");  // a longer number stays whole
  // Without a pattern: the file-name part with its extension replaced or added.
  struct Named {
    const char* picture;
    const char* output;
  } named[] = {
      {"photo.png", "photo.jpg"}, {"a.b.tif", "a.b.jpg"},     {"noext", "noext.jpg"},
      {"sub/dir/m.gif", "m.jpg"}, {".hidden", ".hidden.jpg"},
  };
  // The number plays no part without a pattern. A leading dot does not start an extension, so
  // .hidden keeps its whole name, and just the last extension goes: a.b.tif becomes a.b.jpg.
  for (const Named& n : named) EXPECT_EQ(BatchOutputName("", 1, n.picture, jpg), n.output);

  struct Plain {
    const char* name;
    bool plain;
  } plain[] = {{"a.jpg", true}, {".", false},   {"..", false},
               {"", false},     {"a/b", false}, {"..a", true}};
  // The names "." and ".." are refused as whole names; "..a" merely begins with dots and is an
  // ordinary file name.
  for (const Plain& p : plain) EXPECT_EQ(IsPlainFileName(p.name), p.plain) << p.name;
}

TEST(BatchOutputFolder, IdentityAndCreation) {
  test::TempFolder dir("batch");
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "in/x");
  fs::create_directory(dir / "other");
  fs::create_directory_symlink(dir / "in", dir / "link");
  const std::string in = dir / "in";
  struct Case {
    std::string output;
    bool same;
  } cases[] = {
      {in, true},
      {in + "/", true},
      {dir / "link", true},
      {in + "/./x/..", true},
      {dir / "other", false},
      {dir / "missing", false},
  };
  // The folders are compared by where they lead, not by spelling: a trailing slash, a link and a
  // detour through x all reach the input folder. A missing output folder simply counts as
  // different.
  for (const Case& c : cases) EXPECT_EQ(SameFolder(c.output, in), c.same) << c.output;

  std::string message;
  EXPECT_TRUE(PrepareOutputFolder(dir / "other", &message));
  EXPECT_TRUE(PrepareOutputFolder(dir / "made/", &message));  // a missing folder is created
  EXPECT_TRUE(fs::is_directory(dir / "made"));
  // Success leaves the message alone, both for a folder that was there and for one just made.
  EXPECT_TRUE(message.empty());
  EXPECT_FALSE(PrepareOutputFolder(dir / "no/parent", &message));  // one level only
  EXPECT_EQ(message, "Cannot create output folder!");
  std::ofstream(dir / "file") << "x";
  // Cleared so that the next failure has to set the text itself instead of passing on what the
  // last one left.
  message.clear();
  EXPECT_FALSE(PrepareOutputFolder(dir / "file", &message));
  EXPECT_EQ(message, "Cannot create output folder!");
}

TEST(BatchSummary, Lines) {
  struct Case {
    int skipped, functionErrors, notLoaded, notSaved;
    int64_t ms;
    std::vector<std::string> lines;
  } cases[] = {
      {0, 0, 0, 0, 1005, {"Finished in 1.005 s"}},
      {0, 0, 0, 0, 42, {"Finished in 0.042 s"}},
      {2, 0, 0, 0, 61000, {"Skipped: 2", "Finished in 61.000 s"}},
      {0, 3, 1, 1, 0, {"Function error: 3", "Not loaded: 1, not saved: 1", "Finished in 0.000 s"}},
      {0, 0, 4, 0, 0, {"Not loaded: 4", "Finished in 0.000 s"}},
      {0, 0, 0, 5, 0, {"Not saved: 5", "Finished in 0.000 s"}},
  };
  // Counts of zero get no line. Load and save failures share one line when both occur, and each
  // has its own wording when alone. The time is in seconds with three decimals, so 42 ms reads
  // 0.042, and 61000 ms stays 61.000 without minutes.
  for (const Case& c : cases) {
    BatchTotals totals;
    totals.skipped = c.skipped;
    totals.functionErrors = c.functionErrors;
    totals.notLoaded = c.notLoaded;
    totals.notSaved = c.notSaved;
    totals.elapsedMs = c.ms;
    EXPECT_EQ(SummaryLines(totals), c.lines);
  }
}

TEST(BatchRun, PatternNamesEveryOutput) {
  Fixture f(12);
  f.job.pattern = "img###";
  f.job.encoder = Encoder("JPG");
  const BatchTotals totals = f.Run();
  EXPECT_EQ(totals.written, 12);
  for (int i = 1; i <= 12; i++) {
    char name[16];
    std::snprintf(name, sizeof(name), "img%03d.jpg", i);
    EXPECT_TRUE(fs::exists(f.Out(name))) << name;
  }
  // A run in which nothing went wrong logs just the time.
  ASSERT_EQ(f.progress.lines.size(), 1u);
  EXPECT_EQ(f.progress.lines[0].rfind("Finished in ", 0), 0u);
  // Nothing but the outputs: no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(f.dir / "out"), fs::directory_iterator()), 12);
}

TEST(BatchRun, ExistingNamesAreSkippedWithoutOverwrite) {
  Fixture f(3);
  // The job has no pattern, so p0.ppm and p2.ppm become p0.png and p2.png, the two names taken
  // here.
  std::ofstream(f.Out("p0.png")) << "keep0";
  std::ofstream(f.Out("p2.png")) << "keep2";
  const BatchTotals totals = f.Run();
  EXPECT_EQ(totals.skipped, 2);
  EXPECT_EQ(totals.written, 1);
  EXPECT_EQ(ReadBytes(f.Out("p0.png")), "keep0");
  EXPECT_EQ(ReadBytes(f.Out("p2.png")), "keep2");
  ASSERT_EQ(f.progress.lines.size(), 4u);
  EXPECT_EQ(f.progress.lines[0], "File exists: p0.png");
  EXPECT_EQ(f.progress.lines[1], "File exists: p2.png");
  EXPECT_EQ(f.progress.lines[2], "Skipped: 2");
  EXPECT_EQ(f.progress.lines[3].rfind("Finished in ", 0), 0u);
}

TEST(BatchRun, UnreadableInputAndFailedSaveShareOneSummaryLine) {
  Fixture f(3);
  std::ofstream(f.paths[1]) << "not a picture";
  std::ofstream(f.Out("p2.png")) << "read-only";
  // Replacing a file by a rename needs write permission for the folder, not for the file, so the
  // rename alone would succeed here. The test holds the run to respecting the read-only mode of
  // the file even with overwrite on.
  chmod(f.Out("p2.png").c_str(), 0444);
  f.job.overwrite = true;
  const BatchTotals totals = f.Run();
  EXPECT_EQ(totals.notLoaded, 1);
  EXPECT_EQ(totals.notSaved, 1);
  EXPECT_EQ(ReadBytes(f.Out("p2.png")), "read-only");
  const std::vector<std::string> want = {"**Error loading: p1.ppm", "Cannot save: p2.png",
                                         "Not loaded: 1, not saved: 1"};
  ASSERT_EQ(f.progress.lines.size(), 4u);
  // The last line holds the elapsed time, which differs from run to run, so the comparison stops
  // before it. The size check above makes the range valid.
  EXPECT_EQ(std::vector<std::string>(f.progress.lines.begin(), f.progress.lines.begin() + 3), want);
}

TEST(BatchRun, ANameTheRunWroteIsNeverReplaced) {
  // Overwrite permits replacing files that were there before the run, not those the run itself
  // wrote; otherwise the second input would silently destroy the first one's result. So both
  // settings must give the same totals.
  for (bool overwrite : {false, true}) {
    Fixture f(0);
    WritePpm(f.dir / "in/a.ppm", 4, 4, 1);
    WritePpm(f.dir / "in/a.pnm", 5, 5, 3);  // also becomes a.png
    f.paths = {f.dir / "in/a.ppm", f.dir / "in/a.pnm"};
    f.job.overwrite = overwrite;
    const BatchTotals totals = f.Run();
    EXPECT_EQ(totals.written, 1);
    EXPECT_EQ(totals.skipped, 1);
    ASSERT_GE(f.progress.lines.size(), 1u);
    // A clash inside the run is worded differently from a file that was there before, which logs
    // "File exists".
    EXPECT_EQ(f.progress.lines[0], "Name clash: a.png");
    PictureLoader loader;
    ASSERT_TRUE(loader.LoadFile(f.Out("a.png")));
    EXPECT_EQ(loader.info.width, 4);  // the first input's picture
  }
}

TEST(BatchRun, OverwriteReplacesThroughARename) {
  Fixture f(1);
  const std::string target = f.Out("p0.png");
  std::ofstream(target) << "old bytes";
  struct stat before;
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  // The open descriptor keeps the old file alive after its name is gone. Its inode number
  // therefore cannot be given to the new file, which makes the comparison below dependable, and
  // its bytes can still be read.
  const int reader = open(target.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  f.job.overwrite = true;
  EXPECT_EQ(f.Run().written, 1);
  struct stat after;
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  char old[16] = {};
  // The text is 9 bytes long. The buffer of 16 was zeroed, so the bytes read are followed by a
  // terminator for the string comparison.
  EXPECT_EQ(read(reader, old, sizeof(old)), 9);
  EXPECT_STREQ(old, "old bytes");
  close(reader);
  PictureLoader loader;
  EXPECT_TRUE(loader.LoadFile(target));
}

TEST(BatchRun, ChainRunsInOrderAndAFailedFunctionStillSaves) {
  Fixture f(2, 6, 4);
  // The registry is set up before FindOperation looks up a name in it.
  EnsureOperationRegistry();
  BatchStep rotate = TransformStep(kCmdRotateRight);
  // Stands for a function that cannot be found; it sits between two good steps to show that the
  // chain goes on after it.
  BatchStep missing = OperationStep(999);
  BatchStep resample = OperationStep(FindOperation("Resample"));
  resample.strings = {"0", "0", "8", "2"};
  f.job.chain = {rotate, missing, resample};
  const BatchTotals totals = f.Run();
  EXPECT_EQ(totals.written, 2);
  // The missing function fails once for each of the two pictures. This does not keep a picture
  // from being written, so written and functionErrors are both 2.
  EXPECT_EQ(totals.functionErrors, 2);
  const std::vector<std::string> want = {"Error p0.ppm:", "Function not available",
                                         "Error p1.ppm:", "Function not available",
                                         "Function error: 2"};
  ASSERT_EQ(f.progress.lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(f.progress.lines.begin(), f.progress.lines.begin() + 5), want);
  PictureLoader loader;
  ASSERT_TRUE(loader.LoadFile(f.Out("p0.png")));
  // The 6 x 4 input would be 4 x 6 after the rotation; 8 x 2 shows that the resample step still
  // ran after the failed one.
  EXPECT_EQ(loader.info.width, 8);
  EXPECT_EQ(loader.info.height, 2);
}

TEST(BatchRun, FourWorkersWriteAndLogWhatOneDoes) {
  Fixture one(16, 40, 30);
  std::ofstream(one.Out("p3.png")) << "there";
  // One name already taken and one broken input leave 16 - 2 = 14 pictures to write. They also put
  // lines in the log, whose order is compared below.
  std::ofstream(one.paths[5]) << "broken";
  EnsureOperationRegistry();
  BatchStep resample = OperationStep(FindOperation("Resample"));
  resample.strings = {"0", "0", "17", "13"};
  BatchStep negative = TransformStep(kCmdNegative);
  one.job.chain = {negative, resample};
  const BatchTotals a = one.Run();

  fs::create_directory(one.dir / "out4");
  std::ofstream(one.dir / "out4/p3.png") << "there";
  // A copy keeps the chain and the encoder the same, so the folder and the number of workers are
  // what differs.
  BatchJob four = one.job;
  four.outputFolder = one.dir / "out4";
  four.jobs = 4;
  FileInputs inputs(one.paths);
  BatchControl control;
  RecordedProgress progress;
  const BatchTotals b = RunBatch(four, inputs, control, progress);
  EXPECT_EQ(a.written, 14);
  EXPECT_EQ(b.written, a.written);
  EXPECT_EQ(b.skipped, 1);
  EXPECT_EQ(b.notLoaded, 1);
  // Every line but the time.
  ASSERT_EQ(progress.lines.size(), one.progress.lines.size());
  // Lines must come in the same order however the four workers finish. Writing i + 1 < size leaves
  // out the last line and does not wrap when there are no lines.
  for (size_t i = 0; i + 1 < progress.lines.size(); i++)
    EXPECT_EQ(progress.lines[i], one.progress.lines[i]);
  for (const auto& e : fs::directory_iterator(one.dir / "out"))
    EXPECT_EQ(ReadBytes(one.dir / ("out4/" + e.path().filename().string())), ReadBytes(e.path()))
        << e.path();
}

// Polls until done() or about ten seconds passed.
template <typename Done>
bool WaitFor(const Done& done) {
  // 2000 waits of 5 ms make the ten seconds. The condition is called repeatedly and once more at
  // the end, so it should have no side effects.
  for (int i = 0; i < 2000 && !done(); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

TEST(BatchRun, PauseHoldsEveryWorkerBeforeItsNextPicture) {
  Fixture f(8);
  f.job.jobs = 4;
  FileInputs inputs(f.paths);
  BatchControl control;
  // Paused before the thread starts, so no worker can get hold of a picture first.
  control.SetPaused(true);
  BatchTotals totals;
  std::thread run([&] { totals = RunBatch(f.job, inputs, control, f.progress); });
  // Four waiting means that each of the four workers has reached the pause, so the zero counts
  // checked next are not just a matter of being early.
  EXPECT_TRUE(WaitFor([&] { return control.Waiting() == 4; }));
  EXPECT_EQ(inputs.loads.load(), 0);
  EXPECT_EQ(f.progress.pictures.load(), 0);
  control.SetPaused(false);
  // The other thread writes totals, so they may be read once it has been joined.
  run.join();
  EXPECT_EQ(totals.written, 8);
  EXPECT_FALSE(totals.cancelled);
}

TEST(BatchRun, CancelWhilePausedBeforeAFunctionEndsWithoutSummary) {
  Fixture f(3);
  BatchStep flip = TransformStep(kCmdFlipHorizontal);
  f.job.chain = {flip, flip};
  FileInputs inputs(f.paths);
  BatchControl control;
  // Pauses once picture 2 has started its first function: the second must wait.
  f.progress.onFunction = [&](size_t number) {
    // Functions are numbered from 1. The pause is set from inside the single worker's own report,
    // so it is in force before that worker can come to the second function.
    if (f.progress.pictures.load() == 2 && number == 1) control.SetPaused(true);
  };
  BatchTotals totals;
  std::thread run([&] { totals = RunBatch(f.job, inputs, control, f.progress); });
  EXPECT_TRUE(WaitFor([&] { return control.Waiting() == 1; }));
  EXPECT_EQ(f.progress.functions.load(), 3);  // two for picture 1, one for picture 2
  // Cancel has to release the waiting worker although the pause is still on; otherwise the join
  // below would not return.
  control.Cancel();
  run.join();
  EXPECT_TRUE(totals.cancelled);
  EXPECT_TRUE(f.progress.lines.empty());  // no summary
  // The picture finished before the cancel stays. The second, stopped between its two functions,
  // must not be saved half done.
  EXPECT_TRUE(fs::exists(f.Out("p0.png")));
  EXPECT_FALSE(fs::exists(f.Out("p1.png")));
  EXPECT_FALSE(fs::exists(f.Out("p2.png")));
}

}  // namespace
}  // namespace glanc
