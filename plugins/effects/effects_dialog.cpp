/*
 * Builds a modal dialog from the caller's array, one spin box per entry, and writes the choices
 * back through the entries' pointers only after OK. The function has C linkage so that it can be
 * found by its plain name, and its signature must stay that of AskValuesFn.
 */
#include "effects_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QWidget>
#include <vector>

// glanc_effects_ui.so: the effects' setup dialog, opened by the plug-in when the program
// first asks for a dialog.
extern "C" __attribute__((visibility("default"))) bool glanc_effects_ask_values(
    void* owner, const char* title, glanc_effects::DialogValue* values, int count) {
  using glanc_effects::DialogValue;
  // Widgets need a QApplication; without one the call counts as confirmed and the values stay.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  QDialog dialog(static_cast<QWidget*>(owner));
  dialog.setWindowTitle(title);
  auto* form = new QFormLayout(&dialog);
  std::vector<QSpinBox*> boxes;
  for (int i = 0; i < count; i++) {
    auto* box = new QSpinBox(&dialog);
    // The range goes first: a new QSpinBox stops at 99 and would cut a start value of 128.
    box->setRange(values[i].min, values[i].max);
    box->setValue(*values[i].value);
    box->setObjectName(QString("value%1").arg(i + 1));
    form->addRow(values[i].label, box);
    boxes.push_back(box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  for (int i = 0; i < count; i++) *values[i].value = boxes[size_t(i)]->value();
  return true;
}
