// glanc batch: many pictures through one chain of operations into one output folder, on
// every core, with the log and summary of the batch dialog on standard output.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "base/text.h"
#include "batch/batch_naming.h"
#include "batch/batch_run.h"
#include "batch/output_folder.h"
#include "image/codec_table.h"
#include "image/picture_loader.h"
#include "main/cli.h"
#include "main/cli/convert_ops.h"
#include "process/operation_registry.h"
#include "process/parallel.h"

namespace glanc::cli {
namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: glanc batch [--type SHORT] [--settings A,B,C] [--pattern P] [--overwrite] "
               "[--jobs N] [--allow-truncated] [OPERATIONS] --out DIR FILE...\n");
  PrintBatchOptions(stderr);
  return 1;
}

int Error(std::string_view what) {
  const std::string line = "glanc batch: " + std::string(what) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 1;
}

class ArgumentInputs final : public BatchInputs {
 public:
  explicit ArgumentInputs(const std::vector<std::string>& paths) : paths_(paths) {}
  size_t Count() const override { return paths_.size(); }
  std::string Name(size_t i) const override { return paths_[i]; }
  bool Load(size_t i, PictureLoader& loader) override { return loader.LoadFile(paths_[i]) != 0; }

 private:
  const std::vector<std::string>& paths_;
};

class PrintedProgress final : public BatchProgress {
 public:
  void Line(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  void PictureStarted(size_t, size_t, std::string_view) override {}
  void FunctionStarted(size_t, size_t, std::string_view) override {}
  void Saving(std::string_view) override {}
};

BatchStep StepOf(const ConvertStep& step) {
  BatchStep s;
  s.name = step.operation.empty() ? step.label : step.operation;
  s.transform = step.transform;
  s.operation = step.transform == kCmdNone ? FindOperation(step.operation) : -1;
  s.strings = step.strings;
  s.toNextDepth = step.toNextDepth;
  s.reducible = step.fit;  // as in glanc convert: --fit, not the exact --resample
  return s;
}

// The folder an input lies in, for the comparison with the output folder.
std::string FolderOf(const std::string& path) {
  const auto parent = ParentPart(path);
  return parent ? (parent->empty() ? std::string("/") : std::string(*parent)) : std::string(".");
}

}  // namespace

void PrintBatchOptions(FILE* out) {
  std::fprintf(out,
               "        --type SHORT              (the encoder's short name; default PNG)\n"
               "        --pattern P               (output names: the first run of # numbers "
               "them, pic### gives pic001...)\n"
               "        --overwrite               replace files of the same name in DIR\n"
               "        --jobs N                  (pictures converted at once; default: every "
               "core)\n");
  PrintConvertOperations(out);
}

int Batch(int argc, char** argv) {
  const char* type = "PNG";
  const char* settings = nullptr;
  const char* out = nullptr;
  BatchJob job;
  std::vector<std::string> files;
  ConvertOps ops;
  for (int i = 0; i < argc; i++) {
    if (int taken = TakeConvertOption(argc, argv, &i, &ops)) {
      if (taken < 0) return 1;
      continue;
    }
    const bool valued = i + 1 < argc;
    if (!std::strcmp(argv[i], "--type") && valued) {
      type = argv[++i];
    } else if (!std::strcmp(argv[i], "--settings") && valued) {
      settings = argv[++i];
    } else if (!std::strcmp(argv[i], "--pattern") && valued) {
      job.pattern = argv[++i];
      const PatternProblem problem = CheckPattern(job.pattern);
      if (problem != PatternProblem::kNone)
        return Error("--pattern '" + job.pattern + "': " + std::string(PatternMessage(problem)));
    } else if (!std::strcmp(argv[i], "--jobs") && valued) {
      const auto n = ParseInt32(argv[++i]);
      if (!n || *n < 1 || *n > 1024)
        return Error(std::string("--jobs '") + argv[i] + "': expected a count of 1 to 1024");
      job.jobs = *n;
    } else if (!std::strcmp(argv[i], "--out") && valued) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--overwrite")) {
      job.overwrite = true;
    } else if (!std::strcmp(argv[i], "--allow-truncated")) {
      job.keepDamaged = true;
    } else if (!std::strcmp(argv[i], "--")) {
      for (i++; i < argc; i++) files.emplace_back(argv[i]);
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return Error(std::string("unknown option '") + argv[i] + "'");
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (!out || files.empty()) return Usage();

  EnsureCodecTables();
  job.encoder = FindEncoder(type);
  if (job.encoder < 0) return Error(std::string(type) + ": Encoder not found");
  if (settings) {
    const std::vector<std::string_view> parts = SplitCommas(settings);
    for (size_t k = 0; k < job.settings.size() && k < parts.size(); k++)
      job.settings[k] = std::string(parts[k]);
  }
  job.outputFolder = std::string(StripTrailingSeparator(out));
  for (const std::string& file : files)
    if (SameFolder(job.outputFolder, FolderOf(file)))
      return Error(std::string(out) + ": " + kSameFolderMessage);
  std::string message;
  if (!PrepareOutputFolder(job.outputFolder, &message))
    return Error(std::string(out) + ": " + message);

  SetWorkerThreads(ops.threads);
  EnsureOperationRegistry();
  for (const ConvertStep& step : ops.steps) job.chain.push_back(StepOf(step));
  ArgumentInputs inputs(files);
  BatchControl control;
  PrintedProgress progress;
  const BatchTotals totals = RunBatch(job, inputs, control, progress);
  std::fflush(stdout);
  const bool all = totals.written == static_cast<int>(files.size()) && !totals.syncFailed;
  return all ? 0 : 1;
}

}  // namespace glanc::cli
