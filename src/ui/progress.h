// The progress bar (a textured filled part, a text in the middle) and the progress window
// (a bar, a line of text and a row of buttons of which only the first press counts).
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

#include "ui/progress_layout.h"
#include "ui/window_classes.h"

class QLabel;
class QPushButton;

namespace glanc {

// Workers may call SetProgress and SetText from their threads: the bar stores the values
// and asks the main thread to repaint it.
class ProgressBar : public ToolkitWindow {
 public:
  ProgressBar(QWidget* parent, int id, int x, int y, int width, int height);
  int id() const { return id_; }

  void ShowBar(bool on);
  void SetProgress(long long position);
  void SetMaximum(long long maximum);
  void SetText(const QString& text);
  // The bar's colour; red unless the owner changes it before showing the bar.
  void SetBarColor(QColor color);

  long long position() const { return position_; }
  long long maximum() const { return maximum_; }
  QString text() const;
  QColor barColor() const { return color_; }
  QColor emptyColor() const;
  IntRect filledRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RequestRepaint();

  int id_;
  QColor color_{255, 0, 0};
  std::atomic<long long> position_{0};
  std::atomic<long long> maximum_{0};
  mutable std::mutex textLock_;
  QString text_;
  QPixmap tile_;
};

class ProgressWindow;
// Runs when button n (counted from 1) is pressed.
using ProgressHandler = void (*)(ProgressWindow* window, int button);
// Closes the window when button 1 reads "Close".
void DefaultProgressHandler(ProgressWindow* window, int button);

inline constexpr int kDefaultPosition = static_cast<int>(0x80000000u);

class ProgressWindow : public QWidget {
 public:
  // An x or y of kDefaultPosition centres the window on its owner in that direction.
  ProgressWindow(QWidget* owner, const QString& text, int x, int y, int width, int height,
                 ProgressHandler handler = DefaultProgressHandler);
  ~ProgressWindow() override;

  // Button id 9009 + its index, 25 pixels high.
  QPushButton* AddButton(const QString& text, int width);
  void ShowWindow(bool on);
  void SetProgressText(const QString& text);
  QString progressText() const;
  void SetButtonText(int n, const QString& text);
  QString ButtonText(int n) const;
  QPushButton* button(int n) const;
  int buttonCount() const { return static_cast<int>(buttons_.size()); }
  int pressedButton() const { return pressed_; }
  ProgressBar* bar() const { return bar_; }
  // Closes the window once the current event is done; the window deletes itself.
  void CloseWindow();

 private:
  void ButtonPressed(int index);

  ProgressBar* bar_;
  QLabel* label_;
  std::vector<QPushButton*> buttons_;
  int pressed_ = 0;  // 0 none, else 1-based
  ProgressHandler handler_;
};

}  // namespace glanc
