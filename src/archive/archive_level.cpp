// Opening and closing archive levels, and the hooks that give them to the picture list.
#include "archive/archive_level.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "archive/archive_handler.h"
#include "archive/instance_folders.h"
#include "archive/member_path.h"
#include "archive/password_prompt.h"
#include "archive/workspace.h"
#include "base/path.h"
#include "base/text.h"
#include "browse/picture_list.h"

namespace glanc {
namespace {

bool Fail(ArchiveWorkspace& ws, std::string text) {
  SetWorkspaceError(ws, std::move(text));
  return false;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The error of a kind that has no row.
ArchiveError KindError(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::CannotOpen:
      return ArchiveError::CannotOpenFile;
    case ArchiveKind::AceNoLibrary:
      return ArchiveError::AceUnavailable;
    case ArchiveKind::CabNoLibrary:
      return ArchiveError::CabUnavailable;
    default:
      return ArchiveError::UnknownArchive;
  }
}

// The open level whose node is node; null when none.
std::shared_ptr<ArchiveLevel> LevelOfNode(ArchiveWorkspace& ws, const ListLevel* node) {
  std::lock_guard<std::mutex> hold(ws.lock);
  for (auto& level : ws.levels)
    if (level->node == node) return level;
  return nullptr;
}

// The archive that level (an archive node or a folder inside one) belongs to; null for the
// folder the list scanned.
std::shared_ptr<ArchiveLevel> ArchiveOf(ArchiveWorkspace& ws, const ListLevel& level) {
  const ListLevel* at = &level;
  while (at && !at->isArchive) at = at->parent;
  return at ? LevelOfNode(ws, at) : nullptr;
}

void MirrorStack(ArchiveWorkspace& ws, PictureList& list) {
  std::lock_guard<std::mutex> hold(ws.lock);
  list.archiveStack.clear();
  for (auto& level : ws.levels) list.archiveStack.push_back(level.get());
}

// Frees the levels' nodes, innermost first (a nested archive's node lies inside its
// parent's); the readers go with the last holder of each level.
void FreeLevels(PictureList& list, std::vector<std::shared_ptr<ArchiveLevel>>& closing) {
  for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
    ListLevel* node = (*it)->node;
    (*it)->node = nullptr;
    if (node && node->ownerEntry && node->ownerEntry->child == node)
      FreeChildLevel(*node->ownerEntry);
    if (list.openArchiveCount > 0) list.openArchiveCount--;
  }
  closing.clear();
}

// Finds the archive file of row: a file of the folder, or the member of the parent archive
// extracted into the parent's folder. *folder is where the new level's members will go.
bool LocateArchive(ArchiveWorkspace& ws, PictureList& list,
                   const std::shared_ptr<ArchiveLevel>& parent, const ContainerEntry& row,
                   std::string* path, std::string* folder) {
  if (!parent) {
    *path = JoinPath(list.folderPath, row.fullName);
    std::string temp;
    {
      std::lock_guard<std::mutex> hold(ws.lock);
      temp = ws.tempFolder;
    }
    // A new archive from the folder starts with an empty instance folder.
    if (!temp.empty()) EmptyInstanceFolder(temp);
    *folder = temp;
    return true;
  }
  std::string unable = "Unable to extract " + std::string(row.name);
  std::lock_guard<std::mutex> hold(parent->folderLock);
  if (!EnsureTempFolder(ws, parent->folder)) return false;
  if (!MakeLevelFolder(ws, parent->folder)) return Fail(ws, unable);
  auto target = MemberTargetPath(parent->folder, row.fullName);
  if (!target || !parent->handler || !parent->handler->ExtractMember || row.memberId < 0)
    return Fail(ws, unable);
  if (!IsRegularFile(*target)) {
    ArchiveError error =
        parent->handler->ExtractMember(parent->state, static_cast<uint32_t>(row.memberId),
                                       parent->folder, MemberPasswordPrompt(ws.passwordDialog));
    if (error != ArchiveError::None) return Fail(ws, unable);
  }
  *path = *target;
  *folder = parent->folder + "/~" + IntText(row.memberId) + "~";
  return true;
}

}  // namespace

