// One item of a bar or of a popup menu, its builders, and the '&' marks of item texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/geometry.h"

class QWidget;

namespace glanc {

enum MenuItemKind : uint16_t {
  kItemHeading = 0,  // a bar's menu heading, or a command line of a popup menu
  kItemWindow = 1,   // an embedded window (a combo field)
  kItemText = 3,     // a label or status text; a section header in a popup menu
  kItemPicture = 4,  // a picture button
  kItemSeparator = 5,
};

enum MenuItemFlag : uint32_t {
  kItemRight = 0x1,
  kItemHot = 0x2,
  kItemHeld = 0x4,
  kItemDisabled = 0x8,
  kItemPressed = 0x10,
  kItemVisible = 0x20,
};

struct MenuItem {
  uint16_t kind = kItemText;
  uint16_t command = 0;            // for a bar's heading: the kind of popup menu it opens
  uint16_t width = 0, height = 0;  // content size
  int32_t x = 0, y = 0;            // content position in the bar or menu
  IntRect rect;                    // hit testing, highlight and edges
  char accessLetter = 0;           // upper case; 0 for none
  const char* tooltip = nullptr;   // not owned
  uint32_t flags = kItemVisible;
  std::string text;           // kinds 0 and 3: display text, '&' marking the access letter
  std::string keyText;        // kind 0: the key text after the tab
  QWidget* window = nullptr;  // kind 1
  int picture = 0;            // kind 4: the index in the bar's strip
  const void* owner = nullptr;

  bool Has(uint32_t f) const { return (flags & f) != 0; }
  bool Visible() const { return Has(kItemVisible); }
  bool Disabled() const { return Has(kItemDisabled); }
  void Set(uint32_t f, bool on) { flags = on ? (flags | f) : (flags & ~f); }
};

// Text item (kind 3): width as given, 0 when negative.
std::unique_ptr<MenuItem> MakeTextItem(int command, std::string_view text, int width = 0,
                                       bool right = false);
// Heading (kind 0). With keyLetter, that letter (upper-cased) is stored and an '&' is put
// before the first character of the text equal to it ignoring case; without one, the
// letter after the last '&' is taken. A tab ends the display text; what follows is the key
// text.
std::unique_ptr<MenuItem> MakeHeading(int command, std::string_view text, char keyLetter = 0,
                                      int width = 0, bool right = false);
std::unique_ptr<MenuItem> MakePictureButton(int command, int picture, bool right = false);
std::unique_ptr<MenuItem> MakeSeparator(int command = 0, bool right = false);
std::unique_ptr<MenuItem> MakeWindowItem(QWidget* window, int command, int width, int height,
                                         bool right = false);

// "&&" stands for a literal '&'; any other '&' marks the next character.
struct MarkedText {
  std::string display;
  int underline = -1;  // index in display of the marked character, -1 for none
};
MarkedText StripMarks(std::string_view text);
// Upper-cased character after the last marking '&'; 0 when there is none.
char MarkedLetter(std::string_view text);
// The text as drawn: a heading's without its marks, any other as it stands.
std::string ShownText(const MenuItem& item);
// Doubles every '&' so that a text from outside (a folder name, a plug-in's operation
// name) shows as it is and marks nothing.
std::string EscapeAmpersands(std::string_view text);

}  // namespace glanc

namespace glanc {

// Measures a display text on one line in the font of the bar or menu.
struct TextMetrics {
  virtual ~TextMetrics() = default;
  virtual IntSize Measure(std::string_view display) const = 0;
};

}  // namespace glanc
