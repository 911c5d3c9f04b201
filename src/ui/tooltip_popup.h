// The one tooltip popup: a small framed window with word-wrapped text that hides after
// four seconds, when the mouse leaves the thing it describes, or at any click.
#pragma once

#include <QBasicTimer>
#include <QRect>
#include <QString>

#include "ui/geometry.h"
#include "ui/window_classes.h"

namespace glanc {

inline constexpr int kTipWrapWidth = 250;
inline constexpr int kTipHideMs = 4000;
inline constexpr int kTipHideTimerId = 100;

// Where the tip goes for a text box of the size: right of and below the point, or left of
// it near the screen's right edge and above it near the bottom. The result includes the
// 5-pixel margins.
IntRect PlaceTip(IntPoint point, IntSize text, IntRect screen);

class TooltipPopup : public ToolkitWindow {
 public:
  // The shared tip, made at first use.
  static TooltipPopup* Instance();
  static void Release();

  // rect is in window's coordinates, point on the screen.
  void ShowTip(const QRect& rect, const QPoint& point, QWidget* window, const QString& text);
  void HideTip();
  const QString& text() const { return text_; }
  QRect describedRect() const { return described_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TooltipPopup();

  QString text_;
  QRect described_;  // screen coordinates
  QBasicTimer hideTimer_;
  bool relaying_ = false;
};

}  // namespace glanc
