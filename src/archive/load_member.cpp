// LoadMember: one archive member made available to a decoder, from memory or from a file in
// the level's folder.
#include <sys/stat.h>

#include <memory>
#include <new>
#include <string>

#include "archive/archive_handler.h"
#include "archive/archive_level.h"
#include "archive/member_path.h"
#include "archive/password_prompt.h"
#include "archive/workspace.h"
#include "browse/list_entry.h"
#include "image/picture_loader.h"

namespace glanc {
namespace {

// The block small members are read into. Each loading thread has its own, made at its
// first in-memory read and kept for the thread's life: loaders, thumbnails and the slide
// show read members at the same time.
uint8_t* ThreadMemberBlock() {
  thread_local std::unique_ptr<uint8_t[]> block;
  if (!block) block.reset(new (std::nothrow) uint8_t[kMemoryMemberBytes]);
  return block.get();
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool LoadMember(ArchiveWorkspace& ws, PictureEntry& entry, PictureLoader& loader) {
  std::shared_ptr<ArchiveLevel> level = TopArchiveLevel(ws);
  if (!level || !level->handler || entry.memberId < 0) return false;
  // What is needed of the entry is taken now; the level is held for the whole load.
  const uint32_t index = static_cast<uint32_t>(entry.memberId);
  const uint64_t size = entry.size;
  const std::string name(entry.fullName);
  const ArchiveHandler& handler = *level->handler;
  PasswordPrompt prompt = MemberPasswordPrompt(ws.passwordDialog);

  if (handler.ReadMember && size <= kMemoryMemberBytes) {
    if (uint8_t* block = ThreadMemberBlock()) {
      size_t got = 0;
      ArchiveError error =
          handler.ReadMember(level->state, index, block, kMemoryMemberBytes, &got, prompt);
      if (error == ArchiveError::None) return loader.LoadMemory(block, got) != 0;
      // The prompt was left: asking again through a file would only ask again.
      if (error == ArchiveError::Cancelled) return false;
    }
  }

  if (!handler.ExtractMember) return false;
  std::string path;
  {
    std::lock_guard<std::mutex> hold(level->folderLock);
    if (!EnsureTempFolder(ws, level->folder) || !MakeLevelFolder(ws, level->folder)) return false;
    auto target = MemberTargetPath(level->folder, name);
    if (!target) return false;  // a member path that would leave the folder is never written
    path = *target;
    // Viewing, thumbnails and nested opening share one extraction.
    if (!IsRegularFile(path) &&
        handler.ExtractMember(level->state, index, level->folder, prompt) != ArchiveError::None)
      return false;
  }
  return loader.LoadFile(path) != 0;
}

}  // namespace glanc
