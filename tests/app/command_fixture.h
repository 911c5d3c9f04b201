// Puts the process-wide state the command tests touch back to its start: the settings, the
// command table and shortcut map, the dispatcher's slots, the main frame, the picture list,
// the navigation and the port (a fake that records every message and posted task).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/command_owners.h"
#include "app/folder_loader.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/shortcut_map.h"
#include "base/port.h"
#include "browse/picture_list.h"
#include "settings/options.h"
#include "support/fake_panes.h"
#include "support/fake_port.h"

namespace glanc {

class CommandFixture : public testing::Test {
 protected:
  void SetUp() override {
    ResetNavigation();
    CreateOptions();
    ResetCommandTable();
    RebuildShortcutMap();
    Disconnect();
    SetFolderScan(nullptr);
    MainFrame& frame = TheMainFrame();
    frame.viewMode = ViewMode::Picture;
    frame.lastCommand = 0;
    frame.dispatching = 0;
    frame.clipboardHasBitmap = 0;
    frame.fullScreen = 0;
    frame.listChanged = 0;
    frame.recurseNextScan = 0;
    frame.recentFolders.clear();
    frame.recentArchives.clear();
    frame.startPath.clear();
    Create(ThePictureList());
    ThePictureList().archives = nullptr;
    ThePictureList().random = NextRandom;
    UsePort(&fake);
  }

  void TearDown() override {
    ResetNavigation();
    Disconnect();
    SetFolderScan(nullptr);
    Create(ThePictureList());
    ThePictureList().archives = nullptr;
    UsePort(nullptr);
  }

  // Takes back every pane, owner and navigator connected to TheMainFrame().
  static void Disconnect() { FrameConnection(TheMainFrame(), Components{}).Disconnect(); }

  // The navigation as the frame's navigator and the owner of its commands, as the shell
  // connects it.
  void ConnectNavigation() {
    MainFrame& frame = TheMainFrame();
    frame.navigator = &navigation;
    frame.owners[CommandOwner::kNavigation] = &navigation;
    StartNavigation();
  }

  // Every owner records the commands it gets and reports them handled.
  void RecordOwners() {
    recorder.handle = [this](CommandOwner owner, CommandId command) {
      calls.emplace_back(owner, command);
      return true;
    };
    for (CommandHandler*& handler : TheMainFrame().owners.handlers) handler = &recorder;
  }

  FakePort fake;
  // Panes a test puts into TheMainFrame().panes; none is there at the start.
  FakeView view;
  FakeExplorer explorer;
  FakeWindow window;
  Navigation navigation;
  FakeOwner recorder;
  std::vector<std::pair<CommandOwner, CommandId>> calls;
};

}  // namespace glanc
