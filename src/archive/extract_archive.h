// "Extract archive file": every member of the innermost open archive written below a chosen
// folder by a worker thread, with a progress window. Members whose paths would leave the
// folder, links and members that fail are passed over; Cancel in the password prompt ends
// the run, and so does the window's Cancel button (after the member being written).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/worker.h"

namespace glanc {

struct ArchiveLevel;
struct ArchiveWorkspace;
class ExtractionView;
class MemberPasswordDialog;

// One run. The worker holds the level, so closing the archive meanwhile frees nothing it
// uses. The workspace keeps the run until its worker has been joined; the window may keep it
// longer. The worker is stopped by the window's Cancel or when the program ends.
struct ExtractionJob {
  std::shared_ptr<ArchiveLevel> level;
  std::string destination;
  ExtractionView* view = nullptr;  // the workspace's, when the run started
  MemberPasswordDialog* passwordDialog = nullptr;
  std::atomic<int64_t> written{0};  // members written
  std::atomic<int64_t> passed{0};   // members passed over
  Worker worker;

  bool StopAsked() const { return worker.StopRequested(); }
  bool Finished() const { return worker.State() == WorkerState::kFinished; }
};

// The progress window. Every call runs on the main thread (the worker posts to it). The
// window asks to stop with StopExtraction.
using ExtractionRun = std::shared_ptr<ExtractionJob>;
class ExtractionView {
 public:
  virtual ~ExtractionView() = default;
  virtual void Begin(const ExtractionRun& job, int64_t total) = 0;  // shows "Extracting"
  virtual void Member(const ExtractionRun& job, std::string_view member) = 0;
  virtual void Step(const ExtractionRun& job, int64_t done, int64_t total) = 0;  // "%d/%d"
  // The run has ended; stopped tells whether the user asked it to.
  virtual void End(const ExtractionRun& job, bool stopped) = 0;
};

// The row slot: starts the worker for level; false when it cannot start.
bool StartExtraction(ArchiveWorkspace& ws, const std::shared_ptr<ArchiveLevel>& level,
                     const std::string& destination);

// The command: the innermost open archive to destination, made (one level) when missing.
// False when no archive is open, its kind cannot extract, or the folder cannot be made.
bool ExtractArchive(ArchiveWorkspace& ws, const std::string& destination);

// Asks a run to stop after the member being written.
void StopExtraction(ExtractionJob& job);

// Stops every run of ws and waits for its worker (exit, tests).
void JoinExtractions(ArchiveWorkspace& ws);

}  // namespace glanc
