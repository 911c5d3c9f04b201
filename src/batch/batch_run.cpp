#include "batch/batch_run.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "base/path.h"
#include "base/text.h"
#include "base/text_file.h"
#include "batch/batch_naming.h"
#include "image/codec_table.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "process/depth_change.h"
#include "process/operation_runner.h"
#include "process/parallel.h"
#include "process/reduced_resample.h"
#include "process/transforms.h"

namespace glanc {
namespace {

// What is known of an input before any work: its output name and whether it may be written.
enum class Plan {
  kWriteNew,      // no file of that name: written only as a new file
  kReplace,       // the name exists and overwrite is on
  kExists,        // the name exists: skipped
  kClash,         // an earlier input of the run has the name: skipped
  kNotAFileName,  // the name would leave the output folder: not saved
  kReadOnly,      // overwrite is on but the file there is read-only: not saved
};

struct PlannedInput {
  std::string name;    // the picture's name
  std::string output;  // the output file name
  Plan plan = Plan::kWriteNew;
};

struct PictureResult {
  std::vector<std::string> lines;
  BatchTotals counts;
  bool done = false;
};

std::vector<PlannedInput> PlanInputs(const BatchJob& job, const BatchInputs& inputs,
                                     std::string_view extension) {
  std::vector<PlannedInput> planned(inputs.Count());
  std::set<std::string> taken;
  for (size_t i = 0; i < planned.size(); i++) {
    PlannedInput& p = planned[i];
    p.name = inputs.Name(i);
    p.output = BatchOutputName(job.pattern, static_cast<int>(i + 1), p.name, extension);
    struct stat st;
    if (!IsPlainFileName(p.output))
      p.plan = Plan::kNotAFileName;
    else if (!taken.insert(p.output).second)
      p.plan = Plan::kClash;
    else if (::lstat(JoinPath(job.outputFolder, p.output).c_str(), &st) != 0)
      p.plan = Plan::kWriteNew;
    else if (!job.overwrite)
      p.plan = Plan::kExists;
    else  // a rename would replace a read-only file; the user protected it
      p.plan = (st.st_mode & 0222) == 0 ? Plan::kReadOnly : Plan::kReplace;
  }
  return planned;
}

class Run {
 public:
  Run(const BatchJob& job, BatchInputs& inputs, BatchControl& control, BatchProgress& progress)
      : job_(job), inputs_(inputs), control_(control), progress_(progress) {}

  BatchTotals Go() {
    const auto start = std::chrono::steady_clock::now();
    const CodecEntry* encoder = EncoderAt(job_.encoder);
    planned_ = PlanInputs(job_, inputs_, encoder ? BatchExtension(*encoder) : std::string());
    results_.resize(planned_.size());
    size_t workers = job_.jobs > 0 ? static_cast<size_t>(job_.jobs)
                                   : std::max(1u, std::thread::hardware_concurrency());
    workers = std::min(workers, std::max<size_t>(planned_.size(), 1));
    workers_ = workers;
    std::vector<std::jthread> threads;
    for (size_t k = 1; k < workers; k++) {
      try {
        threads.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer workers do the same work
      }
    }
    Work();
    for (auto& t : threads) t.join();

    BatchTotals totals;
    for (const PictureResult& r : results_) {
      totals.written += r.counts.written;
      totals.skipped += r.counts.skipped;
      totals.functionErrors += r.counts.functionErrors;
      totals.notLoaded += r.counts.notLoaded;
      totals.notSaved += r.counts.notSaved;
    }
    totals.cancelled = control_.Cancelled();
    if (totals.cancelled) return totals;
    // New files were renamed into place unsynced; one flush covers them all.
    if (totals.written > 0 && !SyncFileSystem(job_.outputFolder)) {
      totals.syncFailed = true;
      progress_.Line(kSyncFailedLine);
    }
    totals.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    for (const std::string& line : SummaryLines(totals)) progress_.Line(line);
    return totals;
  }

 private:
  void Work() {
    // The operations of a picture run on this worker's share of the cores.
    const int cores = WorkerThreads();
    ThreadShare share(std::max(1, cores / static_cast<int>(workers_)));
    PictureLoader loader;
    SaveContext context;
    SetSaveSettings(&context, job_.settings[0], job_.settings[1], job_.settings[2]);
    while (control_.WaitWhilePaused()) {
      const size_t i = next_.fetch_add(1);
      if (i >= planned_.size()) break;
      {
        std::lock_guard<std::mutex> lock(report_);
        progress_.PictureStarted(i + 1, planned_.size(), planned_[i].name);
      }
      PictureResult result;
      if (!Convert(i, loader, context, &result)) break;  // cancelled: nothing more is logged
      Finish(i, std::move(result));
    }
  }

