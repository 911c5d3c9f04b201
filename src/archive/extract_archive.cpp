#include "archive/extract_archive.h"

#include <sys/stat.h>

#include <cerrno>

#include "archive/ace.h"
#include "archive/archive_handler.h"
#include "archive/member_extract.h"
#include "archive/password_prompt.h"
#include "archive/workspace.h"
#include "base/port.h"
#include "platform/child_process.h"

namespace glanc {
namespace {

// Tells the run's window on the main thread, with the run kept alive for it.
template <class Call>
void Post(const std::weak_ptr<ExtractionJob>& weak, Call call) {
  ExtractionRun job = weak.lock();
  if (!job || !job->view) return;
  PostToMain(ThePort(), [job, call] { call(*job->view, job); });
}

void RunExtraction(ExtractionJob* self, const std::weak_ptr<ExtractionJob>& weak,
                   std::stop_token stop) {
  ArchiveReader& reader = *self->level->state.reader;
  int64_t total = static_cast<int64_t>(reader.members.size());
  {
    // An explicit command asks again even where browsing was told Cancel.
    std::lock_guard<std::mutex> hold(reader.lock);
    reader.cancelled = false;
  }
  Post(weak, [total](ExtractionView& v, const ExtractionRun& job) { v.Begin(job, total); });
  PasswordPrompt prompt = MemberPasswordPrompt(self->passwordDialog);
  // The window's Cancel also ends a program that reads the archive for us (unace), which
  // watches a flag of its own.
  std::atomic<bool> cancelRuns{stop.stop_requested()};
  std::stop_callback onStop(stop, [&cancelRuns] { cancelRuns = true; });
  ChildCancelScope stopRuns(&cancelRuns);
  int64_t done = 0;
  for (const ArchiveMember& member : reader.members) {
    if (stop.stop_requested()) break;
    std::string path = member.path;
    Post(weak, [path](ExtractionView& v, const ExtractionRun& job) { v.Member(job, path); });
    ArchiveError error = ExtractMember(reader, member.index, self->destination, prompt);
    if (error == ArchiveError::None)
      self->written++;
    else
      self->passed++;
    done++;
    Post(weak,
         [done, total](ExtractionView& v, const ExtractionRun& job) { v.Step(job, done, total); });
    if (error == ArchiveError::Cancelled) {
      std::lock_guard<std::mutex> hold(reader.lock);
      if (reader.cancelled) break;  // Cancel in the prompt ends the run
    }
  }
  bool stopped = stop.stop_requested();
  Post(weak, [stopped](ExtractionView& v, const ExtractionRun& job) { v.End(job, stopped); });
}

// Joins and drops the runs whose workers have returned.
void ReapFinished(ArchiveWorkspace& ws) {
  std::vector<ExtractionRun> done;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    for (auto it = ws.jobs.begin(); it != ws.jobs.end();) {
      if ((*it)->Finished()) {
        done.push_back(std::move(*it));
        it = ws.jobs.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (ExtractionRun& job : done) job->worker.Join();
}

}  // namespace

bool StartExtraction(ArchiveWorkspace& ws, const std::shared_ptr<ArchiveLevel>& level,
                     const std::string& destination) {
  if (!level || !level->state.reader) return false;
  ReapFinished(ws);
  auto job = std::make_shared<ExtractionJob>();
  job->level = level;
  job->destination = destination;
  job->view = ws.extractionView;
  job->passwordDialog = ws.passwordDialog;
  std::lock_guard<std::mutex> hold(ws.lock);
  ws.jobs.push_back(job);
  // The worker gets the run without owning it: the workspace joins it before letting go.
  std::weak_ptr<ExtractionJob> weak = job;
  ExtractionJob* self = job.get();
  if (job->worker.Start(
          [self, weak](std::stop_token stop, uint32_t) { RunExtraction(self, weak, stop); }))
    return true;
  ws.jobs.pop_back();
  return false;
}

bool ExtractArchive(ArchiveWorkspace& ws, const std::string& destination) {
  std::shared_ptr<ArchiveLevel> top;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    if (!ws.levels.empty()) top = ws.levels.back();
  }
  if (!top || !top->handler || !top->handler->ExtractAll || destination.empty()) return false;
  // An existing name is accepted here; the stat below then turns down anything that is not a
  // folder.
  if (::mkdir(destination.c_str(), 0777) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (::stat(destination.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return top->handler->ExtractAll(ws, top, destination);
}

void StopExtraction(ExtractionJob& job) {
  job.worker.Stop();
}

void JoinExtractions(ArchiveWorkspace& ws) {
  std::vector<ExtractionRun> jobs;
  {
    std::lock_guard<std::mutex> hold(ws.lock);
    jobs.swap(ws.jobs);
  }
  if (jobs.empty()) return;
  for (ExtractionRun& job : jobs) job->worker.Stop();
  // A worker may be waiting for a password from the main thread, which is here, or for an
  // unace run.
  CallOffPasswordPrompts();
  CancelAceRuns();
  for (ExtractionRun& job : jobs) job->worker.Join();
  ResumeAceRuns();
  ResumePasswordPrompts();
}

}  // namespace glanc
