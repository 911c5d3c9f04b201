// The plug-ins this build ships, loaded into the test program as the viewer loads them.
#pragma once

#include <string>

#include "app/plugin_start.h"

namespace glanc {

inline void StartShippedPlugins() {
  StartCodecsAndPlugins(true, {std::string(GLANC_BINARY_DIR) + "/plugins"});
}

}  // namespace glanc
