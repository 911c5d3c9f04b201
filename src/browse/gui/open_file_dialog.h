// The open dialog (command "Open file"): Qt's file dialog with the request's title, initial
// folder and file, and its filter pairs matched without letter case.
#pragma once

#include <QStringList>
#include <cstdint>

#include <optional>
#include <string>

#include "browse/open_dialog.h"

class QWidget;

namespace glanc {

// The name filters as Qt's dialog takes them: "Picture files (*.[bB][mM][pP] ...)".
QStringList OpenDialogNameFilters(const OpenDialogRequest& request);

// Runs the dialog; the chosen path, or none when cancelled. *filterIndex receives the filter
// chosen (1-based) either way.
std::optional<std::string> RunOpenFileDialog(QWidget* parent, const OpenDialogRequest& request,
                                             int32_t* filterIndex);

}  // namespace glanc
