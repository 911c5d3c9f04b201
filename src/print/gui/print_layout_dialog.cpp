/*
 * Lets the user place one picture on a page with a live preview. layout_ is the state that the
 * fields, buttons, mouse and arrow keys edit; placement_ is worked out from it. An edit writes
 * layout_ and then calls LayoutChanged, which places the picture again, repaints the preview and
 * rewrites the fields. That rewriting fires widget signals of its own, so showing_ is set
 * meanwhile and the handlers that could take them for user input return early.
 */
#include "print/gui/print_layout_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "image/image.h"
#include "print/print_job.h"
#include "process/dither.h"
#include "process/resample_kernels.h"
#include "process/resampler.h"

namespace glanc {
namespace {

constexpr const char* kKeysInfo = "Use arrow keys to adjust size. Hold shift to move.";
constexpr const char* kDragInfo = "You can drag the image to adjust position";
// The preview picture is made at most this big; larger placements stretch it.
constexpr int32_t kMaxPreviewPicture = 1024;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Gives a null image when the picture has no pixels or the buffer cannot be had; paintEvent then
// leaves the paper empty. The row step is passed in pixels, hence the division by 4.
QImage ToQImage(const Image& picture) {
  QImage out(picture.width, picture.height, QImage::Format_RGB32);
  if (out.isNull() || !picture.dib) return {};
  CopyPixelsXrgb(picture, picture.width, picture.height, reinterpret_cast<uint32_t*>(out.bits()),
                 static_cast<size_t>(out.bytesPerLine()) / 4);
  return out;
}

}  // namespace

// The paper box: the page, the printable area outlined, the picture where it goes.
class PrintPreview final : public QWidget {
 public:
  explicit PrintPreview(PrintLayoutDialog& dialog) : QWidget(&dialog), dialog_(dialog) {
    setFocusPolicy(Qt::StrongFocus);
    // The 8 extra pixels leave a border of 4 around a paper kPreviewSide wide, room for the
    // 3-pixel shadow and the focus outline.
    setFixedSize(kPreviewSide + 8, kPreviewSide + 8);
    setObjectName("PrintPreview");
  }
  QImage shown;

