// Dialog 193 "Color Adjustment": nine sliders with their numbers, the "Original" and
// "Result" previews, Reset.
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/help.h"
#include "process/adjust_session.h"
#include "process/gui/edit_dialog_frame.h"
#include "process/gui/edit_dialogs_gui.h"
#include "process/operation_host.h"

namespace glanc {
namespace {

// The position in this list is the index passed to the session's Range, Value, Label and Move, so
// reordering the names alone would put captions on the wrong sliders.
constexpr const char* kSliderNames[kSliderCount] = {
    "Red",           "Green",           "Blue",           "Brightness", "Contrast", "Gamma",
    "Red threshold", "Green threshold", "Blue threshold",
};

QPixmap PreviewPixmap(const AdjustSession& s, bool result) {
  const std::vector<uint32_t> pixels = s.PreviewPixels(result);
  // The QImage borrows the vector's memory, so pixels must hold kPreviewWidth x kPreviewHeight
  // entries of four bytes, rows packed without padding.
  QImage image(reinterpret_cast<const uchar*>(pixels.data()), kPreviewWidth, kPreviewHeight,
               kPreviewWidth * 4, QImage::Format_RGB32);
  // The copy owns its bytes, so nothing refers to the vector once it is freed on return.
  return QPixmap::fromImage(image.copy());
}

}  // namespace

// Slider moves go into the session as they happen, so Apply and OK need no step that reads the
// controls first.
bool ShowAdjustDialog(AdjustSession& s) {
  EditDialog d(s.dialog.host->owner, "193", "Color Adjustment", kHelpAdjustColor);
  auto* layout = new QVBoxLayout(&d);
  auto* previews = new QGridLayout;
  auto* original = new QLabel(&d);
  original->setObjectName("original");
  auto* result = new QLabel(&d);
  result->setObjectName("result");
  previews->addWidget(new QLabel("Original", &d), 0, 0);
  previews->addWidget(new QLabel("Result", &d), 0, 1);
  previews->addWidget(original, 1, 0);
  previews->addWidget(result, 1, 1);
  layout->addLayout(previews);
  original->setPixmap(PreviewPixmap(s, false));
  result->setPixmap(PreviewPixmap(s, true));

  auto* grid = new QGridLayout;
  QSlider* sliders[kSliderCount];
  QLabel* numbers[kSliderCount];
  for (int i = 0; i < kSliderCount; i++) {
    const AdjustRange r = AdjustSession::Range(i);
    sliders[i] = new QSlider(Qt::Horizontal, &d);
    sliders[i]->setObjectName(QString("slider%1").arg(i));
    // The range comes before the value because QSlider clamps a value to its current range, 0 to
    // 99 by default.
    sliders[i]->setRange(r.minimum, r.maximum);
    sliders[i]->setValue(s.Value(i));
    numbers[i] = new QLabel(QString::fromStdString(s.Label(i)), &d);
    numbers[i]->setObjectName(QString("number%1").arg(i));
    numbers[i]->setMinimumWidth(32);
    grid->addWidget(new QLabel(kSliderNames[i], &d), i, 0);
    grid->addWidget(sliders[i], i, 1);
    grid->addWidget(numbers[i], i, 2);
    // Connected after setValue, so filling in the starting value does not call Move. The index is
    // captured by value because the loop goes on; numbers is a local array captured by reference,
    // which holds because Run blocks until the dialog closes.
    QObject::connect(sliders[i], &QSlider::valueChanged, &d, [&s, i, &numbers, result](int v) {
      s.Move(i, v);
      numbers[i]->setText(QString::fromStdString(s.Label(i)));
      result->setPixmap(PreviewPixmap(s, true));
    });
  }
  layout->addLayout(grid);
  auto* reset = new QPushButton("Reset", &d);
  reset->setObjectName("reset");
  layout->addWidget(reset);
  QObject::connect(reset, &QPushButton::clicked, &d, [&] {
    s.Reset();
    for (int i = 0; i < kSliderCount; i++) {
      // Without the blocker, each changed slider would call Move again and redraw the result
      // preview; it is drawn once after the loop instead.
      QSignalBlocker hold(sliders[i]);
      sliders[i]->setValue(s.Value(i));
      numbers[i]->setText(QString::fromStdString(s.Label(i)));
    }
    result->setPixmap(PreviewPixmap(s, true));
  });
  d.apply = [&] { return s.Apply(); };
  d.undo = [&] { s.Undo(); };
  d.ok = [&] { return s.Ok(); };
  d.cancel = [&] { s.Cancel(); };
  // With false no time label is made, and Show skips the null pointer.
  d.AddButtons(layout, &s.dialog, false);
  return d.Run();
}

}  // namespace glanc