bool OpenArchiveLevel(ArchiveWorkspace& ws, PictureList& list, ListLevel& level,
                      ContainerEntry& row) {
  SetWorkspaceError(ws, "");
  std::shared_ptr<ArchiveLevel> parent = ArchiveOf(ws, level);
  if (!parent && &level != &list.root)
    return Fail(ws, ArchiveErrorText(ArchiveError::UnknownArchive));
  std::string path, folder;
  if (!LocateArchive(ws, list, parent, row, &path, &folder)) return false;

  auto node = std::make_unique<ListLevel>();
  node->parent = &level;
  node->ownerEntry = &row;
  auto opened = std::make_shared<ArchiveLevel>();
  opened->state.path = path;
  opened->folder = folder;

  // Non-blocking, so that a pipe in the archive's place does not wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  ArchiveKind kind = ArchiveKind::CannotOpen;
  struct stat st;
  if (fd >= 0)
    kind = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? DetectArchiveKind(fd)
                                                      : ArchiveKind::CannotOpen;
  const ArchiveHandler* handler = HandlerForKind(kind);
  if (!handler) {
    if (fd >= 0) ::close(fd);
    return Fail(ws, ArchiveErrorText(KindError(kind)));
  }
  ArchiveError error = ArchiveError::None;
  if (!handler->Open(opened->state, fd, node->pictures, &error)) {
    // An archive we cannot decrypt says so; any other failure is an unknown archive.
    // A program that reads the kind and failed says how.
    if (error != ArchiveError::EncryptionUnsupported && error != ArchiveError::AceUnavailable &&
        error != ArchiveError::ToolFailed)
      error = ArchiveError::UnknownArchive;
    return Fail(ws, ArchiveErrorMessage(error));
  }
  opened->handler = handler;
  node->isArchive = 1;
  opened->node = node.get();
  row.child = node.release();
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    ws.levels.push_back(opened);
  }
  MirrorStack(ws, list);
  return true;
}

bool CloseArchiveLevel(ArchiveWorkspace& ws, PictureList& list) {
  ListLevel* node = list.archiveLevel;
  if (!node || !node->isArchive) return false;
  std::vector<std::shared_ptr<ArchiveLevel>> closing;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    for (size_t i = 0; i < ws.levels.size(); i++) {
      if (ws.levels[i]->node != node) continue;
      closing.assign(ws.levels.begin() + long(i), ws.levels.end());
      ws.levels.erase(ws.levels.begin() + long(i), ws.levels.end());
      break;
    }
  }
  if (closing.empty()) {
    // Not on the stack: only the row's level goes.
    if (node->ownerEntry && node->ownerEntry->child == node) FreeChildLevel(*node->ownerEntry);
  }
  FreeLevels(list, closing);
  MirrorStack(ws, list);
  return true;
}

void CloseAllArchiveLevels(ArchiveWorkspace& ws, PictureList& list) {
  std::vector<std::shared_ptr<ArchiveLevel>> closing;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    closing.swap(ws.levels);
  }
  FreeLevels(list, closing);
  list.archiveStack.clear();
}

std::shared_ptr<ArchiveLevel> TopArchiveLevel(ArchiveWorkspace& ws) {
  std::lock_guard<std::mutex> hold(ws.lock);
  return ws.levels.empty() ? nullptr : ws.levels.back();
}

WorkspaceLevels::WorkspaceLevels(ArchiveWorkspace& ws) : ws_(ws) {
  SetPromptMainThread();
  // The temporary folders go at exit however the program ends its main.
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit([] { ReleaseWorkspace(TheWorkspace()); }); });
}

void WorkspaceLevels::EnsureWorkspace() {
  CreateWorkspace(ws_);
}

void WorkspaceLevels::CloseAll(PictureList& list) {
  CloseAllArchiveLevels(ws_, list);
}

bool WorkspaceLevels::Open(PictureList& list, ListLevel& level, ContainerEntry& row) {
  if (!OpenArchiveLevel(ws_, list, level, row)) {
    list.errorText = WorkspaceErrorText(ws_);
    return false;
  }
  BuildArchiveTree(list, *row.child);
  return true;
}

bool WorkspaceLevels::Close(PictureList& list) {
  return CloseArchiveLevel(ws_, list);
}

bool WorkspaceLevels::LoadMember(PictureList&, PictureEntry& entry, PictureLoader& loader) {
  return glanc::LoadMember(ws_, entry, loader);
}

}  // namespace glanc
