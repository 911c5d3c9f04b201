// The functions batch conversion offers for its chain, in the order of the dialog's list:
// the simple transforms by their command names, then every registry entry in registry
// order (the built-in ones, then the plug-ins').
#pragma once

#include <vector>

#include "batch/batch_job.h"

namespace glanc {

std::vector<BatchStep> AvailableBatchFunctions();

// A chain step for a simple transform, named by its command; for registry entry index,
// named by the entry, with empty strings.
BatchStep TransformStep(CommandId command);
BatchStep OperationStep(int index);

// Whether step is a registry entry with a setup, so that the chain can ask for its strings.
bool HasSetup(const BatchStep& step);

}  // namespace glanc
