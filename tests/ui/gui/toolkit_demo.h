// A main window built from the toolkit with sample contents: the three bars, the main area,
// a docked directory tree and a floating picture list. The widget tests drive it, and the
// reference screenshot is taken of it.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "ui/combo_field.h"
#include "ui/dock_manager.h"
#include "ui/toolbar.h"
#include "ui/toolbar_images.h"

namespace glanc {

// Counts the presses it receives, to show that a click reached it.
class PressCounter : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { presses++; }
  void paintEvent(QPaintEvent*) override;
};

class ToolkitDemo : public QWidget {
 public:
  ToolkitDemo();
  ~ToolkitDemo() override;

  DockManager* dock = nullptr;
  Toolbar* menuBar = nullptr;
  Toolbar* toolbar = nullptr;
  Toolbar* secondary = nullptr;
  PressCounter* view = nullptr;
  QWidget* dirTree = nullptr;
  QWidget* pictureList = nullptr;
  ComboField* address = nullptr;
  ComboField* folders = nullptr;
  ComboField* archives = nullptr;
  ToolbarImages images;

  std::vector<int> commands;  // WM_COMMAND ids received, in order
  std::vector<int> codes;     // and their notification codes
  std::vector<int> comboEnters;
  std::vector<int> menuRequests;

  static PtrList<MenuItem> SampleMenu(int kind);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace glanc
