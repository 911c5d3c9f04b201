// The start of every command test: a fresh program (settings, main frame with nothing
// connected, picture list, navigation models), the command table and shortcut map, the
// navigation's own state, and the port (a fake that records every message and posted task).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/command_owners.h"
#include "app/folder_loader.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "app/program.h"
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
    ResetCommandTable();
    RebuildShortcutMap();
    SetFolderScan(nullptr);
    UsePort(&fake);
  }

  void TearDown() override {
    ResetNavigation();  // the loader is joined before the program goes
    SetFolderScan(nullptr);
    UsePort(nullptr);
  }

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

  Program program;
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
