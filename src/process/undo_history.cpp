/*
 * Keeps undo steps within a memory budget. A step holds either a transform command, undone by
 * running its inverse, or a picture, undone by swapping it with the current one. h.current is the
 * index of the last step in effect; those after it can be redone until RecordStep drops them.
 * h.total must stay the sum of the steps' costs, so whatever adds, removes or swaps a step adjusts
 * it. h.changes is kept apart from the list, so losing the steps does not make an edited picture
 * look saved.
 */
#include "process/undo_history.h"

#include <algorithm>

#include "image/image.h"
#include "process/transforms.h"
#include "settings/options.h"

namespace glanc {
namespace {

// The bytes a step's record, label and list slot are counted for.
constexpr int64_t kPictureStepOverhead = 89;
constexpr int64_t kCommandStepOverhead = 13;
constexpr int64_t kMinBudgetKb = 100;
constexpr int64_t kMaxBudgetKb = 500000;

// The cost is read before the erase destroys the step. h.current is left to the caller: RecordStep
// lowers it when dropping from the front, while DiscardRedo removes only steps above it.
void RemoveStep(UndoHistory& h, size_t index) {
  h.total -= h.steps[index]->cost;
  h.steps.erase(h.steps.begin() + static_cast<ptrdiff_t>(index));
}

// Afterwards the step holds the picture just replaced, which is why undo and redo can use the same
// swap.
void SwapPictures(UndoStep& step, Image* current) {
  OwnedImage held = std::move(step.picture);
  step.picture.TakeFrom(current);
  held.MoveTo(current);
}

// The picture swapped in may differ in size from the one the step was charged for.
void Recost(UndoHistory& h, UndoStep& step) {
  h.total -= step.cost;
  step.cost = PictureStepCost(step.label, step.picture.get());
  h.total += step.cost;
}

}  // namespace

namespace {

UndoHistory*& HistoryInUse() {
  static UndoHistory* history = nullptr;
  return history;
}

}  // namespace

UndoHistory& TheUndoHistory() {
  static UndoHistory plain;
  UndoHistory* history = HistoryInUse();
  return history ? *history : plain;
}

// The pointer is not owned, so the history must outlive its use here; null goes back to the
// built-in one.
void UseUndoHistory(UndoHistory* history) {
  HistoryInUse() = history;
}

int64_t UndoBudget(const UndoHistory& history) {
  // A budget set on the history itself is in bytes and skips the clamp; 0 refuses every step,
  // since each costs something.
  if (history.budget >= 0) return history.budget;
  const int64_t kb =
      std::clamp<int64_t>(int64_t(TheOptions().undoMemoryKb), kMinBudgetKb, kMaxBudgetKb);
  return kb * 1024;
}

int64_t PictureStepCost(std::string_view label, const Image* picture) {
  int64_t cost = int64_t(label.size()) + kPictureStepOverhead + int64_t(picture->block_size);
  if (picture->alpha) cost += int64_t(picture->alpha_capacity);
  return cost;
}

// "Flip Vertical" costs 13 + 13 = 26 bytes.
int64_t CommandStepCost(std::string_view label) {
  return int64_t(label.size()) + kCommandStepOverhead;
}

uint64_t RecordStep(UndoHistory& h, std::string_view label, CommandId command, Image* picture,
                    Image* refused) {
  DiscardRedo(h);
  h.changes++;
  const bool has_picture = picture && picture->dib;
  // The picture has already changed, so without this step the older ones no longer lead back from
  // it and all are dropped. The picture passed in is moved to refused or freed.
  auto fail = [&]() -> uint64_t {
    ClearHistory(h);
    if (picture) {
      if (refused && picture->dib)
        MoveImage(refused, picture);
      else
        FreeImage(picture);
    }
    return 0;
  };
  // Exactly one of command and picture must be given; both or neither fails.
  if ((command == kCmdNone) == !has_picture) return fail();
  const int64_t cost = has_picture ? PictureStepCost(label, picture) : CommandStepCost(label);
  const int64_t budget = UndoBudget(h);
  // The oldest steps go first, and current moves down with them. A step larger than the whole
  // budget empties the list and then fails below.
  while (!h.steps.empty() && h.total + cost > budget) {
    RemoveStep(h, 0);
    h.current--;
  }
  if (h.total + cost > budget) return fail();
  auto step = std::make_unique<UndoStep>();
  step->label = label;
  step->command = command;
  step->cost = cost;
  step->serial = ++h.lastSerial;
  if (has_picture) step->picture.TakeFrom(picture);
  h.total += cost;
  h.steps.push_back(std::move(step));
  h.current = static_cast<int32_t>(h.steps.size()) - 1;
  return h.lastSerial;
}

bool UndoLastStep(UndoHistory& h, Image* current, CommandId* command) {
  if (h.current < 0 || h.current >= static_cast<int32_t>(h.steps.size())) return false;
  UndoStep& step = *h.steps[size_t(h.current)];
  if (step.command != kCmdNone) {
    // Returning before current and changes move keeps the history in line with the unchanged
    // picture.
    if (!ApplyTransform(InverseTransform(step.command), current)) return false;
  } else {
    SwapPictures(step, current);
    Recost(h, step);
  }
  h.current--;
  // Undoing past a save gives -1, which still counts as unsaved; redoing brings it back to 0.
  h.changes--;
  if (command) *command = step.command;
  return true;
}

bool RedoNextStep(UndoHistory& h, Image* current, CommandId* command) {
  const int32_t next = h.current + 1;
  if (next < 0 || next >= static_cast<int32_t>(h.steps.size())) return false;
  UndoStep& step = *h.steps[size_t(next)];
  if (step.command != kCmdNone) {
    if (!ApplyTransform(step.command, current)) return false;
  } else {
    SwapPictures(step, current);
    Recost(h, step);
  }
  h.current = next;
  h.changes++;
  if (command) *command = step.command;
  return true;
}

std::string_view UndoLabel(const UndoHistory& h) {
  const UndoStep* step = ItemAt(h.steps, h.current);
  return step ? std::string_view(step->label) : std::string_view();
}

std::string_view RedoLabel(const UndoHistory& h) {
  const UndoStep* step = ItemAt(h.steps, long(h.current) + 1);
  return step ? std::string_view(step->label) : std::string_view();
}

uint64_t CurrentSerial(const UndoHistory& h) {
  const UndoStep* step = ItemAt(h.steps, h.current);
  return step ? step->serial : 0;
}

void DiscardRedo(UndoHistory& h) {
  // With current 1 of four steps, two are kept; with current -1, none.
  const size_t keep = size_t(std::max(h.current + 1, 0));
  while (h.steps.size() > keep) RemoveStep(h, h.steps.size() - 1);
}

// Leaves changes and lastSerial alone: the picture still counts as edited, and later steps do not
// reuse old serials.
void ClearHistory(UndoHistory& h) {
  h.steps.clear();
  h.current = -1;
  h.total = 0;
}

void ResetHistory(UndoHistory& h) {
  ClearHistory(h);
  h.changes = 0;
}

bool HasUnsavedChanges(const UndoHistory& history) {
  return history.changes != 0;
}

void MarkHistorySaved(UndoHistory& history) {
  history.changes = 0;
}

}  // namespace glanc
