// Scanning with SANE's test backend: glanc acquire against scanimage (pixel for pixel, in
// each mode at 8 and 16 bits, three-pass, a hand scanner's unknown height, padded lines),
// several pages from the feeder, options and their errors, no device, and a cancelled read.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "image/image.h"
#include "scan/blocking_scan_source.h"
#include "scan/sane_test_backend.h"
#include "scan/scan_device.h"
#include "scan/scan_reader.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Quote;

bool HaveScanimage() {
  return test::HaveTool("scanimage");
}

// Samples of a netpbm file as 8-bit values: PBM's black is 0, 16-bit samples keep their
// high byte, as we reduce them.
bool Samples8(const std::string& path, test::Raster* r) {
  if (!test::ReadNetpbm(path, r)) return false;
  for (uint32_t& v : r->samples)
    v = r->maxval == 1 ? v * 255 : r->maxval == 65535 ? v >> 8 : v * 255 / uint32_t(r->maxval);
  r->maxval = 255;
  return true;
}

struct AcquireCase {
  const char* what;
  const char* options;  // for glanc acquire
  const char* scanimageOptions;
  const char* extension;
  int padPixels = 0;  // scanimage writes the lines with their padding: it is taken off here
};

// scanimage's 8-bit RGB of padded lines, the padding of each line dropped: the data is the
// file's last height x (width + pad) x 3 bytes.
bool UnpaddedRgb(const std::string& path, int pad, test::Raster* r) {
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  test::Raster header;
  if (!test::ParseNetpbm(bytes.substr(0, bytes.find("255\n") + 4) + std::string(1 << 22, '\0'),
                         &header))
    return false;
  const size_t line = size_t(header.width + pad) * 3;
  const size_t data = line * size_t(header.height);
  if (bytes.size() < data) return false;
  *r = header;
  r->samples.clear();
  for (int y = 0; y < header.height; y++)
    for (int i = 0; i < header.width * 3; i++)
      r->samples.push_back(uint8_t(bytes[bytes.size() - data + size_t(y) * line + size_t(i)]));
  return true;
}

// clang-format off
const AcquireCase kAcquireCases[] = {
  {"color 8", "--mode Color --depth 8", "--mode Color --depth 8", "ppm"},
  {"color 16", "--mode Color --depth 16", "--mode Color --depth 16", "ppm"},
  {"gray 8", "--mode Gray --depth 8", "--mode Gray --depth 8", "pgm"},
  {"gray 16", "--mode Gray --depth 16", "--mode Gray --depth 16", "pgm"},
  {"lineart", "--mode Lineart", "--mode Gray --depth 1", "pbm"},
  {"three-pass", "--mode Color --set three-pass=yes --set three-pass-order=GBR", "--mode Color --three-pass=yes --three-pass-order=GBR", "ppm"},
  {"hand scanner", "--mode Gray --set hand-scanner=yes", "--mode Gray --hand-scanner=yes", "pgm"},
  {"padded lines", "--mode Color --set ppl-loss=7", "--mode Color --ppl-loss=7", "ppm", 7},
  {"small reads", "--mode Color --depth 16 --set read-limit=yes --set read-limit-size=7", "--mode Color --depth 16", "ppm"},
};
// clang-format on

