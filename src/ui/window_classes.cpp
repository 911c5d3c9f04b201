/*
 * Sets up the toolkit's plain base windows and its popups: the class given to the constructor
 * fixes the object name and the background once, and is kept so that double clicks can be sorted
 * by it later.
 */
#include "ui/window_classes.h"

#include <QMouseEvent>

namespace glanc {

const char* WindowClassName(WindowClass c) {
  switch (c) {
    case WindowClass::kParentDblDc:
      return "PARENTDBLDC113";
    case WindowClass::kParentDc:
      return "PARENTDC113";
    case WindowClass::kDblClk:
      return "DBLCLK113";
    case WindowClass::kStandardDc:
      return "STANDARDDC113";
  }
  return "";
}

ToolkitWindow::ToolkitWindow(WindowClass c, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), class_(c) {
  setObjectName(WindowClassName(c));
  setCursor(Qt::ArrowCursor);
  if (c == WindowClass::kDblClk || c == WindowClass::kStandardDc) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    setAutoFillBackground(true);
  } else {
    // The owner paints every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
}

void ToolkitWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (class_ == WindowClass::kParentDblDc || class_ == WindowClass::kDblClk) {
    QWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The call is virtual, so a derived bar or control gets the second click in its own press
  // handler.
  mousePressEvent(event);
}

Qt::WindowFlags PopupWindowFlags() {
  return Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
         Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
}

// Call this before the widget is shown: setWindowFlags hides a visible widget, which then needs
// another show().
void PreparePopupWindow(QWidget* w) {
  w->setWindowFlags(PopupWindowFlags());
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setFocusPolicy(Qt::NoFocus);
}

}  // namespace glanc
