/*
 * Builds the items that bars and popup menus hold and handles the '&' marks in their texts. Each
 * builder hands the caller a new item, and a heading starts out as a text item before its text is
 * split into display and key parts. The mark functions share one reading of '&', where a pair is a
 * literal and a single one marks the next character, so a text passed through EscapeAmpersands
 * comes back unchanged from StripMarks.
 */
#include "ui/menu_item.h"

#include <algorithm>

#include "base/text.h"

namespace glanc {

namespace {

// Clamps before narrowing, because a plain cast would turn -1 into 65535.
uint16_t ClampWidth(int w) {
  return static_cast<uint16_t>(std::clamp(w, 0, 0xFFFF));
}

// Splits "display\tkeys" at the first tab.
void SplitAtTab(MenuItem& item, std::string_view text) {
  // Without a tab, find gives npos, so the whole text becomes the display text and keyText is left
  // as it was. Later tabs stay in the key text.
  size_t tab = text.find('\t');
  item.text = std::string(text.substr(0, tab));
  if (tab != text.npos) item.keyText = std::string(text.substr(tab + 1));
}

}  // namespace

MarkedText StripMarks(std::string_view text) {
  MarkedText out;
  out.display.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '&') {
      out.display += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;  // a lone '&' at the end marks nothing
    if (text[i + 1] == '&') {
      out.display += '&';
      i++;
      continue;
    }
    // Taken before the marked character is appended, so the size is that character's index:
    // "E&xit" gives "Exit" and 1.
    if (out.underline < 0) out.underline = static_cast<int>(out.display.size());
  }
  return out;
}

char MarkedLetter(std::string_view text) {
  char letter = 0;
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      // Steps over the second '&' of a pair, which would otherwise be read as marking what
      // follows.
      i++;
      continue;
    }
    letter = AsciiUpper(text[i + 1]);
  }
  return letter;
}

std::string ShownText(const MenuItem& item) {
  return item.kind == kItemHeading ? StripMarks(item.text).display : item.text;
}

std::string EscapeAmpersands(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

std::unique_ptr<MenuItem> MakeTextItem(int command, std::string_view text, int width, bool right) {
  auto item = std::make_unique<MenuItem>();
  item->kind = kItemText;
  item->command = static_cast<uint16_t>(command);
  item->width = ClampWidth(width);
  item->text = std::string(text);
  if (right) item->flags |= kItemRight;
  return item;
}

std::unique_ptr<MenuItem> MakeHeading(int command, std::string_view text, char keyLetter, int width,
                                      bool right) {
  auto item = MakeTextItem(command, "", width, right);
  item->kind = kItemHeading;
  SplitAtTab(*item, text);
  if (keyLetter) {
    item->accessLetter = AsciiUpper(keyLetter);
    if (!MarkedLetter(item->text)) {
      std::string& t = item->text;
      // Only a text without a mark gets here. With 'a', "Save &&As" becomes "S&ave &&As"; if no
      // character matches, accessLetter is still set but the text gets no mark.
      for (size_t i = 0; i < t.size(); i++) {
        if (t[i] == '&') {  // an escaped "&&"
          i++;
          continue;
        }
        if (AsciiUpper(t[i]) == item->accessLetter) {
          t.insert(i, 1, '&');
          break;
        }
      }
    }
  } else {
    item->accessLetter = MarkedLetter(item->text);
  }
  return item;
}

std::unique_ptr<MenuItem> MakePictureButton(int command, int picture, bool right) {
  auto item = std::make_unique<MenuItem>();
  item->kind = kItemPicture;
  item->command = static_cast<uint16_t>(command);
  item->picture = picture;
  if (right) item->flags |= kItemRight;
  return item;
}

std::unique_ptr<MenuItem> MakeSeparator(int command, bool right) {
  auto item = std::make_unique<MenuItem>();
  item->kind = kItemSeparator;
  item->command = static_cast<uint16_t>(command);
  // LayoutPopup replaces this width when the separator is in a popup menu.
  item->width = 1;
  if (right) item->flags |= kItemRight;
  return item;
}

std::unique_ptr<MenuItem> MakeWindowItem(QWidget* window, int command, int width, int height,
                                         bool right) {
  auto item = std::make_unique<MenuItem>();
  item->kind = kItemWindow;
  item->command = static_cast<uint16_t>(command);
  item->window = window;
  item->width = ClampWidth(width);
  item->height = ClampWidth(height);
  if (right) item->flags |= kItemRight;
  return item;
}

}  // namespace glanc
