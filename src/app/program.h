// The program's shared state, owned in one place: the settings, the main frame, the picture
// list, the navigation's models and the undo history. Making a Program makes them fresh (the
// settings at their defaults) and makes them the ones TheOptions(), TheMainFrame(),
// ThePictureList(), TheNavigationModels() and TheUndoHistory() give until it goes; then the ones
// before come back. The viewer makes one at the top of main; tests make one per test instead of
// putting fields back by hand.
#pragma once

#include "app/main_frame.h"
#include "app/navigation_models.h"
#include "browse/picture_list.h"
#include "process/undo_history.h"
#include "settings/options.h"

namespace glanc {

class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Options options;
  MainFrame frame;
  PictureList list;
  NavigationModels models;
  UndoHistory history;

 private:
  Options* previousOptions_;
  MainFrame* previousFrame_;
  PictureList* previousList_;
  NavigationModels* previousModels_;
  UndoHistory* previousHistory_;
};

}  // namespace glanc
