// The combo field of the toolbars: a field showing the selected row with a drop button,
// an optional edit box for typing, and a drop-down list of rows that the owner supplies.
// A chosen row sends the parent WM_COMMAND with code 9; Enter in the edit box sends 1126.
#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <string>

#include "ui/combo_model.h"
#include "ui/window_classes.h"

class QPixmap;
class QScrollBar;

namespace glanc {

// Fills a row's text and, optionally, its icon (left null for none).
using ComboRowSource = void (*)(void* data, int row, std::string* text, const QPixmap** icon);

class ComboField;

class ComboListWindow : public ToolkitWindow {
 public:
  explicit ComboListWindow(ComboField* field, QWidget* owner);
  QScrollBar* scrollBar() const { return bar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class ComboField;
  ComboField* field_;
  QScrollBar* bar_;
};

class ComboField : public ToolkitWindow {
 public:
  ComboField(ComboRowSource source, void* data, bool editable, QWidget* parent, int id, int x,
             int y, int width, int listHeightLimit);
  ~ComboField() override;

  int id() const { return id_; }
  const ComboModel& model() const { return model_; }

  void SetRowCount(int count);  // also clears the text
  void SetFieldText(const QString& text);
  void SelectFieldRow(int row);
  void FocusField();
  void SetIconWidth(int width);

  QString shownText() const;
  int selectedRow() const { return model_.selected; }
  std::string RowText(int row) const;
  const QPixmap* RowIcon(int row) const;

  void OpenList();
  void CloseList();
  bool listOpen() const { return open_; }
  ComboListWindow* listWindow() const { return list_; }
  QLineEdit* editBox() const { return edit_; }
  bool buttonDown() const { return buttonDown_; }
  int buttonLeft() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class ComboListWindow;
  class EditKeys;
  bool EditEvent(QEvent* event);
  void ChooseRow(int row);
  void OpenEditBox();
  void CloseEditBox(bool takeText);
  void ListKey(uint32_t key, const QString& text, bool* consumed);
  void ShowCurrent();
  void FitListWidth();
  int WidestVisibleRow() const;
  int RowAt(QPoint global) const;

  ComboRowSource source_;
  void* data_;
  bool editable_;
  int id_;
  ComboModel model_;
  QString text_;  // the field's own text, shown when no row is selected
  ComboListWindow* list_;
  QPointer<QLineEdit> edit_;
  QObject* editFilter_ = nullptr;
  QBasicTimer scrollTimer_;
  bool open_ = false;
  bool buttonDown_ = false;
  bool mouseInList_ = false;
  QMetaObject::Connection stateConnection_;
};

}  // namespace glanc
