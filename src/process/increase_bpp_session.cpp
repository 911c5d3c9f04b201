/*
 * Decides which depths may be picked and which is preselected, then stores the pick as text; Open
 * comes first, since Close writes through the dialog's host.
 */
#include "process/increase_bpp_session.h"

#include "base/text.h"
#include "process/depth_change.h"
#include "process/operation_host.h"

namespace glanc {

const char* const IncreaseBppSession::kNames[3] = {"16 colors", "256 colors",
                                                   "16.7 million colors"};

void IncreaseBppSession::Open(OperationHost* host, const Image* picture) {
  dialog.Start(host);
  int32_t depth = 24;
  if (dialog.batch || !picture || !picture->dib) {
    for (bool& e : enabled) e = true;
    depth = ParamValue(HostParams(host), 0, kIncreaseBppOperation.params[0]).value_or(24);
  } else {
    // Equal depths are out as well: an 8-bit picture leaves only 24 enabled.
    for (int i = 0; i < 3; i++) enabled[i] = kDepths[i] > picture->bpp;
    depth = NextDepthAbove(picture->bpp);
  }
  choice = depth <= 4 ? 0 : depth <= 8 ? 1 : 2;
}

void IncreaseBppSession::Close() {
  SetHostString(dialog.host, 0, IntText(Depth()));
}

}  // namespace glanc
