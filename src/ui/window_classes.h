// The toolkit's four window classes without behaviour of their own: bases of the bars,
// menus, docking frames and controls. They differ in whether a quick second click counts
// as a double click and in whether the window fills its own grey background.
#pragma once

#include <QWidget>

namespace glanc {

enum class WindowClass {
  kParentDblDc,  // "PARENTDBLDC113": double clicks, no background
  kParentDc,     // "PARENTDC113": no background
  kDblClk,       // "DBLCLK113": double clicks, grey background
  kStandardDc,   // "STANDARDDC113": grey background
};

const char* WindowClassName(WindowClass c);

class ToolkitWindow : public QWidget {
 public:
  explicit ToolkitWindow(WindowClass c, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  WindowClass windowClass() const { return class_; }

 protected:
  // A class without double clicks sees the second click as another press.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  WindowClass class_;
};

// Window flags of the toolkit's popups (menus, lists, tips, outlines): on top, placed
// exactly, never taking the focus from the window they belong to.
Qt::WindowFlags PopupWindowFlags();
void PreparePopupWindow(QWidget* w);

}  // namespace glanc