TEST(GlancAcquire, EqualsScanimageInEachModePixelForPixel) {
  if (!HaveScanimage()) GTEST_SKIP() << "sane-utils not installed";
  test::TempFolder dir("acquire");
  for (const char* picture : {"Color pattern", "Grid"}) {
    for (const AcquireCase& c : kAcquireCases) {
      SCOPED_TRACE(std::string(c.what) + ", " + picture);
      const std::string ours = dir / (std::string("ours.") + c.extension);
      const std::string theirs = dir / "theirs.pnm";
      const std::string common = std::string(" --resolution 40");
      test::CommandResult r = test::RunCommand(
          test::WithSaneTest() + test::Glanc() + " acquire --device test:0 " + c.options + common +
          " --set " + Quote(std::string("test-picture=") + picture) + " " + Quote(ours) + " 2>&1");
      ASSERT_EQ(r.status, 0) << r.out;
      ASSERT_TRUE(test::RunTool(test::ScanimageCommand(
          c.scanimageOptions + common + " --test-picture " + Quote(picture), theirs)));
      test::Raster a, b;
      ASSERT_TRUE(Samples8(ours, &a));
      ASSERT_TRUE(c.padPixels ? UnpaddedRgb(theirs, c.padPixels, &b) : Samples8(theirs, &b));
      EXPECT_EQ(a.width, b.width);
      EXPECT_EQ(a.height, b.height);
      EXPECT_EQ(a.channels, b.channels);
      EXPECT_TRUE(a.samples == b.samples);
    }
  }
}

TEST(GlancAcquire, TheFeederGivesOneFilePerPage) {
  test::TempFolder dir("acquire");
  const std::string outs =
      " " + Quote(dir / "p1.ppm") + " " + Quote(dir / "p2.ppm") + " " + Quote(dir / "p3.ppm");
  test::CommandResult r = test::RunCommand(
      test::WithSaneTest() + test::Glanc() +
      " acquire --device test:0 --resolution 25 --pages 3 --set 'source=Automatic Document "
      "Feeder'" +
      outs + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* name : {"p1.ppm", "p2.ppm", "p3.ppm"}) {
    test::Raster page;
    EXPECT_TRUE(test::ReadNetpbm(dir / name, &page)) << name;
  }
}

TEST(GlancAcquire, ListsDevicesAndReportsBadOptionsAndNoScanner) {
  test::CommandResult r =
      test::RunCommand(test::WithSaneTest() + test::Glanc() + " acquire --list");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("test:0\t", 0), 0u) << r.out;
  test::TempFolder dir("acquire");
  struct {
    const char* args;
    const char* message;
  } bad[] = {
      {"--set no-such-option=1", "Unknown option: no-such-option"},
      {"--mode Sepia", "Not a value of mode: Sepia"},
      {"--resolution 5000", "Not a value of resolution: 5000"},
      {"--depth 12", "usage:"},
      {"--device nothing:here", "Cannot open the scanner nothing:here"},
  };
  for (const auto& c : bad) {
    r = test::RunCommand(test::WithSaneTest() + test::Glanc() + " acquire " + c.args + " " +
                         Quote(dir / "x.ppm") + " 2>&1");
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
  }
  test::TempFolder empty("sane-empty");
  { std::ofstream(empty / "dll.conf") << "\n"; }
  r = test::RunCommand("SANE_CONFIG_DIR=" + Quote(empty.path()) + " " + test::Glanc() +
                       " acquire " + Quote(dir / "x.ppm") + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "glanc acquire: No scanner found\n");
}

// The programs start where libsane is not installed: neither needs it at start, and glanc
// acquire says the library is missing (a file of that name that is no library, found
// first through LD_LIBRARY_PATH, is what this machine can show of a missing one).
TEST(GlancAcquire, WithoutTheScannerLibrarySaysSoAndTheProgramsStillStart) {
  for (const char* program : {"glanc", "glancerly"}) {
    const test::CommandResult needs =
        test::RunCommand("ldd " + Quote(std::string(GLANC_BINARY_DIR) + "/" + program));
    ASSERT_EQ(needs.status, 0) << program;
    EXPECT_EQ(needs.out.find("libsane"), std::string::npos) << program << ":\n" << needs.out;
  }
  test::TempFolder dir("no-sane");
  { std::ofstream(dir / "libsane.so.1") << "not a library"; }
  const test::CommandResult r =
      test::RunCommand("LD_LIBRARY_PATH=" + Quote(dir.path()) + " " + test::WithSaneTest() +
                       test::Glanc() + " acquire " + Quote(dir / "x.ppm") + " 2>&1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "glanc acquire: The scanner library (libsane) is not installed.\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "x.ppm"));
}

