// The GUI's side of the archive workspace: the workspace's hooks in the picture list, the
// password dialog, the extraction window and the "Extract archive file" command, which
// asks for the destination with the folder chooser.
#pragma once

class QWidget;

namespace glanc {

// Called once on the main thread when the main window exists.
void InstallArchiveGui(QWidget* mainWindow);

}  // namespace glanc
