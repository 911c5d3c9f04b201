// What the navigation controls show, as data: the address bar, the folder and archive combo
// boxes, the picture list pane, the page buttons and the titles. The navigation writes
// these and calls the changed hook; the widgets draw from them (a combo's row texts come
// from RowText of the picture list) and report what the user picked through the setters
// of navigation.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/bars.h"

namespace glanc {

struct AddressBarModel {
  std::string text;                // the edit field
  std::vector<std::string> items;  // the recent folders, most recent first
  int32_t focusRequests = 0;       // raised when the edit field should take the focus
};

struct ComboBoxModel {
  int32_t rows = 0;       // rows of the level the combo shows
  int32_t selected = -1;  // -1 none
  // Shown instead of a row while there is none to show ("Loading...", "No supported file
  // found", "Not browsing archive", "No supported file"); "" shows the selected row.
  std::string text;
};

struct PictureListPaneModel {
  bool visible = false;
  int32_t rows = 0;       // the pictures of the current level
  int32_t selected = -1;  // the selected (and focused) row
  int32_t current = -1;   // the current picture, drawn in green
  bool scrollToSelected = false;
  bool singleColumn = false;  // vertical scrolling in one column, else columns of 100
};

struct NavigationModels {
  AddressBarModel address;
  ComboBoxModel folderCombo;   // the rows of the folder level
  ComboBoxModel archiveCombo;  // the rows of the archive level
  PictureListPaneModel pane;
  NavigationButtonState buttons;
  std::string pictureTitle;               // the shown picture's name
  std::string windowTitle = "Glancerly";  // the main window's title
  bool statusCleared = false;             // both status texts were emptied
};

// The program object's models (app/program.h), or plain ones while there is none.
NavigationModels& TheNavigationModels();
// The program object puts its models in (null: the plain ones again); nothing else does.
void UseNavigationModels(NavigationModels* models);

}  // namespace glanc
