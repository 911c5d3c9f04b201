// The private window messages of the toolkit, carried as Qt events: WM_COMMAND from bars,
// menus and combo fields, the combo field's Enter, and a bar's request for its popup menu.
#pragma once

#include <QEvent>
#include <QPointer>

namespace glanc {

inline constexpr int kMsgCommand = 0x0111;   // id = command, code = notification
inline constexpr int kMsgComboEnter = 1126;  // UM_COMBO_ENTER: id = the field's number
inline constexpr int kMsgBuildMenu = 1128;   // UM_BUILD_MENU: id = the heading's menu kind
inline constexpr int kNotifyRowChosen = 9;   // code of a combo field's accepted row

class UiMessage : public QEvent {
 public:
  UiMessage(int message, int id, int code = 0, QObject* from = nullptr);
  static QEvent::Type Type();

  int message;
  int id;
  int code;
  QPointer<QObject> from;  // the sending control (lParam)
};

// Delivered at once, as SendMessage does.
void SendUiMessage(QObject* to, int message, int id, int code = 0, QObject* from = nullptr);
// Queued: delivered after the current event, as PostMessage does.
void PostUiMessage(QObject* to, int message, int id, int code = 0, QObject* from = nullptr);

}  // namespace glanc
