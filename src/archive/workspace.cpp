#include "archive/workspace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/ace.h"
#include "archive/archive_handler.h"
#include "archive/extract_archive.h"
#include "archive/instance_folders.h"
#include "base/path.h"
#include "platform/paths.h"

namespace glanc {
namespace {

// Makes the one folder path below the instance folder base, a component at a time; a
// link or a file in the way stops it.
bool MakeFoldersBelow(const std::string& base, const std::string& folder) {
  if (folder.size() <= base.size() || folder.compare(0, base.size(), base) != 0 ||
      folder[base.size()] != '/')
    return false;
  size_t at = base.size();
  while (at < folder.size()) {
    size_t next = folder.find('/', at + 1);
    if (next == folder.npos) next = folder.size();
    std::string part = folder.substr(0, next);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    at = next;
  }
  return true;
}

}  // namespace

ArchiveWorkspace::~ArchiveWorkspace() {
  ReleaseWorkspace(*this);
}

ArchiveWorkspace& TheWorkspace() {
  // Never destroyed: loaders may still ask it for their level while statics go away;
  // ReleaseWorkspace does the clean-up at exit.
  static ArchiveWorkspace* ws = new ArchiveWorkspace;
  return *ws;
}

void CreateWorkspace(ArchiveWorkspace& ws) {
  std::lock_guard<std::mutex> hold(ws.lock);
  ws.created = true;
}

bool EnsureTempFolder(ArchiveWorkspace& ws, std::string& levelFolder) {
  if (!levelFolder.empty()) return true;
  std::lock_guard<std::mutex> hold(ws.lock);
  if (ws.tempFolder.empty()) {
    // A root that is not ours (a link planted in its place, a folder others can enter) is
    // never used; nor is one that vanished while we waited for its lock.
    std::optional<std::string> root;
    InstanceFolderResult result = InstanceFolderResult::RootUnusable;
    for (int attempt = 0; attempt < 3 && result == InstanceFolderResult::RootUnusable; attempt++) {
      root = TempRoot();
      if (!root) break;
      result = MakeInstanceFolder(*root, &ws.tempFolder, &ws.lockFd);
    }
    if (result == InstanceFolderResult::NoRoom) {
      ws.errorText = "No more room for temp folder";
      return false;
    }
    if (result != InstanceFolderResult::Made) {
      ws.errorText = "Cannot create temp folder " + TempRootPath();
      return false;
    }
  }
  levelFolder = ws.tempFolder;
  return true;
}

bool MakeLevelFolder(ArchiveWorkspace& ws, const std::string& folder) {
  std::string base;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    base = ws.tempFolder;
  }
  if (base.empty()) return false;
  if (folder == base) return true;
  return MakeFoldersBelow(base, folder);
}

void SetWorkspaceError(ArchiveWorkspace& ws, std::string text) {
  std::lock_guard<std::mutex> hold(ws.lock);
  ws.errorText = std::move(text);
}

std::string WorkspaceErrorText(ArchiveWorkspace& ws) {
  std::lock_guard<std::mutex> hold(ws.lock);
  return ws.errorText;
}

void ReleaseWorkspace(ArchiveWorkspace& ws) {
  // Loaders still reading an ACE member give up their unace run.
  CancelAceRuns();
  JoinExtractions(ws);
  std::vector<std::shared_ptr<ArchiveLevel>> levels;
  std::string folder;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    levels.swap(ws.levels);
    folder.swap(ws.tempFolder);
    ws.created = false;
  }
  levels.clear();  // the readers close now, or when their last loader lets go
  ResumeAceRuns();
  if (folder.empty()) return;
  auto root = ParentPart(folder);
  // Our own lock goes first, so that the sweep finds this folder unused like the folders
  // of instances that ended without cleaning up.
  int fd;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    fd = ws.lockFd;
    ws.lockFd = -1;
  }
  if (fd >= 0) ::close(fd);
  if (root) RemoveUnusedInstanceFolders(std::string(*root));
}

}  // namespace glanc