class CountingSink final : public ScanSink {
 public:
  std::atomic<int> pages{0};
  std::atomic<int64_t> progress{0};
  std::vector<int32_t> heights;
  std::vector<bool> truncated;
  void Page(ScannedPage page) override {
    heights.push_back(page.picture->height);
    truncated.push_back(page.truncated);
    pages++;
  }
  void Progress(int32_t, int64_t done, int64_t) override { progress = done; }
};

class ScanDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    test::SaneTestConfig();
    std::string why;
    ASSERT_TRUE(device_.Open("test:0", &why)) << why;
  }
  void Set(const char* name, const char* value) {
    std::string why;
    ASSERT_TRUE(device_.SetOption(name, value, &why)) << why;
  }
  ScanDevice device_;
};

TEST_F(ScanDeviceTest, OptionsAreTypedByTheirConstraint) {
  const std::vector<ScanOption> options = device_.Options();
  auto find = [&](const char* name) -> const ScanOption* {
    for (const ScanOption& o : options)
      if (o.name == name) return &o;
    return nullptr;
  };
  const ScanOption* mode = find("mode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->constraint, ScanConstraint::kStringList);
  EXPECT_EQ(mode->strings, (std::vector<std::string>{"Gray", "Color"}));
  EXPECT_TRUE(IsCommonScanOption("mode"));
  const ScanOption* depth = find("depth");
  ASSERT_TRUE(depth);
  EXPECT_EQ(depth->constraint, ScanConstraint::kWordList);
  EXPECT_EQ(depth->words, (std::vector<double>{1, 8, 16}));
  const ScanOption* res = find("resolution");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->constraint, ScanConstraint::kRange);
  EXPECT_EQ(res->max, 1200);
  const ScanOption* hand = find("hand-scanner");
  ASSERT_TRUE(hand);
  EXPECT_EQ(hand->type, ScanOptionType::kBool);
  EXPECT_EQ(hand->value, "no");
  EXPECT_FALSE(IsCommonScanOption("hand-scanner"));
  Set("mode", "color");  // case does not matter
  Set("hand-scanner", "yes");
  for (const ScanOption& o : device_.Options()) {
    if (o.name == "mode") {
      EXPECT_EQ(o.value, "Color");
    }
    if (o.name == "hand-scanner") {
      EXPECT_EQ(o.value, "yes");
    }
  }
  EXPECT_FALSE(SourceIsFeeder(device_.Options()));
  Set("source", "Automatic Document Feeder");
  EXPECT_TRUE(SourceIsFeeder(device_.Options()));
}

TEST_F(ScanDeviceTest, FeederPagesComeUntilTheCountAndAStoppedDeviceKeepsWhatCame) {
  Set("source", "Automatic Document Feeder");
  Set("resolution", "25");
  CountingSink sink;
  std::atomic<bool> cancel{false};
  ScanOutcome out = ReadPages(device_, 4, cancel, sink);
  EXPECT_EQ(out.pages, 4);
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(sink.pages, 4);

  // The device breaks off: the lines read so far make the page, and the outcome says so.
  Set("source", "Flatbed");
  Set("read-limit", "yes");
  Set("read-limit-size", "100");
  Set("read-return-value", "SANE_STATUS_IO_ERROR");
  CountingSink broken;
  out = ReadPages(device_, 1, cancel, broken);
  if (broken.pages == 1) {
    EXPECT_TRUE(broken.truncated[0]);
    EXPECT_NE(out.message.find("The scanner stopped during the page"), std::string::npos)
        << out.message;
  } else {
    EXPECT_TRUE(out.failed);  // not one whole line came
  }
}

