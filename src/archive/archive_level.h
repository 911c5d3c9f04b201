// Archive levels of the picture list: opening an archive row as a nested level, arranging
// its members into folders, closing it again, and the picture list's ArchiveLevels that
// offers all this (and member loading) to the list. Everything here but LoadMember runs on
// the main thread.
#pragma once

#include <memory>
#include <string>

#include "archive/archive_reader.h"
#include "browse/picture_list.h"

namespace glanc {

struct ArchiveLevel;
struct ArchiveWorkspace;

// Opens the archive of row, a container of level, as a new level on the archive stack. An
// archive in a plain folder is the file folderPath / row.fullName, and opening it empties
// the instance folder first (except its lock); an archive inside an open archive is first
// extracted into that archive's folder, and its own members go to the sub-folder "~%d~"
// named by its member index. On success row.child is the new level, marked as an archive,
// with the listed members as its pictures (not yet arranged). On failure nothing is kept,
// and errorText of the workspace says why.
bool OpenArchiveLevel(ArchiveWorkspace& ws, PictureList& list, ListLevel& level,
                      ContainerEntry& row);

// Arranges a freshly opened archive level. With "Show directory structure of archive" on,
// members in folders move into folder rows (named "a/", their levels "a/b/") made from
// their paths; nested archives, anywhere, become archive rows. Then every level of the new
// tree is sorted: containers folders-first by name, pictures in the list's stored order.
void BuildArchiveTree(PictureList& list, ListLevel& node);

// Closes the archive level the list shows in its archive combo, and any opened from it:
// their readers go once no loader or extraction uses them, their levels are freed and the
// owner row's child becomes null. False, with nothing changed, when that level is not an
// archive (a folder inside one, or none).
bool CloseArchiveLevel(ArchiveWorkspace& ws, PictureList& list);
// Closes every open archive level, from the innermost out (the list is being cleared).
void CloseAllArchiveLevels(ArchiveWorkspace& ws, PictureList& list);

// The innermost open archive; null when none is open.
std::shared_ptr<ArchiveLevel> TopArchiveLevel(ArchiveWorkspace& ws);

// Decodes the member of entry, a picture of the innermost open archive, into loader. A
// member of up to 4 MiB of an archive that reads into memory is read into a block of the
// calling thread and decoded from there, never touching the disk; any other member is
// extracted once into the level's folder (a file already there is used as it is) and
// decoded from that file. Runs on any loading thread.
bool LoadMember(ArchiveWorkspace& ws, PictureEntry& entry, PictureLoader& loader);

// The workspace as the picture list's archive levels. Making one notes the calling thread
// as the one that answers password prompts; each program makes one at start-up and hands it
// to its list. The workspace is released at exit (also without an explicit
// ReleaseWorkspace).
class WorkspaceLevels final : public ArchiveLevels {
 public:
  explicit WorkspaceLevels(ArchiveWorkspace& ws);

  void EnsureWorkspace() override;
  void CloseAll(PictureList& list) override;
  bool Open(PictureList& list, ListLevel& level, ContainerEntry& row) override;
  bool Close(PictureList& list) override;
  bool LoadMember(PictureList& list, PictureEntry& entry, PictureLoader& loader) override;

 private:
  ArchiveWorkspace& ws_;
};

}  // namespace glanc
