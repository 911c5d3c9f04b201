// The effects' setup dialog: one spin box per value, OK and Cancel, over the window the host
// names. It lives in ui/glanc_effects_ui.so; without that library or without a window system
// (the command line) the values stand as they are.
#pragma once

namespace glanc_effects {

struct DialogValue {
  const char* label;
  int min;
  int max;
  int* value;  // the start value in, the chosen one out
};

// True when the user confirmed (or nobody can be asked).
bool AskValues(void* owner, const char* title, DialogValue* values, int count);
// The dialog library's function.
using AskValuesFn = bool (*)(void* owner, const char* title, DialogValue* values, int count);

}  // namespace glanc_effects