// A cancel between the pages of the feeder: no further page is read (a cancel mid-page is
// ScanDeviceCancel's, below).
TEST_F(ScanDeviceTest, CancelBetweenFeederPagesReadsNoFurtherPage) {
  Set("source", "Automatic Document Feeder");
  Set("resolution", "25");
  struct CancellingSink final : ScanSink {
    std::atomic<bool>* cancel = nullptr;
    int pages = 0;
    void Page(ScannedPage) override {
      pages++;
      *cancel = true;
    }
    void Progress(int32_t, int64_t, int64_t) override {}
  } sink;
  std::atomic<bool> cancel{false};
  sink.cancel = &cancel;
  const ScanOutcome out = ReadPages(device_, 5, cancel, sink);
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(out.pages, 1);
  EXPECT_EQ(sink.pages, 1);
}

// A page of device cancelled by another thread after its first piece, then a whole page.
void CancelMidPageThenScanWhole(ScanDevice& device) {
  std::string why;
  ASSERT_TRUE(device.SetOption("resolution", "600", &why)) << why;  // many reads a page
  // The first piece of the page holds the reader until the interface thread cancelled,
  // as the progress window's Cancel does.
  struct HoldingSink final : ScanSink {
    std::atomic<bool> arrived{false}, cancelled{false};
    int pages = 0;
    void Page(ScannedPage) override { pages++; }
    void Progress(int32_t, int64_t, int64_t) override {
      arrived = true;
      arrived.notify_all();
      cancelled.wait(false);
    }
  } sink;
  std::atomic<bool> cancel{false};
  ScanOutcome out;
  std::thread reader([&] {
    out = ReadPages(device, 1, cancel, sink);
    sink.arrived = true;  // a run that ended before any data does not hold the test
    sink.arrived.notify_all();
  });
  sink.arrived.wait(false);
  cancel = true;
  device.Cancel();
  sink.cancelled = true;
  sink.cancelled.notify_all();
  reader.join();
  EXPECT_TRUE(out.cancelled);
  EXPECT_EQ(sink.pages, 0);

  ASSERT_TRUE(device.SetOption("resolution", "25", &why)) << why;
  CountingSink next;
  std::atomic<bool> go{false};
  out = ReadPages(device, 1, go, next);
  EXPECT_FALSE(out.failed) << out.message;
  ASSERT_EQ(next.pages, 1);
  EXPECT_FALSE(next.truncated[0]);
}

// Cancel from another thread while the test backend is in the middle of a page (its
// reader thread is killed then): no page, and the device reads its next page whole. Run in
// a child program that ends as the viewer does (the device closed, sane_exit, the normal
// exit path), which must end by itself.
TEST(ScanDeviceCancel, MidPageLeavesNoPageTheNextScanIsWholeAndTheProgramEnds) {
  if (!std::getenv("GLANC_SANE_PLAIN_EXIT")) {
    // The harm came from the first cancel of a program only, in about one run of eight:
    // a few runs.
    for (int run = 0; run < 5; run++) {
      const int status = test::RunStatus(
          "GLANC_SANE_PLAIN_EXIT=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" timeout 60 " +
          test::Quote(std::string(GLANC_BINARY_DIR) + "/tests/tests_scan") +
          " --gtest_filter=ScanDeviceCancel.* > /dev/null 2>&1");
      ASSERT_EQ(status, 0) << "run " << run << (status == 124 ? ": the program did not end" : "");
    }
    return;
  }
  test::SaneTestConfig();
  {
    ScanDevice device;
    std::string why;
    ASSERT_TRUE(device.Open("test:0", &why)) << why;
    ASSERT_TRUE(device.SetOption("source", "Flatbed", &why)) << why;
    CancelMidPageThenScanWhole(device);
  }
  ShutdownSane();
}

TEST(ReadPages, CancelDuringABlockedReadLeavesNoPage) {
  test::BlockingScanSource source;
  CountingSink sink;
  std::atomic<bool> cancel{false};
  ScanOutcome out;
  std::thread reader([&] { out = ReadPages(source, 1, cancel, sink); });
  while (sink.progress == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  cancel = true;
  source.Cancel();
  reader.join();
  EXPECT_TRUE(out.cancelled);
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(sink.pages, 0);
}

}  // namespace
}  // namespace glanc
