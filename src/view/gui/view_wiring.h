// Connects the picture view to the rest of the program: the navigation's view hooks, the
// view's command owner, the scrolling keys, the main frame's idle step, the edit surface
// (with the clipboard) and the edit commands, and the stop of the view's loading whenever
// the folder loader takes the picture list.
#pragma once

namespace glanc {

class PictureView;

// view may be null: the hooks are then cleared again.
void InstallPictureView(PictureView* view);

}  // namespace glanc
