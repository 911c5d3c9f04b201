/*
 * Builds the steps a batch chain can be made of, a fixed table of commands first and then one step
 * per registry entry, which the step refers to by index.
 */
#include "batch/batch_functions.h"

#include "process/operation_registry.h"
#include "process/resample_op.h"

namespace glanc {

BatchStep TransformStep(CommandId command) {
  BatchStep step;
  step.name = std::string(CommandName(command));
  step.transform = command;
  return step;
}

BatchStep OperationStep(int index) {
  BatchStep step;
  const OperationEntry* entry = OperationAt(index);
  step.name = entry ? entry->name : std::string();
  step.operation = index;
  // The entry is recognised by the address of its row; an index without an entry leaves the flag
  // false.
  step.reducible = entry && entry->row == &kResampleOperation;
  return step;
}

std::vector<BatchStep> AvailableBatchFunctions() {
  static constexpr CommandId kTransforms[] = {
      kCmdFlipHorizontal, kCmdFlipVertical, kCmdRotateLeft, kCmdRotateRight, kCmdNegative,
      kCmdRgbToBgr,       kCmdRgbToBrg,     kCmdRgbToGrb,   kCmdRgbToGbr,    kCmdRgbToRbg,
  };
  std::vector<BatchStep> steps;
  for (CommandId command : kTransforms) steps.push_back(TransformStep(command));
  // Has to precede the read of entries; the loop's position then becomes each step's operation.
  EnsureOperationRegistry();
  const auto& entries = TheOperationRegistry().entries;
  for (size_t i = 0; i < entries.size(); i++) steps.push_back(OperationStep(static_cast<int>(i)));
  return steps;
}

bool HasSetup(const BatchStep& step) {
  // A step with a transform skips the lookup and has no setup.
  const OperationEntry* entry = step.transform == kCmdNone ? OperationAt(step.operation) : nullptr;
  return entry && entry->setup;
}

}  // namespace glanc
