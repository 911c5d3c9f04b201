// The print job over a recording page device, and glanc print-pdf judged by poppler's
// pdfinfo and pdftoppm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "image/image.h"
#include "print/pdf_device.h"
#include "print/print_job.h"
#include "support/command_line.h"
#include "support/peer_pictures.h"
#include "support/temp_folder.h"

namespace glanc {
namespace {

using test::Quote;

// Pictures by name: a solid picture of the given size and colour; a missing name fails.
class FakeSource final : public PrintPictureSource {
 public:
  struct Picture {
    int32_t width, height;
    uint32_t rgb;
    // The default lets a test give just width, height and colour, as in {20, 10, 0xFF0000}.
    int32_t bpp = 24;
  };
  std::map<std::string, Picture> pictures;
  // Holds each path asked for, in order and including those that fail, so a test can tell a
  // skipped picture from one that was never requested.
  std::vector<std::string> loaded;
  bool Load(const PrintItem& item, Image* picture, std::string* why) override {
    loaded.push_back(item.path);
    auto it = pictures.find(item.path);
    if (it == pictures.end()) {
      *why = "No such file or directory";
      return false;
    }
    const Picture& p = it->second;
    if (!CreateImage(picture, p.width, p.height, p.bpp)) return false;
    for (int32_t y = 0; y < p.height; y++)
      for (int32_t x = 0; x < p.width; x++) SetPixelRgb(picture, x, y, p.rgb);
    return true;
  }
};

// Draws nothing: it logs each call by name and keeps the placement and depth of each picture, so a
// test can compare the job's whole call order. Metrics() hands out the public field, so a test
// alters that field before it builds the job.
class RecordingDevice final : public PageDevice {
 public:
  PrinterMetrics metrics = PaperMetrics(PaperSize::kA4, 300);
  std::vector<std::string> log;
  std::vector<PicturePlacement> drawn;
  std::vector<int32_t> drawnBpp;
  bool failEndPage = false;
  // Not owned. The job takes the device by reference, so this can be set only once the job exists.
  PrintJob* cancelAfterFirstPage = nullptr;

