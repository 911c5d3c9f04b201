// The tip dialog: one tip of glanc.tip at a time, "Next tip", and "Show tips at startup".
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "settings/options.h"

class QCheckBox;
class QLabel;

namespace glanc {

class TipDialog : public QDialog {
 public:
  // Shows the tip nextTip names (and moves nextTip on), as every later "Next tip" does.
  TipDialog(QWidget* parent, std::vector<std::string> tips, Options& options);

  void NextTip();
  QLabel* text() const { return text_; }
  QCheckBox* showAtStartup() const { return showAtStartup_; }

  void done(int result) override;

 private:
  std::vector<std::string> tips_;
  Options& options_;
  QLabel* text_ = nullptr;
  QCheckBox* showAtStartup_ = nullptr;
};

// At start-up with "Show tips at startup" on and tips to show: the dialog, not modal.
void ShowTipsAtStartup(QWidget* owner, Options& options);

}  // namespace glanc
