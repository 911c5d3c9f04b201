// ArchiveLevels for tests of the picture list and the navigation: each operation runs the
// test's function when it has one, else fails (or does nothing); workspaces counts the
// finished scans that asked for the archive workspace.
#pragma once

#include <functional>

#include "browse/picture_list.h"

namespace glanc {

struct FakeArchiveLevels final : ArchiveLevels {
  std::function<bool(PictureList& list, ListLevel& level, ContainerEntry& row)> open;
  std::function<bool(PictureList& list)> close;
  std::function<void(PictureList& list)> closeAll;
  std::function<bool(PictureList& list, PictureEntry& entry, PictureLoader& loader)> loadMember;
  int workspaces = 0;

  void EnsureWorkspace() override { workspaces++; }
  void CloseAll(PictureList& list) override {
    if (closeAll) closeAll(list);
  }
  bool Open(PictureList& list, ListLevel& level, ContainerEntry& row) override {
    return open && open(list, level, row);
  }
  bool Close(PictureList& list) override { return close && close(list); }
  bool LoadMember(PictureList& list, PictureEntry& entry, PictureLoader& loader) override {
    return loadMember && loadMember(list, entry, loader);
  }
};

}  // namespace glanc