  PrinterMetrics Metrics() const override { return metrics; }
  bool BeginPage() override {
    log.push_back("begin");
    return true;
  }
  bool DrawPicture(const Image& picture, const PicturePlacement& p) override {
    log.push_back("draw");
    drawn.push_back(p);
    drawnBpp.push_back(picture.bpp);
    return true;
  }
  bool EndPage() override {
    log.push_back("end");
    // The cancel arrives while the job is still inside EndPage, and the page itself still
    // succeeds. That is why the cancel test counts one page printed and not zero.
    if (cancelAfterFirstPage) cancelAfterFirstPage->Cancel();
    return !failEndPage;
  }
  bool EndDocument() override {
    log.push_back("document");
    return true;
  }
  void Abort() override { log.push_back("abort"); }
};

// Path and name are the same text, so the name that opens a report line is also the key looked up
// in FakeSource.
std::vector<PrintItem> Items(std::initializer_list<const char*> names) {
  std::vector<PrintItem> items;
  for (const char* n : names) items.push_back({.path = n, .name = n});
  return items;
}

TEST(PrintJob, OnePicturePerPageAndAFailedLoadIsReportedAndSkipped) {
  FakeSource source;
  source.pictures["a"] = {20, 10, 0xFF0000};
  source.pictures["c"] = {10, 20, 0x00FF00};
  RecordingDevice device;
  PrintJob job(Items({"a", "gone", "c"}), source, device, {});
  job.Run();
  EXPECT_TRUE(job.Over());
  EXPECT_FALSE(job.Failed());
  EXPECT_EQ(job.PagesPrinted(), 2);
  EXPECT_EQ(job.Report(), "gone: No such file or directory\n");
  EXPECT_EQ(source.loaded, (std::vector<std::string>{"a", "gone", "c"}));
  // No "begin" stands between the two pages: the failed load of "gone" must not leave a blank
  // sheet behind.
  EXPECT_EQ(device.log,
            (std::vector<std::string>{"begin", "draw", "end", "begin", "draw", "end", "document"}));
  EXPECT_FALSE(job.Step());  // over: nothing more happens
  EXPECT_EQ(device.log.size(), 7u);
}

TEST(PrintJob, CancelAfterTheFirstPageAbortsAndEndsTheDocument) {
  FakeSource source;
  for (const char* n : {"a", "b", "c"}) source.pictures[n] = {8, 8, 0x0000FF};
  RecordingDevice device;
  PrintJob job(Items({"a", "b", "c"}), source, device, {});
  device.cancelAfterFirstPage = &job;
  job.Run();
  EXPECT_TRUE(job.Cancelled());
  EXPECT_EQ(job.PagesPrinted(), 1);
  EXPECT_EQ(source.loaded.size(), 1u);
  // EndDocument still follows Abort, so a device has to accept that order. "b" and "c" are not
  // even loaded.
  EXPECT_EQ(device.log, (std::vector<std::string>{"begin", "draw", "end", "abort", "document"}));
}

TEST(PrintJob, AFailedPageStopsTheJob) {
  FakeSource source;
  for (const char* n : {"a", "b"}) source.pictures[n] = {8, 8, 0x0000FF};
  RecordingDevice device;
  // Drawing succeeds and only the end of the page fails, so the page must not be counted and "b"
  // must not be started.
  device.failEndPage = true;
  PrintJob job(Items({"a", "b"}), source, device, {});
  job.Run();
  EXPECT_TRUE(job.Failed());
  EXPECT_EQ(job.PagesPrinted(), 0);
  EXPECT_EQ(job.Report(), "a: the page could not be printed\n");
  EXPECT_EQ(device.log.back(), "document");
}

TEST(PrintJob, DithersForAOneBitPrinterOnly) {
  FakeSource source;
  source.pictures["a"] = {16, 16, 0x808080};
  for (int32_t bits : {1, 24}) {
    RecordingDevice device;
    // Set before the job is built. The source picture has 24 bits in both rounds, so a drawn depth
    // of 1 can only come from the job's dithering.
    device.metrics.bitsPerPixel = bits;
    PrintJobSettings settings;
    settings.ditherOption = 2;  // Floyd-Steinberg
    PrintJob job(Items({"a"}), source, device, settings);
    job.Run();
    ASSERT_EQ(device.drawnBpp.size(), 1u);
    EXPECT_EQ(device.drawnBpp[0], bits == 1 ? 1 : 24);
  }
}

// Binary PPM: a text header, then three bytes a pixel with no padding between rows. The stream is
// opened as binary so that no byte is translated.
void WritePpm(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::ofstream f(path, std::ios::binary);
  f << "P6\n" << w << " " << h << "\n255\n";
  for (int i = 0; i < w * h; i++) f.put(char(r)).put(char(g)).put(char(b));
}

// The value of one "Name:   value" line of pdfinfo.
std::string PdfInfoField(const std::string& out, const std::string& name) {
  // The leading newline ties the name to the start of a line, so text inside another line does not
  // match; a field on the very first line would not be found.
  const size_t at = out.find("\n" + name + ":");
  if (at == std::string::npos) return "";
  // The 2 covers the newline and the colon. For "\nPages:   3", 5 + 2 lands just after the colon,
  // and the blanks are then skipped.
  const size_t start = out.find_first_not_of(' ', at + name.size() + 2);
  return out.substr(start, out.find('\n', start) - start);
}

struct Colour {
  uint8_t r, g, b;
};

// At 150 dpi a dot of the 300-dpi page is half a pixel; two pixels of slack at each edge.
void ExpectPlacedOnPage(const test::Rgba& page, const PicturePlacement& p, Colour c) {
  // The placement is taken as measured from the paper's corner, with no margin added. The far
  // edges halve the sum, not each part: x 3 and width 5 give 4, where 1 + 2 would give 3.
  const int left = p.x / 2, top = p.y / 2, right = (p.x + p.width) / 2,
            bottom = (p.y + p.height) / 2;
  auto near = [](const uint8_t* px, Colour want) {
    return std::abs(px[0] - want.r) <= 8 && std::abs(px[1] - want.g) <= 8 &&
           std::abs(px[2] - want.b) <= 8;
  };
  const Colour white{255, 255, 255};
  // Bad pixels are counted and checked once, as an expectation for each pixel could print millions
  // of failures.
  int wrong = 0;
  for (int y = 0; y < page.height; y++) {
    for (int x = 0; x < page.width; x++) {
      // Pixels near an edge are neither inside nor outside and go unchecked. With left at 100,
      // columns up to 97 must be white, columns from 102 must have the colour, and 98 to 101 may
      // be either.
      const bool inside = x >= left + 2 && x < right - 2 && y >= top + 2 && y < bottom - 2;
      const bool outside = x < left - 2 || x >= right + 2 || y < top - 2 || y >= bottom + 2;
      if ((inside && !near(page.at(x, y), c)) || (outside && !near(page.at(x, y), white))) wrong++;
    }
  }
  EXPECT_EQ(wrong, 0) << "picture expected at " << left << "," << top << " - " << right << ","
                      << bottom;
}

TEST(GlancPrintPdf, ThreePicturesGiveThreePagesWhereTheyArePlaced) {
  if (!test::HaveTool("pdfinfo") || !test::HaveTool("pdftoppm"))
    GTEST_SKIP() << "poppler-utils not installed";
  test::TempFolder dir("printpdf");
  // A different colour for each picture makes pages in the wrong order fail.
  const Colour colours[3] = {{255, 0, 0}, {0, 0, 255}, {0, 160, 0}};
  const int sizes[3][2] = {{300, 200}, {120, 400}, {1600, 90}};
  std::string args;
  for (int i = 0; i < 3; i++) {
    const std::string path = dir / ("p" + std::to_string(i) + ".ppm");
    WritePpm(path, sizes[i][0], sizes[i][1], colours[i].r, colours[i].g, colours[i].b);
    args += " " + Quote(path);
  }
  const std::string pdf = dir / "out.pdf";
  test::CommandResult r =
      test::RunGlanc("print-pdf --size actual --paper A4" + args + " " + Quote(pdf));
  ASSERT_EQ(r.status, 0) << r.out;
  r = test::RunCommand("pdfinfo " + Quote(pdf));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(PdfInfoField(r.out, "Pages"), "3") << r.out;
  // 2480 x 3507 dots at 300 dpi, times 72 / 300, give 595.2 x 841.68 points.
  EXPECT_EQ(PdfInfoField(r.out, "Page size"), "595.2 x 841.68 pts (A4)") << r.out;
  ASSERT_TRUE(test::RunTool("pdftoppm -r 150 " + Quote(pdf) + " " + Quote(dir / "page")));

  // Layout and metrics must match the options passed to print-pdf above, or the expected
  // rectangles would belong to another page.
  PrintLayout layout;
  layout.size = kPrintActualSize;
  const PrinterMetrics metrics = PaperMetrics(PaperSize::kA4, 300);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    std::ifstream f(dir / ("page-" + std::to_string(i + 1) + ".ppm"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    test::Rgba page;
    ASSERT_TRUE(test::ParsePpm(bytes, &page));
    EXPECT_EQ(page.width, 1240);
    EXPECT_EQ(page.height, 1754);
    const PicturePlacement p = PlacePicture(layout, metrics, sizes[i][0], sizes[i][1]);
    ASSERT_TRUE(p.drawn);
    ExpectPlacedOnPage(page, p, colours[i]);
  }
  // The wide one is cut at the right edge of the paper.
  EXPECT_LT(PlacePicture(layout, metrics, 1600, 90).sourceWidth, 1600);
}

TEST(GlancPrintPdf, AMissingPictureIsReportedAndTheOthersPrinted) {
  if (!test::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils not installed";
  test::TempFolder dir("printpdf");
  WritePpm(dir / "a.ppm", 10, 10, 0, 0, 0);
  const std::string pdf = dir / "out.pdf";
  test::CommandResult r = test::RunGlanc("print-pdf " + Quote(dir / "a.ppm") + " " +
                                         Quote(dir / "gone.ppm") + " " + Quote(pdf));
  // The status reports the missing picture even though a one-page document is still written.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("gone.ppm: "), std::string::npos) << r.out;
  r = test::RunCommand("pdfinfo " + Quote(pdf));
  EXPECT_EQ(PdfInfoField(r.out, "Pages"), "1") << r.out;
  EXPECT_NE(test::RunGlanc("print-pdf --size huge a b").status, 0);
  // A single path can only be the target, which leaves no picture to print.
  EXPECT_NE(test::RunGlanc("print-pdf " + Quote(pdf)).status, 0);
}

// A run that fails or is cut short leaves the file that was at the target as it was: one
// whose every picture is unreadable, and one killed while it waits for its second picture
// (a pipe no one writes) after printing the first.
TEST(GlancPrintPdf, AFailedOrKilledRunLeavesTheOldFile) {
  test::TempFolder dir("printpdf");
  WritePpm(dir / "a.ppm", 10, 10, 0, 0, 0);
  const std::string pdf = dir / "out.pdf";
  const std::string old = "%PDF-1.4 the document that was here\n";
  // Reads the file afresh on each call. A missing file reads as empty and so counts as not kept.
  auto oldKept = [&] {
    std::ifstream f(pdf, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()) ==
           old;
  };
  { std::ofstream(pdf, std::ios::binary) << old; }

  test::CommandResult r = test::RunGlanc("print-pdf " + Quote(dir / "gone.ppm") + " " + Quote(pdf));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("gone.ppm: "), std::string::npos) << r.out;
  EXPECT_TRUE(oldKept());

  const std::string fifo = dir / "slow.ppm";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Spawned directly, not through RunGlanc, because the test needs the process id while glanc is
  // still running.
  const std::string glanc = std::string(GLANC_BINARY_DIR) + "/glanc";
  const std::string a = dir / "a.ppm";
  const char* argv[] = {glanc.c_str(), "print-pdf", a.c_str(), fifo.c_str(), pdf.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, glanc.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  // The pipe opens for writing once glanc opens it to read the second picture.
  int writer = -1;
  int status = 0;
  // Without O_NONBLOCK the open would block until a reader came, forever if glanc had already
  // ended. With it the open fails until then, and waitpid ends the loop if glanc exits first.
  while ((writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
         waitpid(pid, &status, WNOHANG) == 0)
    usleep(2000);
  ASSERT_GE(writer, 0) << "glanc ended before it read the second picture";
  // Killed while the write end is still open: closing it first would give glanc an end of file,
  // and it could go on to finish the document.
  kill(pid, SIGKILL);
  // Waits until the process is really gone, so nothing can still touch the target when it is
  // compared.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(writer);
  EXPECT_TRUE(oldKept());
}

}  // namespace
}  // namespace glanc
