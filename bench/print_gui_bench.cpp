// Printing one page of a large picture (24 MP, 6000 x 4000) fitted on A4: through Qt's PDF
// writer, the path of "Print" to a file and "Save as PDF...", and through Cairo, the path of
// glanc print-pdf; and the copy of the picture's pixels each of them starts with. The
// picture is lent from memory, so only the page's making and writing are timed.
#include <QApplication>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/owned_image.h"
#include "print/gui/qt_page_device.h"
#include "print/pdf_device.h"
#include "print/print_job.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 6000, kHeight = 4000;

void App() {
  static int argc = 1;
  static char name[] = "print_gui_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
}

const Image& Picture() {
  static OwnedImage* picture = [] {
    auto* p = new OwnedImage;
    CreateImage(p->get(), kWidth, kHeight, 24);
    for (int32_t y = 0; y < kHeight; y++)
      for (int32_t x = 0; x < kWidth; x++)
        SetPixelRgb(p->get(), x, y, uint32_t(x * 0x10001 + y * 0x100) & 0xFFFFFFu);
    return p;
  }();
  return *picture->get();
}

// Hands out copies of the one picture in memory.
class MemorySource final : public PrintPictureSource {
 public:
  bool Load(const PrintItem&, Image* picture, std::string*) override {
    return CopyImage(picture, &Picture()) != 0;
  }
};

std::string OutPath() {
  return (fs::temp_directory_path() / "glanc-print-bench.pdf").string();
}

void BM_PageThroughQtPdfWriter(benchmark::State& state) {
  App();
  Picture();
  MemorySource source;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(OutPath()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    QtPageDevice device(printer, 96);
    if (!device.Begin()) state.SkipWithError("the PDF cannot be written");
    PrintJob job({{.path = "p", .name = "p"}}, source, device, {});
    job.Run();
    if (job.PagesPrinted() != 1) state.SkipWithError("the page was not printed");
  }
  state.counters["MB"] = double(fs::file_size(OutPath())) / 1e6;
  fs::remove(OutPath());
}
BENCHMARK(BM_PageThroughQtPdfWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageThroughCairo(benchmark::State& state) {
  Picture();
  MemorySource source;
  for (auto _ : state) {
    PdfPageDevice device(OutPath(), PaperMetrics(PaperSize::kA4, 300));
    std::string why;
    if (!device.Open(&why)) state.SkipWithError(why.c_str());
    PrintJob job({{.path = "p", .name = "p"}}, source, device, {});
    job.Run();
    if (job.PagesPrinted() != 1) state.SkipWithError("the page was not printed");
  }
  state.counters["MB"] = double(fs::file_size(OutPath())) / 1e6;
  fs::remove(OutPath());
}
BENCHMARK(BM_PageThroughCairo)->Unit(benchmark::kMillisecond)->UseRealTime();

// What both devices do first: the picture's rows as 0x00RRGGBB words, top row first.
void BM_CopyPixelsXrgb(benchmark::State& state) {
  const Image& picture = Picture();
  std::vector<uint32_t> out(size_t(kWidth) * kHeight);
  for (auto _ : state) {
    CopyPixelsXrgb(picture, kWidth, kHeight, out.data(), kWidth);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()) * 4);
}
BENCHMARK(BM_CopyPixelsXrgb)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glanc
