// The owner-drawn bars (menu bar, toolbar, secondary toolbar) and the one popup menu they
// share. The logic lives in BarModel and PopupModel; these widgets paint them and feed them
// the mouse, the keys and the timers.
#pragma once

#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <string_view>

#include "ui/bar_model.h"
#include "ui/toolbar_images.h"
#include "ui/window_classes.h"

namespace glanc {

class Toolbar;

// Text measured in a Qt font.
struct QtTextMetrics : TextMetrics {
  QFont font;
  IntSize Measure(std::string_view display) const override;
};

// The shared popup menu's window: created at its first use, then only shown and hidden.
class PopupMenuWindow : public ToolkitWindow {
 public:
  explicit PopupMenuWindow(QWidget* owner);
  void Present(const PopupModel& menu, Toolbar* bar);
  void Dismiss();
  Toolbar* bar() const { return bar_; }
  const QImage& headerImage() const { return header_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const PopupModel* menu_ = nullptr;
  QPointer<Toolbar> bar_;
  QImage header_;
};

// The popup menu every bar shares, and its window (null before the first menu).
PopupModel& SharedPopupModel();
PopupMenuWindow* SharedPopupWindow();
// Frees the toolkit's shared windows (the popup menu and the tooltip); the main window
// calls this at exit, before the application object goes.
void ReleaseToolkitWindows();

// A horizontal gradient in steps of width / 128 pixels (at least one).
QImage MakeHeaderGradient(int width, int height, QColor left, QColor right);
// The key code (base/key_code.h) a Qt key gives the bars and fields; 0 for keys they do not
// use.
uint32_t ToolkitKey(int qtKey);

class Toolbar : public ToolkitWindow, private BarPort {
  Q_OBJECT

 public:
  // menuColours: the menu bar's colours instead of the button face's.
  Toolbar(QWidget* parent, int id, bool menuColours = false);
  ~Toolbar() override;

  int id() const { return id_; }
  BarModel& model() { return model_; }
  const BarModel& model() const { return model_; }
  bool menuMode() const { return model_.menuMode; }

  void AddItem(std::unique_ptr<MenuItem> item, int beforeCommand = 0);
  // An embedded window (a combo field) becomes a child of the bar, at its current size.
  MenuItem* AddWindow(QWidget* window, int command, bool right = false, int beforeCommand = 0);
  std::unique_ptr<MenuItem> RemoveItem(int command);
  MenuItem* FindItem(int command) const;
  void SetEnabled(MenuItem& item, bool on);
  void SetPressed(int command, bool on);
  void SetVisible(MenuItem& item, bool on);  // lay the bar out afterwards
  void SetItemText(int command, std::string_view text);
  void LayoutBar(bool redraw = true);
  // The strip is shared by the bars and is not owned.
  void SetPictures(const ToolbarImages* images);
  void SetTexture(int kind);
  int textureKind() const { return textureKind_; }
  void SetMinRowHeight(int height);
  void SetBarFont(const QFont& font);
  // Who receives the bar's commands and menu requests; the parent widget by default.
  void SetMessageTarget(QObject* target) { messageTarget_ = target; }
  QObject* messageTarget() const;

  void ShowMenu(QObject* target, int command, PtrList<MenuItem> items);
  void ShowMenu(QObject* target, int command, PtrList<MenuItem>* borrowed);
  void CloseMenu(bool restoreFocus);
  bool HandleAccessKey(uint32_t key, bool altDown);

  // The popup window forwards the mouse here (menu coordinates).
  void MenuMouseMove(QPoint p);
  void MenuRelease(QPoint p);

 signals:
  void heightChanged(int height);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // The bar's answer to a key: its access keys, then its own or its menu's keys. True when
  // taken.
  bool TakeKey(const QKeyEvent& e);
  void keyPressEvent(QKeyEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // BarPort
  void RedrawBar() override;
  void RedrawItem(const MenuItem& item) override;
  void SendCommand(int command) override;
  void RequestMenu(int headingCommand) override;
  void PostCommand(void* target, int command) override;
  void SetCapture(bool on) override;
  void SetHoverTimer(bool on) override;
  void ShowTip(const MenuItem& item) override;
  IntPoint ToScreen(IntPoint barPoint) override;
  IntPoint CursorPos() override;
  IntRect WorkArea(IntPoint screenPoint) override;
  void RememberFocus() override;
  void TakeFocus() override;
  void RestoreFocus() override;
  void ShowPopup(const PopupModel& menu) override;
  void RedrawPopup() override;
  void HidePopup() override;

  bool OverPopup(QPoint global, QPoint* local) const;
  void PaintItem(QPainter& p, const MenuItem& item);
  void MoveWindows();

  int id_;
  bool menuColours_;
  BarModel model_;
  QtTextMetrics metrics_;
  QtTextMetrics menuMetrics_;
  const ToolbarImages* images_ = nullptr;
  int textureKind_ = 0;
  QPixmap tile_;
  QPointer<QObject> messageTarget_;
  QPointer<QWidget> focusBefore_;
  QBasicTimer hoverTimer_;
  bool filtering_ = false;
  QMetaObject::Connection stateConnection_;
};

}  // namespace glanc
