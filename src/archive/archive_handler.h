// The archive handler table: one row per archive kind with what an opened archive level can
// do. Open lists the members that the picture list shows; ReadMember (ZIP and TAR only)
// reads a member into memory; ExtractMember writes one below the level's folder; ExtractAll
// starts "Extract archive file". An empty slot means the kind cannot do it: a row without
// ReadMember always goes through a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "base/ptr_list.h"

namespace glanc {

struct ListLevel;
struct PictureEntry;
struct ArchiveLevel;
struct ArchiveWorkspace;

// What the handler operations of one opened archive work on.
struct ArchiveState {
  std::string path;                       // the archive file
  std::unique_ptr<ArchiveReader> reader;  // holds the password and the prompt's Cancel
  std::vector<uint32_t> listed;           // member indices Open listed, ascending
};

struct ArchiveHandler {
  ArchiveKind kind;
  const char* name;
  // Takes fd over (closed on failure), reads the archive and appends an entry to entries for
  // each member worth showing: a regular file whose name passes the picture or the archive
  // filter. On failure *error says why.
  bool (*Open)(ArchiveState& state, int fd, PtrList<PictureEntry>& entries, ArchiveError* error);
  // Releases the reader; safe on a state whose Open failed, and twice.
  void (*Close)(ArchiveState& state);
  // Reads member index into buffer (capacity bytes); *size the bytes delivered.
  ArchiveError (*ReadMember)(ArchiveState& state, uint32_t index, uint8_t* buffer, size_t capacity,
                             size_t* size, const PasswordPrompt& prompt);
  // Writes member index to folder / its member path.
  ArchiveError (*ExtractMember)(ArchiveState& state, uint32_t index, const std::string& folder,
                                const PasswordPrompt& prompt);
  // Starts writing every member below destination; false when it could not start.
  bool (*ExtractAll)(ArchiveWorkspace& ws, const std::shared_ptr<ArchiveLevel>& level,
                     const std::string& destination);
};

// One opened archive on the archive stack.
struct ArchiveLevel {
  ArchiveLevel() = default;
  ~ArchiveLevel();  // closes the handler's state
  ArchiveLevel(const ArchiveLevel&) = delete;
  ArchiveLevel& operator=(const ArchiveLevel&) = delete;

  const ArchiveHandler* handler = nullptr;
  ArchiveState state;
  // Held by whoever writes into folder or reads or changes it: one extraction at a time,
  // and a member's file is looked for and written under the same hold.
  std::mutex folderLock;
  std::string folder;         // where members are extracted; "" until the first need
  ListLevel* node = nullptr;  // the level of the picture list; main thread only
};

// The row of a kind; null for the kinds that have none (unknown, missing library, unreadable).
const ArchiveHandler* HandlerForKind(ArchiveKind kind);

}  // namespace glanc
