#include "app/gui/quick_start_page.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <memory>

#include "view/gui/error_page.h"

namespace glanc {
namespace {

// Wide and short enough to show whole in the 800 x 600 window the program starts with.
constexpr int kPageWidth = 760;
constexpr int kMargin = 16;
constexpr int kColumnGap = 12;      // between the two columns of rows
constexpr int kActionColumn = 215;  // from the row's left edge
constexpr int kGap = 10;            // between the sections
// The shortcut rows alternate between these, as the options dialog's list does.
const QColor kBandGray(200, 200, 200);
const QColor kBandBlue(170, 219, 255);

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Lays the page out once to measure it and once more to draw it: with a null painter only
// the height is worked out.
class PageWriter {
 public:
  PageWriter(QPainter* painter, const QFont& font) : p_(painter), body_(font) {
    title_ = body_;
    title_.setPixelSize(std::max(24, QFontMetrics(body_).height() * 2));
    title_.setBold(true);
    heading_ = body_;
    heading_.setBold(true);
  }

  void Title(const std::string& text) {
    const int h = QFontMetrics(title_).height();
    if (p_) {
      p_->setFont(title_);
      p_->setPen(QColor(0, 70, 140));
      p_->drawText(QRect(kMargin, y_, Width(), h), Qt::AlignLeft | Qt::AlignVCenter, Q(text));
    }
    y_ += h + kGap / 2;
  }

  void Paragraph(const std::string& text) {
    const QRect box(kMargin, y_, Width(), 1000);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect used = QFontMetrics(body_).boundingRect(box, flags, Q(text));
    if (p_) {
      p_->setFont(body_);
      p_->setPen(Qt::black);
      p_->drawText(box, flags, Q(text));
    }
    y_ += used.height() + 2;
  }

  void Heading(const std::string& text) {
    y_ += kGap;
    const int h = QFontMetrics(heading_).height();
    if (p_) {
      p_->setFont(heading_);
      p_->setPen(Qt::black);
      p_->drawText(QRect(kMargin, y_, Width(), h), Qt::AlignLeft | Qt::AlignVCenter, Q(text));
    }
    y_ += h + 4;
  }

  // A framed box headed "Tips:".
  void TipBox(const std::string& text) {
    y_ += kGap;
    const int pad = 8;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect inner(kMargin + pad, y_ + pad, Width() - 2 * pad, 1000);
    const int headingHeight = QFontMetrics(heading_).height();
    const QRect used = QFontMetrics(body_).boundingRect(inner.adjusted(0, headingHeight + 2, 0, 0),
                                                        flags, Q(text));
    const int height = headingHeight + 2 + used.height() + 2 * pad;
    if (p_) {
      p_->setPen(QColor(120, 120, 120));
      p_->setBrush(QColor(255, 255, 230));
      p_->drawRect(QRect(kMargin, y_, Width(), height));
      p_->setFont(heading_);
      p_->setPen(Qt::black);
      p_->drawText(inner, Qt::AlignLeft | Qt::AlignTop, "Tips:");
      p_->setFont(body_);
      p_->drawText(inner.adjusted(0, headingHeight + 2, 0, 0), flags, Q(text));
    }
    y_ += height + 1;
  }

  // The rows in two columns, the first half on the left.
  void Rows(const std::vector<QuickStartRow>& rows) {
    const int h = QFontMetrics(body_).height() + 4;
    const size_t perColumn = (rows.size() + 1) / 2;
    const int columnWidth = (Width() - kColumnGap) / 2;
    for (size_t i = 0; i < rows.size(); i++) {
      if (p_) {
        const size_t column = i < perColumn ? 0 : 1;
        const size_t line = i - column * perColumn;
        const QRect band(kMargin + static_cast<int>(column) * (columnWidth + kColumnGap),
                         y_ + static_cast<int>(line) * h, columnWidth, h);
        p_->fillRect(band, line % 2 ? kBandBlue : kBandGray);
        p_->setFont(body_);
        p_->setPen(Qt::black);
        p_->drawText(band.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Q(rows[i].input));
        p_->drawText(band.adjusted(kActionColumn, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     Q(rows[i].action));
      }
    }
    y_ += static_cast<int>(perColumn) * h;
  }

  int Bottom() const { return y_ + kMargin; }

 private:
  static int Width() { return kPageWidth - 2 * kMargin; }

  QPainter* p_;
  QFont body_;
  QFont title_;
  QFont heading_;
  int y_ = kMargin;
};

void Write(PageWriter& w, const QuickStartText& text) {
  w.Title(text.title);
  w.Paragraph(text.about);
  w.Heading("Opening a folder or an archive");
  for (const std::string& way : text.openWays) w.Paragraph(way);
  if (!text.tip.empty()) w.TipBox(text.tip);
  w.Heading("Keys");
  if (text.keys.empty()) w.Paragraph("None");
  w.Rows(text.keys);
  w.Heading("Mouse on the picture");
  w.Rows(text.mouse);
}

}  // namespace

SharedPicture PaintQuickStart(const QuickStartText& text, const QFont& font) {
  PageWriter measure(nullptr, font);
  Write(measure, text);
  QImage page(kPageWidth, measure.Bottom(), QImage::Format_RGB32);
  auto picture = std::make_shared<LoadedPicture>();
  picture->placeholder = 1;
  picture->title = text.title;
  if (!page.isNull()) {
    page.fill(Qt::white);
    QPainter p(&page);
    PageWriter draw(&p, font);
    Write(draw, text);
  }
  // A page that cannot be drawn stays without pixels, as an error page would.
  if (page.isNull() || !ImageFromPage(page, picture->image.get())) picture->image.Reset();
  return picture;
}

}  // namespace glanc
