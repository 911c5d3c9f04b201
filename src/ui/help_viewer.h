// Showing a help page from a dialog: its "Help" button and F1.
#pragma once

#include <string>
#include <string_view>

class QAbstractButton;
class QWidget;

namespace glanc {

class Port;

// Starts the desktop's browser on the page of topic ("" the index) without waiting for it;
// false, with the message shown (caption "Error"), when the page or the browser is missing.
bool ShowHelp(Port& port, std::string_view topic);

// F1 anywhere in dialog, and button when given, show topic through the port in use.
void ConnectHelp(QWidget* dialog, QAbstractButton* button, std::string topic);

}  // namespace glanc