  // The box's corner inside the widget.
  QPoint Origin() const {
    return QPoint((width() - dialog_.frame_.width) / 2, (height() - dialog_.frame_.height) / 2);
  }
  // The placement counts from the printable area's corner, so the margin is added before scaling:
  // offsetX 100, x 60 and scaleX 0.125 give left 20. The size is at least one pixel, so a tiny
  // picture can still be seen and grabbed.
  QRect PictureRect() const {
    const PreviewFrame& f = dialog_.frame_;
    const PrinterMetrics& m = dialog_.metrics_;
    const PicturePlacement& p = dialog_.placement_;
    const double left = (m.offsetX + p.x) * f.scaleX, top = (m.offsetY + p.y) * f.scaleY;
    return QRect(
        Origin() + QPoint(int(left), int(top)),
        QSize(std::max(1, int(p.width * f.scaleX)), std::max(1, int(p.height * f.scaleY))));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const PreviewFrame& f = dialog_.frame_;
    const PrinterMetrics& m = dialog_.metrics_;
    const QRect paper(Origin(), QSize(f.width, f.height));
    painter.fillRect(rect(), palette().window());
    painter.fillRect(paper.translated(3, 3), Qt::darkGray);
    painter.fillRect(paper, Qt::white);
    // A picture larger than the paper is cut at the paper's edge. The focus outline lies outside
    // the paper, so clipping is turned off again before it is drawn.
    painter.setClipRect(paper);
    const PicturePlacement& p = dialog_.placement_;
    if (p.drawn && !shown.isNull()) {
      // The placement's source size is in pixels of the full picture, while shown is usually a
      // scaled copy. With shown 500 wide, a picture 2000 wide and sourceWidth 1000, the part drawn
      // is 250 wide.
      const int sw =
          std::max(1, shown.width() * p.sourceWidth / std::max(1, dialog_.picture_.width));
      const int sh =
          std::max(1, shown.height() * p.sourceHeight / std::max(1, dialog_.picture_.height));
      painter.drawImage(PictureRect(), shown, QRect(0, 0, sw, sh));
    }
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence the -
    // 1.
    painter.drawRect(
        QRect(Origin() + QPoint(int(m.offsetX * f.scaleX), int(m.offsetY * f.scaleY)),
              QSize(int(m.printableWidth * f.scaleX) - 1, int(m.printableHeight * f.scaleY) - 1)));
    if (hasFocus()) {
      painter.setClipping(false);
      painter.setPen(QPen(palette().highlight().color(), 1));
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    setFocus();
    if (e->button() != Qt::LeftButton || !PictureRect().contains(e->position().toPoint())) return;
    dragging_ = true;
    dragStart_ = e->position().toPoint();
    // Moves are measured from the placement at the press. placement_ itself changes with each
    // move, so adding the whole distance to it would count earlier movement again.
    dragFrom_ = dialog_.placement_;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    const QPoint d = e->position().toPoint() - dragStart_;
    MoveByPreviewPixels(&dialog_.layout_, dialog_.metrics_, dialog_.frame_, dragFrom_, d.x(),
                        d.y());
    dialog_.LayoutChanged();
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
  void keyPressEvent(QKeyEvent* e) override {
    int dx = 0, dy = 0;
    switch (e->key()) {
      case Qt::Key_Left:
        dx = -1;
        break;
      case Qt::Key_Right:
        dx = 1;
        break;
      case Qt::Key_Up:
        dy = -1;
        break;
      case Qt::Key_Down:
        dy = 1;
        break;
      default:
        // The base class ignores the key, so it travels on to the dialog, where Enter and Escape
        // work as usual.
        QWidget::keyPressEvent(e);
        return;
    }
    // An arrow is a step of one preview pixel. Moving starts from the current placement, not from
    // dragFrom_, because each key press is a complete step by itself.
    if (e->modifiers() & Qt::ShiftModifier)
      MoveByPreviewPixels(&dialog_.layout_, dialog_.metrics_, dialog_.frame_, dialog_.placement_,
                          dx, dy);
    else
      SizeByPreviewPixels(&dialog_.layout_, dialog_.metrics_, dialog_.frame_,
                          dialog_.picture_.width, dialog_.picture_.height, dx, dy);
    dialog_.LayoutChanged();
  }
  void focusInEvent(QFocusEvent*) override {
    dialog_.PreviewFocus(true);
    update();
  }
  void focusOutEvent(QFocusEvent*) override {
    dialog_.PreviewFocus(false);
    update();
  }

 private:
  PrintLayoutDialog& dialog_;
  bool dragging_ = false;
  QPoint dragStart_;
  PicturePlacement dragFrom_;
};

PrintLayoutDialog::PrintLayoutDialog(QWidget* owner, const Image& picture,
                                     const PrinterMetrics& metrics, const PrintLayout& layout,
                                     int ditherMethod)
    : QDialog(owner), picture_(picture), metrics_(metrics), layout_(layout) {
  setWindowTitle("Adjust print output");
  setObjectName("197");
  frame_ = MakePreviewFrame(metrics_);

  // The picture at its actual size on the preview's paper, made once.
  const double sx = double(metrics_.dpiX) / std::max(1, metrics_.screenDpi) * frame_.scaleX;
  const double sy = double(metrics_.dpiY) / std::max(1, metrics_.screenDpi) * frame_.scaleY;
  // sx is preview pixels per picture pixel: 600 printer dpi over 96 screen dpi is 6.25 dots, and
  // at scaleX 0.04 that makes 0.25, so a picture 2000 wide becomes 500. The clamp works on each
  // side separately; the copy may lose its proportions, but paintEvent stretches it into the
  // placement's rectangle anyway.
  const int32_t w = std::clamp<int32_t>(int32_t(picture.width * sx), 1, kMaxPreviewPicture);
  const int32_t h = std::clamp<int32_t>(int32_t(picture.height * sy), 1, kMaxPreviewPicture);
  std::string why;
  OwnedImage resampled;
  // A successful dither has already filled small_, so nothing is moved. Without a dither, or when
  // it fails, the plain resampled copy is used. When resampling fails small_ stays empty and the
  // full picture is shown instead; the reason in why is not reported.
  if (Resample(&picture, kTriangleKernel, w, h, resampled.get(), &why) &&
      (ditherMethod < 0 || !DitherPicture(resampled.get(), ditherMethod, small_.get(), &why)))
    small_ = std::move(resampled);

  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  preview_ = new PrintPreview(*this);
  preview_->shown = small_.empty() ? ToQImage(picture) : ToQImage(*small_.get());
  left->addWidget(preview_);
  info_ = new QLabel(kDragInfo);
  info_->setWordWrap(true);
  info_->setFixedWidth(kPreviewSide + 8);
  left->addWidget(info_);
  left->addStretch();
  top->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* sizeBox = new QGroupBox("Size");
  auto* sizeGrid = new QGridLayout(sizeBox);
  sizeGroup_ = new QButtonGroup(this);
  const char* sizeNames[] = {"Fit page", "Fill page", "Actual size", "Scale X", "Custom"};
  // The button id is the value stored in layout_.size, and ShowFields finds the button by it, so
  // the order of the names must match the size constants. The id is also the grid row: the scale
  // fields go to row 3 and the custom size to row 4.
  for (int i = 0; i < 5; i++) {
    auto* b = new QRadioButton(sizeNames[i]);
    sizeGroup_->addButton(b, i);
    sizeGrid->addWidget(b, i, 0);
  }
  auto edit = [this](QLineEdit** e) {
    *e = new QLineEdit;
    (*e)->setMaximumWidth(70);
    // e is the address of the dialog's own member, copied into the handler, so it stays valid
    // after this helper returns. The signal comes on Enter or when the field loses focus, not at
    // each keystroke.
    connect(*e, &QLineEdit::editingFinished, this, [this, e] { TakeField(*e); });
    return *e;
  };
  sizeGrid->addWidget(edit(&scaleX_), 3, 1);
  sizeGrid->addWidget(new QLabel("Y"), 3, 2);
  sizeGrid->addWidget(edit(&scaleY_), 3, 3);
  sizeGrid->addWidget(edit(&width_), 4, 1);
  sizeGrid->addWidget(new QLabel("x"), 4, 2);
  sizeGrid->addWidget(edit(&height_), 4, 3);
  ratio_ = new QCheckBox("Preserve ratio");
  sizeGrid->addWidget(ratio_, 5, 1, 1, 3);
  right->addWidget(sizeBox);

  auto* posBox = new QGroupBox("Position");
  auto* posGrid = new QGridLayout(posBox);
  positionGroup_ = new QButtonGroup(this);
  auto* centred = new QRadioButton("Centered");
  auto* custom = new QRadioButton("Custom");
  positionGroup_->addButton(centred, kPrintCentered);
  positionGroup_->addButton(custom, kPrintCustomPosition);
  posGrid->addWidget(centred, 0, 0);
  posGrid->addWidget(custom, 1, 0);
  posGrid->addWidget(new QLabel("X"), 1, 1);
  posGrid->addWidget(edit(&x_), 1, 2);
  posGrid->addWidget(new QLabel("Y"), 1, 3);
  posGrid->addWidget(edit(&y_), 1, 4);
  right->addWidget(posBox);

  auto* unitRow = new QHBoxLayout;
  unitRow->addWidget(new QLabel("Units"));
  unit_ = new QComboBox;
  // The index in this list is the value of layout_.unit.
  unit_->addItems({"mm", "cm", "inch"});
  unitRow->addWidget(unit_);
  unitRow->addStretch();
  right->addLayout(unitRow);
  margin_ = new QLabel;
  right->addWidget(margin_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  right->addWidget(buttons);
  top->addLayout(right);

  // idClicked comes from clicks and not from setChecked, so the two button groups need no showing_
  // test, unlike the check box and the unit list below.
  connect(sizeGroup_, &QButtonGroup::idClicked, this, [this](int id) {
    layout_.size = static_cast<int16_t>(id);
    LayoutChanged();
  });
  connect(positionGroup_, &QButtonGroup::idClicked, this, [this](int id) {
    layout_.position = static_cast<int16_t>(id);
    LayoutChanged();
  });
  connect(ratio_, &QCheckBox::toggled, this, [this](bool on) {
    if (showing_) return;
    layout_.preserveRatio = on;
    // The flag is the one TakeField passes after a width edit.
    KeepRatio(&layout_, picture_.width, picture_.height, true);
    LayoutChanged();
  });
  connect(unit_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (showing_) return;
    // The stored lengths stay as they are; ShowFields writes them out again in the new unit.
    layout_.unit = static_cast<int16_t>(i);
    LayoutChanged();
  });
  // Comes last because it touches the preview and all the fields, which must exist by now.
  LayoutChanged();
}

PrintLayoutDialog::~PrintLayoutDialog() {
  // The preview tells this dialog about its focus: it goes while the dialog is whole.
  delete preview_;
}

QWidget* PrintLayoutDialog::preview() const {
  return preview_;
}

void PrintLayoutDialog::Replace() {
  placement_ = PlacePicture(layout_, metrics_, picture_.width, picture_.height);
  preview_->update();
}

void PrintLayoutDialog::LayoutChanged() {
  Replace();
  ShowFields();
}

void PrintLayoutDialog::PreviewFocus(bool focused) {
  info_->setText(focused ? kKeysInfo : kDragInfo);
}

void PrintLayoutDialog::ShowFields() {
  showing_ = true;
  // layout_.size and layout_.position must be ids registered in the constructor, as button()
  // returns null for others.
  sizeGroup_->button(layout_.size)->setChecked(true);
  positionGroup_->button(layout_.position)->setChecked(true);
  unit_->setCurrentIndex(layout_.unit);
  ratio_->setChecked(layout_.preserveRatio);
  scaleX_->setText(Q(ScaleText(layout_.scaleX)));
  scaleY_->setText(Q(ScaleText(layout_.scaleY)));
  width_->setText(Q(LengthText(layout_.width, layout_.unit)));
  height_->setText(Q(LengthText(layout_.height, layout_.unit)));
  x_->setText(Q(LengthText(layout_.x, layout_.unit)));
  y_->setText(Q(LengthText(layout_.y, layout_.unit)));
  const bool scale = layout_.size == kPrintScale, custom = layout_.size == kPrintCustomSize;
  scaleX_->setEnabled(scale);
  scaleY_->setEnabled(scale);
  width_->setEnabled(custom);
  height_->setEnabled(custom);
  ratio_->setEnabled(custom);
  x_->setEnabled(layout_.position == kPrintCustomPosition);
  y_->setEnabled(layout_.position == kPrintCustomPosition);
  margin_->setText(Q(MarginText(metrics_, layout_.unit)));
  showing_ = false;
}

// Parses into v first, so text that is refused leaves layout_ untouched. The showing_ test matters
// because disabling a focused field can end its editing while ShowFields runs.
void PrintLayoutDialog::TakeField(QLineEdit* e) {
  if (showing_) return;
  const std::string text = e->text().toStdString();
  int32_t v = 0;
  bool ok;
  if (e == scaleX_ || e == scaleY_) {
    ok = ParseScale(text, &v);
    if (ok) (e == scaleX_ ? layout_.scaleX : layout_.scaleY) = v;
  } else {
    ok = ParseLength(text, layout_.unit, &v);
    if (ok && e == width_) {
      // A parsed 0 or negative width is raised to 1 before the ratio is applied. The last argument
      // tells KeepRatio which side was edited: true here, false for the height.
      layout_.width = std::max(v, 1);
      KeepRatio(&layout_, picture_.width, picture_.height, true);
    } else if (ok && e == height_) {
      layout_.height = std::max(v, 1);
      KeepRatio(&layout_, picture_.width, picture_.height, false);
    } else if (ok) {
      (e == x_ ? layout_.x : layout_.y) = v;
    }
  }
  // A value that is not a length of the unit (or too long) goes back to the one in use.
  LayoutChanged();
}

}  // namespace glanc
