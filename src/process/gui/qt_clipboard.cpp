/*
 * Moves pictures between the system clipboard and packed bitmaps. WriteClipboardDib offers the
 * same picture twice, as the bitmap's own bytes and as an image decoded from them by ImageOfDib.
 * ReadClipboardDib takes the bytes when they are there and otherwise has DibOfImage build a bitmap
 * from the image.
 */
#include "process/gui/qt_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <cstring>

#include "base/byte_order.h"

namespace glanc {
namespace {

// A 14-byte file header in front of the packed bitmap makes it a BMP file Qt reads.
QImage ImageOfDib(const uint8_t* dib, size_t size) {
  // The header fields read below reach up to byte 35, so anything shorter than the 40-byte header
  // yields a null image, which WriteClipboardDib refuses.
  if (size < 40) return QImage();
  const uint32_t colours = Le32(dib + 32);
  const uint32_t bpp = Le16(dib + 14);
  // A colour count of 0 stands for the full table: at 8 bits that is 256 * 4 = 1024 bytes, so the
  // pixels start at 14 + 40 + 1024 = 1078.
  const uint32_t table = bpp <= 8 ? (colours ? colours : (1u << bpp)) * 4 : 0;
  QByteArray file(int(14 + size), '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(file.data());
  p[0] = 'B';
  p[1] = 'M';
  PutLe32(p + 2, uint32_t(14 + size));
  PutLe32(p + 10, 14 + 40 + table);
  std::memcpy(p + 14, dib, size);
  QImage image;
  image.loadFromData(file, "BMP");
  return image;
}

// A 32-bit top-down packed bitmap of a Qt image.
DibBytes DibOfImage(const QImage& source) {
  // Four bytes per pixel need no padding at the row ends, so w * 4 is the whole row.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const uint32_t w = uint32_t(image.width()), h = uint32_t(image.height());
  const uint64_t row = uint64_t(w) * 4;
  DibBytes dib(size_t(40 + row * h), 0);
  uint8_t* p = dib.data();
  PutLe32(p, 40);
  PutLe32(p + 4, w);
  // A negative height marks that order: 3 rows are stored as 0xFFFFFFFD, and Qt's scan lines can
  // be copied without flipping.
  PutLe32(p + 8, uint32_t(-int32_t(h)));  // rows top first
  p[12] = 1;
  p[14] = 32;
  PutLe32(p + 20, uint32_t(row * h));
  for (uint32_t y = 0; y < h; y++)
    std::memcpy(p + 40 + row * y, image.constScanLine(int(y)), size_t(row));
  return dib;
}

}  // namespace

bool ReadClipboardDib(DibBytes* dib, std::string* why) {
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) {
    *why = "Cannot open clipboard";
    return false;
  }
  const QMimeData* data = clipboard->mimeData();
  // This has to come before the image test, because our own copies offer both forms and the image
  // would come back with 32 bits.
  if (data && data->hasFormat(kDibMimeType)) {
    const QByteArray bytes = data->data(kDibMimeType);
    dib->assign(bytes.begin(), bytes.end());
    return true;
  }
  if (data && data->hasImage()) {
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull()) {
      *dib = DibOfImage(image);
      return true;
    }
  }
  *why = "Cannot get clipboard data";
  return false;
}

bool WriteClipboardDib(const uint8_t* dib, size_t size, std::string* why) {
  QClipboard* clipboard = QApplication::clipboard();
  // Decoded before the clipboard is touched, so a bitmap Qt cannot read leaves the old contents in
  // place.
  const QImage image = ImageOfDib(dib, size);
  if (!clipboard || image.isNull()) {
    *why = "Unable to set clipboard data!";
    return false;
  }
  auto* data = new QMimeData;
  data->setData(kDibMimeType, QByteArray(reinterpret_cast<const char*>(dib), qsizetype(size)));
  data->setImageData(image);
  clipboard->setMimeData(data);  // the clipboard owns it now
  return true;
}

bool ClipboardHasPicture() {
  QClipboard* clipboard = QApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && (data->hasFormat(kDibMimeType) || data->hasImage());
}

}  // namespace glanc
