/*
 * Builds the slide show options dialog from a set of values, runs it modally and writes the
 * choices back. The widgets are filled from values first, then exec() blocks, and the same widgets
 * are read once it returns with acceptance. The dialog lives on the stack and owns its widgets, so
 * all reading has to happen before the function returns. Storing the values and starting the show
 * are left to the caller, who learns from the result which button was used.
 */
#include "view/gui/slide_show_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/help.h"
#include "ui/help_viewer.h"

namespace glanc {
namespace {

// The "Sort Order" choices and the sort word of each.
struct OrderChoice {
  const char* text;
  uint32_t order;
};
// The combo box is filled in this order and its index is used to look up the sort word again, so
// rows may move freely as long as text and word stay together.
constexpr OrderChoice kOrders[] = {
    {"Use Current", 0},
    {"By File Name", kShowByName},
    {"By Extension", kShowByExtension},
    {"By File Time", kShowByTime},
    {"By File Size", kShowBySize},
    {"Random", kShowRandom},
};

// The position in this table is the effect number held in the values: "Vertical Up" is 1 and
// "Random" is 8. Reordering it would change what a stored number means.
constexpr const char* kEffects[kEffectCount] = {
    "None",    "Vertical Up", "Vertical Down", "Horizontal Right", "Horizontal Left",
    "Zoom In", "Zoom Out",    "Blend",         "Random",
};

}  // namespace

SlideShowDialogResult RunSlideShowDialog(QWidget* parent, SlideShowDialogValues* values,
                                         bool offerStart) {
  QDialog d(parent);
  d.setObjectName("189");
  d.setWindowTitle("Slide Show Options");
  auto* layout = new QVBoxLayout(&d);

  auto* orderBox = new QGroupBox("Sort Order", &d);
  auto* orderLayout = new QHBoxLayout(orderBox);
  auto* order = new QComboBox(orderBox);
  order->setObjectName("order");
  for (const OrderChoice& c : kOrders) {
    order->addItem(c.text);
    // The item just added is the last one, so count() - 1 is its index. An order word that matches
    // no row leaves the combo box on its first item, "Use Current".
    if (c.order == values->order) order->setCurrentIndex(order->count() - 1);
  }
  // Radio buttons with the same parent exclude each other, so sharing orderBox is what makes these
  // two a pair.
  auto* ascending = new QRadioButton("Ascending", orderBox);
  auto* descending = new QRadioButton("Descending", orderBox);
  descending->setObjectName("descending");
  (values->descending ? descending : ascending)->setChecked(true);
  orderLayout->addWidget(order);
  orderLayout->addWidget(ascending);
  orderLayout->addWidget(descending);
  layout->addWidget(orderBox);

  auto check = [&d, layout](const char* text, bool on) {
    auto* box = new QCheckBox(text, &d);
    box->setChecked(on);
    layout->addWidget(box);
    return box;
  };
  QCheckBox* fromFirst = check("Start from first page", values->fromFirst);
  QCheckBox* returnBack = check("Return to current page when finished", values->returnToCurrent);
  QCheckBox* loop = check("Loop", values->loop);
  QCheckBox* fullScreen = check("Full Screen", values->fullScreen);

  auto* fitBox = new QGroupBox("Fit", &d);
  auto* fitLayout = new QHBoxLayout(fitBox);
  auto* keepFit = new QCheckBox("Don't Change", fitBox);
  auto* fitWidth = new QCheckBox("Fit Width", fitBox);
  auto* fitHeight = new QCheckBox("Fit Height", fitBox);
  keepFit->setChecked(values->keepFit);
  fitWidth->setChecked(values->fitWidth);
  fitHeight->setChecked(values->fitHeight);
  fitLayout->addWidget(keepFit);
  fitLayout->addWidget(fitWidth);
  fitLayout->addWidget(fitHeight);
  // The two fit boxes are greyed out but keep their ticks, and those ticks are still read back
  // when "Don't Change" is on.
  auto follow = [=] {
    fitWidth->setEnabled(!keepFit->isChecked());
    fitHeight->setEnabled(!keepFit->isChecked());
  };
  // Called once by hand, because the connection below is made after the box got its first state
  // and reports later changes alone.
  follow();
  QObject::connect(keepFit, &QCheckBox::toggled, &d, follow);
  layout->addWidget(fitBox);

  auto* form = new QFormLayout;
  // A line of its own rather than a spin box: a number outside 1..60 may be typed, and then
  // the delay stored before stays.
  auto* delay = new QLineEdit(QString::number(values->delaySeconds), &d);
  delay->setObjectName("delay");
  delay->setMaxLength(4);
  form->addRow("Delay Time (s)", delay);
  auto* effect = new QComboBox(&d);
  effect->setObjectName("effect");
  for (const char* e : kEffects) effect->addItem(e);
  effect->setCurrentIndex(values->effect);
  form->addRow("Effect", effect);
  form->addRow("", new QLabel("(only works with 16 bits color / above)", &d));
  auto* speed = new QSlider(Qt::Horizontal, &d);
  speed->setObjectName("speed");
  // The range goes first: a new slider runs from 0 to 99 and setValue clamps to the range in
  // force.
  speed->setRange(kMinShowSpeed, kMaxShowSpeed);
  speed->setValue(values->speed);
  form->addRow("Speed", speed);
  layout->addLayout(form);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QPushButton* start = buttons->addButton("Start", QDialogButtonBox::AcceptRole);
  start->setObjectName("start");
  QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
  help->setObjectName("help");
  ConnectHelp(&d, help, kHelpSlideShow);
  start->setVisible(offerStart);  // after the last button: adding one shows them all
  bool started = false;
  // The same click also accepts the dialog through the button box. The order of the two does not
  // matter, as both are done before exec() returns and started is read.
  QObject::connect(start, &QPushButton::clicked, &d, [&] { started = true; });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  layout->addWidget(buttons);

  // Cancelling leaves before the first write, so values still holds what the caller passed in.
  if (d.exec() != QDialog::Accepted) return SlideShowDialogResult::kCancel;
  values->order = kOrders[order->currentIndex()].order;
  values->descending = descending->isChecked();
  values->fromFirst = fromFirst->isChecked();
  values->returnToCurrent = returnBack->isChecked();
  values->loop = loop->isChecked();
  values->fullScreen = fullScreen->isChecked();
  values->keepFit = keepFit->isChecked();
  values->fitWidth = fitWidth->isChecked();
  values->fitHeight = fitHeight->isChecked();
  bool number = false;
  // " 12 " gives 12, "75" is passed on as 75, and "abc" or an empty line gives 0, which lies
  // outside 1..60 like any other number to be refused. Four characters at most cannot overflow an
  // int.
  const int typed = delay->text().trimmed().toInt(&number);
  values->delaySeconds = number ? typed : 0;  // not a number: the stored delay stays
  values->effect = effect->currentIndex();
  values->speed = speed->value();
  return started ? SlideShowDialogResult::kStart : SlideShowDialogResult::kOk;
}

}  // namespace glanc
