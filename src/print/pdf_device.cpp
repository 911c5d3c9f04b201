/*
 * Draws pages on a Cairo PDF surface whose bytes stream into an AtomicFileWriter. The order is
 * Open, the pages, EndDocument, then Commit. cairo_ is set between a successful Open and
 * EndDocument, and the page calls fail outside that span. finished_ carries the success of
 * EndDocument over to Commit.
 */
#include "print/pdf_device.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace glanc {

struct PdfPageDevice::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~Cairo() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

PrinterMetrics PaperMetrics(PaperSize paper, int32_t dpi) {
  PrinterMetrics m;
  m.dpiX = m.dpiY = dpi;
  if (paper == PaperSize::kLetter) {
    m.pageWidth = dpi * 85 / 10;
    m.pageHeight = dpi * 11;
  } else {
    // 210 mm is 2100/254 inch: at 300 dpi that gives 2480 dots, the fraction dropped. The product
    // is taken in 64 bits so a high dpi does not overflow.
    m.pageWidth = static_cast<int32_t>(int64_t(dpi) * 2100 / 254);
    m.pageHeight = static_cast<int32_t>(int64_t(dpi) * 2970 / 254);
  }
  m.printableWidth = m.pageWidth;
  m.printableHeight = m.pageHeight;
  return m;
}

PdfPageDevice::PdfPageDevice(std::string path, const PrinterMetrics& metrics)
    : path_(std::move(path)), metrics_(metrics) {}

PdfPageDevice::~PdfPageDevice() {
  // Destroying an unfinished surface still writes through file_, so it must go before the file is
  // abandoned.
  cairo_.reset();
  file_.Abandon();
}

namespace {

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<AtomicFileWriter*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                      : CAIRO_STATUS_WRITE_ERROR;
}

std::string CannotWrite(const std::string& path, int error) {
  // An error of 0 would read as success in the message, so it is reported as a general I/O error.
  return "Cannot write " + path + ": " + std::strerror(error ? error : EIO);
}

}  // namespace

bool PdfPageDevice::Open(std::string* why) {
  if (!file_.Open(path_)) {
    *why = CannotWrite(path_, file_.error());
    return false;
  }
  // PDF sizes are in points of 1/72 inch: 2480 dots at 300 dpi are 595.2 points. The cairo_scale
  // below lets all later drawing use dots.
  const double points = 72.0 / metrics_.dpiX;
  auto c = std::make_unique<Cairo>();
  c->surface = cairo_pdf_surface_create_for_stream(WriteToFile, &file_, metrics_.pageWidth * points,
                                                   metrics_.pageHeight * 72.0 / metrics_.dpiY);
  if (cairo_surface_status(c->surface) != CAIRO_STATUS_SUCCESS) {
    *why = std::string("Cannot write ") + path_ + ": " +
           cairo_status_to_string(cairo_surface_status(c->surface));
    file_.Abandon();
    return false;
  }
  cairo_pdf_surface_set_metadata(c->surface, CAIRO_PDF_METADATA_CREATOR, "Glancerly");
  cairo_pdf_surface_set_metadata(c->surface, CAIRO_PDF_METADATA_TITLE, "Glancerly");
  c->cr = cairo_create(c->surface);
  cairo_scale(c->cr, points, 72.0 / metrics_.dpiY);
  cairo_ = std::move(c);
  return true;
}

bool PdfPageDevice::BeginPage() {
  return cairo_ != nullptr;
}

bool PdfPageDevice::DrawPicture(const Image& picture, const PicturePlacement& p) {
  if (!cairo_ || p.sourceWidth <= 0 || p.sourceHeight <= 0) return false;
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.sourceWidth, p.sourceHeight);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return false;
  }
  // Cairo needs a flush before its pixels are written directly and mark_dirty afterwards.
  cairo_surface_flush(image);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(image)) / 4;
  CopyPixelsXrgb(picture, p.sourceWidth, p.sourceHeight,
                 reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image)), stride);
  cairo_surface_mark_dirty(image);
  cairo_t* cr = cairo_->cr;
  cairo_save(cr);
  // The origin here is the paper's corner, so the margin is added. The clip is set in dots, before
  // the scale changes the unit to source pixels.
  cairo_translate(cr, metrics_.offsetX + p.x, metrics_.offsetY + p.y);
  cairo_rectangle(cr, 0, 0, p.width, p.height);
  cairo_clip(cr);
  cairo_scale(cr, double(p.width) / p.sourceWidth, double(p.height) / p.sourceHeight);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
  // An error stays in the context, so this one test covers the calls above.
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool PdfPageDevice::EndPage() {
  if (!cairo_) return false;
  cairo_show_page(cairo_->cr);
  return cairo_status(cairo_->cr) == CAIRO_STATUS_SUCCESS;
}

bool PdfPageDevice::EndDocument() {
  if (!cairo_) return false;
  // Finishing writes the rest of the document, so the status is read after it and before the
  // surface is released.
  cairo_surface_finish(cairo_->surface);
  const bool ok = cairo_surface_status(cairo_->surface) == CAIRO_STATUS_SUCCESS;
  cairo_.reset();
  finished_ = ok;
  return ok;
}

bool PdfPageDevice::Commit(std::string* why) {
  if (!finished_) {
    file_.Abandon();
    *why = "Cannot write " + path_ + ": the document is not finished";
    return false;
  }
  // One finished document allows one Commit; a second call is refused.
  finished_ = false;
  if (!file_.Commit()) {
    *why = CannotWrite(path_, file_.error());
    return false;
  }
  return true;
}

void PdfPageDevice::Abort() {
  // The pages printed before the cancel are still a valid document; whoever runs the job
  // decides by Commit whether it replaces the file.
}

}  // namespace glanc
