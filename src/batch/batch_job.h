// One batch conversion as the dialogs and glanc batch describe it: the inputs, the chain of
// functions run on each, the output folder, naming and encoder, and the two interfaces the
// run talks through (where the pictures come from, where progress and the log go).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/command_table.h"
#include "settings/options.h"

namespace glanc {

class PictureLoader;
struct Image;

// One function of the chain: a simple transform, or a registry entry with its strings.
struct BatchStep {
  std::string name;                // shown on the second progress bar
  CommandId transform = kCmdNone;  // a transform, or kCmdNone for a registry entry
  int operation = -1;              // the registry index
  OperationStrings strings;
  bool toNextDepth = false;  // "Increase Bpp" to the depth above each picture's own
  // A "Resample" that, as the chain's first step, may have the picture read reduced when it
  // halves it at least (process/reduced_resample.h).
  bool reducible = false;
};

struct BatchJob {
  std::string outputFolder;
  std::string pattern;  // empty: each output keeps its input's name
  bool overwrite = false;
  int encoder = -1;  // index into the encoder table
  EncoderStrings settings;
  std::vector<BatchStep> chain;
  int jobs = 0;              // pictures converted at once; 0: one per core
  bool keepDamaged = false;  // convert a picture that lost part of its data (logged)
};

// Where the pictures come from. Name is asked on the calling thread before any work; Load
// is called by every worker, with a loader of its own, possibly at the same time.
class BatchInputs {
 public:
  virtual ~BatchInputs() = default;
  virtual size_t Count() const = 0;
  // The picture's name as the log shows it; its file-name part names the output.
  virtual std::string Name(size_t i) const = 0;
  virtual bool Load(size_t i, PictureLoader& loader) = 0;
};

// Where the run reports. Every call comes with the others serialised, from any worker; log
// lines come in input order (the lines of a picture once those before it are done).
class BatchProgress {
 public:
  virtual ~BatchProgress() = default;
  // One log line, without a line end.
  virtual void Line(std::string_view line) = 0;
  // Picture number (1-based) of count is started.
  virtual void PictureStarted(size_t number, size_t count, std::string_view name) = 0;
  // Function number (1-based) of count runs on the oldest picture still in work.
  virtual void FunctionStarted(size_t number, size_t count, std::string_view name) = 0;
  // The oldest picture in work is being written.
  virtual void Saving(std::string_view name) = 0;
};

// Runs a function of the chain on picture; 0 with the reason in error.
int RunBatchStep(const BatchStep& step, Image* picture, std::string* error);

}  // namespace glanc
