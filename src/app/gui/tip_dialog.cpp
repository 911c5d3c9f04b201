/*
 * Shows one tip at a time and keeps the caller's Options up to date while it does.
 * ShowTipsAtStartup decides whether to open the dialog and hands it the loaded tips; the
 * constructor and the "Next tip" button both go through NextTip, and done stores the checkbox. The
 * dialog holds Options by reference, so the object must outlive it.
 */
#include "app/gui/tip_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tips.h"

namespace glanc {

TipDialog::TipDialog(QWidget* parent, std::vector<std::string> tips, Options& options)
    : QDialog(parent), tips_(std::move(tips)), options_(options) {
  setWindowTitle("Tip of the day");
  auto* heading = new QLabel("<b>Did you know...</b>", this);
  text_ = new QLabel(this);
  text_->setObjectName("tipText");
  text_->setWordWrap(true);
  text_->setMinimumSize(360, 90);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plain text makes a tip containing "<" or "&" appear literally instead of being read as markup.
  text_->setTextFormat(Qt::PlainText);
  showAtStartup_ = new QCheckBox("Show tips at startup", this);
  showAtStartup_->setChecked((options.generalFlags & kOptShowTipsAtStartup) != 0);
  auto* next = new QPushButton("Next tip", this);
  auto* close = new QPushButton("Close", this);
  close->setDefault(true);
  connect(next, &QPushButton::clicked, this, &TipDialog::NextTip);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(showAtStartup_);
  buttons->addStretch(1);
  buttons->addWidget(next);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);
  // Fills the first text, so it must come after text_ is created.
  NextTip();
}

void TipDialog::NextTip() {
  auto tip = TakeNextTip(tips_, options_.nextTip);
  text_->setText(QString::fromStdString(tip.value_or("")));
}

// Close, Esc and the window's close button all end here, so the checkbox is stored however the
// dialog is left.
void TipDialog::done(int result) {
  uint32_t& flags = options_.generalFlags;
  flags = showAtStartup_->isChecked() ? (flags | kOptShowTipsAtStartup)
                                      : (flags & ~kOptShowTipsAtStartup);
  QDialog::done(result);
}

void ShowTipsAtStartup(QWidget* owner, Options& options) {
  if (!(options.generalFlags & kOptShowTipsAtStartup)) return;
  std::vector<std::string> tips = OpenTips(TipsFilePath());
  if (tips.empty()) return;
  auto* dialog = new TipDialog(owner, std::move(tips), options);
  // show returns at once and nobody keeps the pointer, so the dialog has to delete itself.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

}  // namespace glanc
