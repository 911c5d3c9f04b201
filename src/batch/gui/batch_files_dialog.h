// Dialog 201 of "Batch convert": the pictures to convert (chosen from the current level, in
// processing order), the output type with its option page, the naming and the output
// folder. Next step checks the choice and keeps it in the settings.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "image/plugins/glanc_plugin.h"
#include "settings/options.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;

namespace glanc {

struct BatchChoice {
  std::vector<int32_t> rows;  // picture rows of the level, in processing order
  int encoder = -1;
  std::string pattern;  // empty: the original names
  bool overwrite = false;
  std::string folder;
  EncoderStrings settings;
};

class BatchFilesDialog final : public QDialog {
  Q_OBJECT

 public:
  // names are the level's pictures; inputs those already chosen (by row); inputFolder is
  // the folder the pictures come from, which the output must not be.
  BatchFilesDialog(QWidget* parent, Options& options, const std::vector<std::string>& names,
                   const std::vector<int32_t>& inputs, std::string inputFolder);
  ~BatchFilesDialog() override;

  const BatchChoice& choice() const { return choice_; }

 private:
  void Refill();
  void AddAll();
  void AddSelection();
  void RemoveAll();
  void RemoveSelection();
  void Move(int direction);
  void ShowType(int index);
  void NextStep();

  Options& options_;
  const std::vector<std::string>& names_;
  std::vector<int32_t> available_;
  std::vector<int32_t> inputs_;
  std::string inputFolder_;
  QListWidget* availableList_;
  QListWidget* inputList_;
  QComboBox* type_;
  QRadioButton* original_;
  QRadioButton* usePattern_;
  QLineEdit* pattern_;
  QCheckBox* overwrite_;
  QLineEdit* folder_;
  QWidget* pageArea_;
  QWidget* shownPage_ = nullptr;
  char block_[kSettingCount][kSettingSize] = {};
  BatchChoice choice_;
};

}  // namespace glanc
