// The keyboard of modal dialogs on a desktop without a window manager: nobody else gives a
// new dialog the input focus, and when it closes the focus falls back to the root window, so
// keys typed afterwards reach the program only while the pointer happens to be over it.
#pragma once

#include <QObject>

namespace glanc {

// While it lives, every modal dialog that shows takes the keyboard, and the window it was
// opened from takes it back when the dialog hides. With a window manager it does nothing:
// the manager does both.
class DialogFocus final : public QObject {
 public:
  DialogFocus();
  ~DialogFocus() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace glanc
