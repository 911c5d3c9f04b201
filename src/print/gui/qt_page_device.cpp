#include "print/gui/qt_page_device.h"

#include <QImage>
#include <QPrinterInfo>

namespace glanc {

PrinterMetrics MetricsOfPrinter(QPrinter& printer, int32_t screenDpi) {
  PrinterMetrics m;
  const int dpi = printer.resolution();
  const QRect page = printer.pageLayout().fullRectPixels(dpi);
  const QRect paint = printer.pageLayout().paintRectPixels(dpi);
  m.dpiX = m.dpiY = dpi;
  m.screenDpi = screenDpi > 0 ? screenDpi : 96;
  m.pageWidth = page.width();
  m.pageHeight = page.height();
  m.offsetX = paint.x();
  m.offsetY = paint.y();
  m.printableWidth = paint.width();
  m.printableHeight = paint.height();
  // Qt tells colour from gray only; a grayscale print is what a one-bit printer gets.
  m.bitsPerPixel = printer.colorMode() == QPrinter::GrayScale ? 8 : 24;
  return m;
}

QtPageDevice::QtPageDevice(QPrinter& printer, int32_t screenDpi)
    : printer_(printer), metrics_(MetricsOfPrinter(printer, screenDpi)) {}

QtPageDevice::~QtPageDevice() {
  if (painter_.isActive()) painter_.end();
}

bool QtPageDevice::Begin() {
  printer_.setDocName("Glancerly");
  printer_.setCreator("Glancerly");
  printer_.setFullPage(false);
  metrics_ = MetricsOfPrinter(printer_, metrics_.screenDpi);
  return painter_.begin(&printer_);
}

bool QtPageDevice::GrayscaleToMonochrome() const {
  if (printer_.colorMode() != QPrinter::GrayScale) return false;
  if (printer_.outputFormat() == QPrinter::PdfFormat) return false;
  const QPrinterInfo info(printer_);
  const QList<QPrinter::ColorMode> modes = info.supportedColorModes();
  return !modes.isEmpty() && !modes.contains(QPrinter::Color);
}

bool QtPageDevice::BeginPage() {
  if (!painter_.isActive()) return false;
  if (!firstPage_ && !printer_.newPage()) return false;
  firstPage_ = false;
  return true;
}

bool QtPageDevice::DrawPicture(const Image& picture, const PicturePlacement& p) {
  QImage part(p.sourceWidth, p.sourceHeight, QImage::Format_RGB32);
  if (part.isNull()) return false;
  CopyPixelsXrgb(picture, p.sourceWidth, p.sourceHeight, reinterpret_cast<uint32_t*>(part.bits()),
                 static_cast<size_t>(part.bytesPerLine()) / 4);
  // The picture's own pixels go to the printer, which scales them at its resolution.
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_.drawImage(QRect(p.x, p.y, p.width, p.height), part);
  return painter_.isActive();
}

bool QtPageDevice::EndDocument() {
  if (!painter_.isActive()) return printer_.printerState() != QPrinter::Error;
  return painter_.end();
}

void QtPageDevice::Abort() {
  // A file keeps the pages printed so far and stays a whole document; a printer's job is
  // withdrawn where the print system allows it.
  if (printer_.outputFormat() != QPrinter::PdfFormat) printer_.abort();
}

}  // namespace glanc
