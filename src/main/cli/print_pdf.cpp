// glanc print-pdf: the pictures one a page in a PDF file, placed as printing places them.
#include <strings.h>
#include <cstdio>

#include <cstring>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/picture_loader.h"
#include "main/cli.h"
#include "print/pdf_device.h"
#include "print/print_job.h"

namespace glanc::cli {
namespace {

constexpr int32_t kPdfDpi = 300;

// Hands the print job its pictures from disk. One loader serves all the items and is released
// after each Load, failed or not, so one file's frames are not kept while the next is read.
class FileSource final : public PrintPictureSource {
 public:
  bool Load(const PrintItem& item, Image* picture, std::string* why) override {
    // A file that loads but holds no frame fails too, since the code below takes frames[0].
    if (!loader_.LoadFile(item.path) || loader_.info.frame_count < 1) {
      *why = loader_.info.message[0] ? loader_.info.message : "Cannot open file";
      // Released only after the message is copied to *why, because the text lives in the loader's
      // info.
      loader_.Release();
      return false;
    }
    // Only the first frame is printed. It has to be taken before Release, which lets go of what
    // the loader holds.
    MoveImage(picture, &loader_.info.frames[0]);
    loader_.Release();
    return true;
  }

 private:
  PictureLoader loader_;
};

int Usage() {
  std::fprintf(stderr,
               "usage: glanc print-pdf [--size fit|fill|actual] [--paper A4|Letter] IN... "
               "OUT.pdf\n");
  return 1;
}

}  // namespace

int PrintPdf(int argc, char** argv) {
  PrintJobSettings settings;
  PaperSize paper = PaperSize::kA4;
  std::vector<std::string> paths;
  for (int i = 0; i < argc; i++) {
    const char* a = argv[i];
    // Both options need a value, and a missing or unknown one ends in the usage text. Size words
    // must match exactly, while paper names match in either case.
    if (!std::strcmp(a, "--size") || !std::strcmp(a, "--paper")) {
      if (i + 1 >= argc) return Usage();
      const char* v = argv[++i];
      if (!std::strcmp(a, "--size")) {
        if (!std::strcmp(v, "fit"))
          settings.layout.size = kPrintFitPage;
        else if (!std::strcmp(v, "fill"))
          settings.layout.size = kPrintFillPage;
        else if (!std::strcmp(v, "actual"))
          settings.layout.size = kPrintActualSize;
        else
          return Usage();
      } else if (!strcasecmp(v, "A4")) {
        paper = PaperSize::kA4;
      } else if (!strcasecmp(v, "Letter")) {
        paper = PaperSize::kLetter;
      } else {
        return Usage();
      }
    } else {
      paths.emplace_back(a);
    }
  }
  // The last path is the output, so at least one picture must come before it: "a.png b.png
  // out.pdf" makes two items and writes out.pdf.
  if (paths.size() < 2) return Usage();
  const std::string out = paths.back();
  paths.pop_back();
  std::vector<PrintItem> items;
  for (const std::string& p : paths) items.push_back({.path = p, .name = p});

  PdfPageDevice device(out, PaperMetrics(paper, kPdfDpi));
  std::string why;
  if (!device.Open(&why)) {
    std::fprintf(stderr, "glanc print-pdf: %s\n", why.c_str());
    return 1;
  }
  // The source and the device are declared before the job that uses them, so both outlive it.
  FileSource source;
  PrintJob job(std::move(items), source, device, settings);
  job.Run();
  if (!job.Report().empty()) std::fprintf(stderr, "%s", job.Report().c_str());
  // A picture that cannot be read is reported and the others printed; a failed job or one
  // that printed nothing leaves the file that was there.
  if (job.Failed() || job.PagesPrinted() == 0) return 1;
  if (!device.Commit(&why)) {
    std::fprintf(stderr, "glanc print-pdf: %s\n", why.c_str());
    return 1;
  }
  // The file is in place by now, but a picture left out still shows in the status: 2 pages from 3
  // pictures give 1.
  return job.PagesPrinted() != job.Count() ? 1 : 0;
}

}  // namespace glanc::cli
