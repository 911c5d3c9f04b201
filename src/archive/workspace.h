// The archive workspace: the process-wide record behind browsing into archives. It owns this
// instance's numbered temporary folder (made at the first need, removed at exit together
// with the folders of instances that no longer run), the stack of open archive levels, the
// running extractions, and the text of its last failure.
//
// Levels are shared: a loader or an extraction that works on a level holds it, so closing
// the level on the main thread frees its reader only once the last user has let go.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glanc {

struct ArchiveLevel;
class ExtractionView;
struct ExtractionJob;
class MemberPasswordDialog;

// Members of up to this size from archives that read into memory are decoded from memory
// and never written to disk.
constexpr uint64_t kMemoryMemberBytes = uint64_t(4) << 20;

struct ArchiveWorkspace {
  ArchiveWorkspace() = default;
  ~ArchiveWorkspace();
  ArchiveWorkspace(const ArchiveWorkspace&) = delete;
  ArchiveWorkspace& operator=(const ArchiveWorkspace&) = delete;

  // The GUI's dialogs, connected once before any worker starts; null: passwords are asked
  // through the Port, extractions run without a window.
  MemberPasswordDialog* passwordDialog = nullptr;
  ExtractionView* extractionView = nullptr;

  std::mutex lock;         // guards every field below
  bool created = false;    // the first folder scan made it
  std::string tempFolder;  // this instance's numbered folder; "" until the first need
  int lockFd = -1;         // the held ".lock" in tempFolder
  std::string errorText;   // the last failure of the workspace or an archive opening
  // Open archive levels, innermost last; the picture list's archiveStack mirrors it.
  std::vector<std::shared_ptr<ArchiveLevel>> levels;
  std::vector<std::shared_ptr<ExtractionJob>> jobs;  // "Extract archive file" runs
};

ArchiveWorkspace& TheWorkspace();

// Marks the workspace made (the folder scan does this once per process).
void CreateWorkspace(ArchiveWorkspace& ws);

// Gives a level a folder to extract into: a level folder already set is kept; otherwise it
// becomes the instance folder, made now when there is none yet. False with errorText set
// ("Cannot create temp folder %s", "No more room for temp folder") when no folder can be
// had; it is tried again at the next need.
bool EnsureTempFolder(ArchiveWorkspace& ws, std::string& levelFolder);

// Creates folder (and the folders between the instance folder and it) when missing. Level
// folders of nested archives are named when the level opens and made at their first use.
bool MakeLevelFolder(ArchiveWorkspace& ws, const std::string& folder);

void SetWorkspaceError(ArchiveWorkspace& ws, std::string text);
std::string WorkspaceErrorText(ArchiveWorkspace& ws);

// At exit: ends the running extractions (their password prompts are left), drops the levels,
// releases the instance folder's lock and removes every instance folder no running instance
// holds, this instance's among them. Safe to call twice.
void ReleaseWorkspace(ArchiveWorkspace& ws);

}  // namespace glanc
