// The inputs of a batch run from the dialogs: pictures of the current level of the picture
// list, by row. Files of a folder are read by path on any worker; archive members go
// through the archive workspace one at a time.
#pragma once

#include <mutex>
#include <vector>

#include "batch/batch_job.h"

namespace glanc {

struct PictureList;
struct PictureEntry;

class PictureListInputs final : public BatchInputs {
 public:
  // rows index the pictures of list's current level, in processing order.
  PictureListInputs(PictureList& list, const std::vector<int32_t>& rows);
  size_t Count() const override { return rows_.size(); }
  std::string Name(size_t i) const override;
  bool Load(size_t i, PictureLoader& loader) override;

 private:
  PictureList& list_;
  bool inArchive_ = false;
  std::vector<PictureEntry*> entries_;
  std::vector<std::string> names_;
  std::vector<std::string> paths_;  // the files on disk; empty for members
  std::vector<int32_t> rows_;
  std::mutex members_;  // the archive readers serve one member at a time
};

}  // namespace glanc
