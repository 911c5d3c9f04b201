// Named temporary files that an interrupted program must not leave behind: while a file is
// known here, SIGINT, SIGTERM and SIGHUP remove it before the program ends.
#pragma once

#include <string_view>

namespace glanc {

// Remembers path (absolute, or relative to a folder that stays the working one); the result
// is the slot to hand to ForgetTemporaryName, or -1 when every slot is taken or the path is
// too long (the file is then only removed by its writer).
int KeepTemporaryName(std::string_view path);
// The file has been removed or given its final name; slot -1 is ignored.
void ForgetTemporaryName(int slot);

// Installs the handlers of SIGINT, SIGTERM and SIGHUP that remove the remembered files and
// then end the program as the signal would have (through the handler that was there
// before, when there was one). Once per program, before any worker starts.
void RemoveTemporariesOnSignals();

}  // namespace glanc
