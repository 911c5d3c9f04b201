/*
 * Builds the key and menu texts; the overloads all end in the one that takes a key and its
 * modifiers.
 */
#include "app/key_names.h"

namespace glanc {

std::string KeyText(uint32_t key, uint16_t modifiers) {
  // Without a key, modifiers alone give no text, not "Ctrl+".
  if (key == 0) return {};
  std::string text;
  if (modifiers & kModAlt) text += "Alt+";
  if (modifiers & kModCtrl) text += "Ctrl+";
  if (modifiers & kModShift) text += "Shift+";
  text += KeyName(key);
  return text;
}

std::string KeyText(const CommandEntry& entry) {
  return KeyText(entry.key, entry.modifiers);
}

std::string MenuText(const CommandEntry& entry) {
  std::string text = entry.name;
  if (entry.key) {
    text += '\t';
    text += KeyText(entry);
  }
  return text;
}

}  // namespace glanc