  // False when cancelled before the picture was saved.
  bool Convert(size_t i, PictureLoader& loader, SaveContext& context, PictureResult* result) {
    const PlannedInput& p = planned_[i];
    auto& lines = result->lines;
    switch (p.plan) {
      case Plan::kExists:
        lines.push_back(FileExistsLine(p.output));
        result->counts.skipped++;
        return true;
      case Plan::kClash:
        lines.push_back(NameClashLine(p.output));
        result->counts.skipped++;
        return true;
      case Plan::kNotAFileName:
      case Plan::kReadOnly:
        lines.push_back(SaveErrorLine(p.output));
        result->counts.notSaved++;
        return true;
      case Plan::kWriteNew:
      case Plan::kReplace:
        break;
    }
    // A first resample that halves the picture at least lets the decoder read it reduced; the
    // step then makes the exact size the whole picture gives.
    BatchStep first;
    bool reduced = false;
    if (!job_.chain.empty() && job_.chain[0].reducible) {
      first = job_.chain[0];
      reduced = PrepareReducedResample(
          loader, [&](PictureLoader& l) { return inputs_.Load(i, l); }, &first.strings);
    }
    const bool loaded = inputs_.Load(i, loader);
    loader.reduced = 0;
    if (!loaded || loader.info.frame_count < 1) {
      loader.Release();
      lines.push_back(LoadErrorLine(p.name));
      result->counts.notLoaded++;
      return true;
    }
    if (loader.info.damaged) {
      lines.push_back(DamagedLine(p.name, DamageText(&loader.info)));
      if (!job_.keepDamaged) {
        loader.Release();
        lines.push_back(LoadErrorLine(p.name));
        result->counts.notLoaded++;
        return true;
      }
    }
    Image* picture = &loader.info.frames[0];
    bool failed = false;
    for (size_t k = 0; k < job_.chain.size(); k++) {
      if (!control_.WaitWhilePaused()) {
        loader.Release();
        return false;
      }
      const BatchStep& step = k == 0 && reduced ? first : job_.chain[k];
      ReportOldest(i, [&] { progress_.FunctionStarted(k + 1, job_.chain.size(), step.name); });
      std::string error;
      if (RunBatchStep(step, picture, &error)) continue;
      result->counts.functionErrors++;
      if (!failed) lines.push_back(FunctionErrorLine(p.name));
      failed = true;
      lines.push_back(error.empty() ? std::string("Error") : error);
    }
    if (control_.Cancelled()) {
      loader.Release();
      return false;
    }
    ReportOldest(i, [&] { progress_.Saving(p.name); });
    context.info = loader.info;  // shares the frames, which the loader keeps owning
    const SaveTarget target =
        p.plan == Plan::kReplace ? SaveTarget::kReplace : SaveTarget::kNewOnly;
    const int saved =
        SaveImage(job_.encoder, &context, JoinPath(job_.outputFolder, p.output), target);
    InitPictureInfo(&context.info);
    loader.Release();
    if (saved) {
      result->counts.written++;
    } else if (context.target_existed) {
      lines.push_back(FileExistsLine(p.output));
      result->counts.skipped++;
    } else {
      lines.push_back(SaveErrorLine(p.output));
      result->counts.notSaved++;
    }
    return true;
  }

  // Runs report when picture i is the oldest still in work, so that the progress follows one
  // picture at a time.
  template <typename Report>
  void ReportOldest(size_t i, const Report& report) {
    std::lock_guard<std::mutex> lock(report_);
    if (i == emitted_) report();
  }

  // Keeps the result and logs every finished one that has no unfinished one before it.
  void Finish(size_t i, PictureResult result) {
    std::lock_guard<std::mutex> lock(report_);
    results_[i] = std::move(result);
    results_[i].done = true;
    while (emitted_ < results_.size() && results_[emitted_].done) {
      for (const std::string& line : results_[emitted_].lines) progress_.Line(line);
      emitted_++;
    }
  }

  const BatchJob& job_;
  BatchInputs& inputs_;
  BatchControl& control_;
  BatchProgress& progress_;
  std::vector<PlannedInput> planned_;
  std::vector<PictureResult> results_;  // guarded by report_
  size_t workers_ = 1;
  std::atomic<size_t> next_{0};
  std::mutex report_;
  size_t emitted_ = 0;  // guarded by report_
};

}  // namespace

int RunBatchStep(const BatchStep& step, Image* picture, std::string* error) {
  if (step.transform != kCmdNone) {
    if (ApplyTransform(step.transform, picture)) return 1;
    *error = "Cannot create bitmap";
    return 0;
  }
  OperationStrings strings = step.strings;
  if (step.toNextDepth) {
    if (picture->bpp > 8) return 1;  // nothing deeper to go to
    strings[0] = IntText(NextDepthAbove(picture->bpp));
  }
  return RunOperationBatch(step.operation, strings, picture, error);
}

BatchTotals RunBatch(const BatchJob& job, BatchInputs& inputs, BatchControl& control,
                     BatchProgress& progress) {
  Run run(job, inputs, control, progress);
  return run.Go();
}

}  // namespace glanc
