// The workers that make thumbnails: several threads (one fewer than the cores) take jobs in
// the order they were asked for, each with a loader of its own asking the decoder for a
// reduced picture (JPEG decodes at 1/2, 1/4 or 1/8). A job carries copies of what it needs,
// never a pointer into the picture list, and the batch number of the list it was made for:
// whoever receives a result drops it when the list changed since. The disk cache of
// thumbnail_cache.h is read first and written after a picture was decoded. Pictures the
// viewer has decoded already are made into thumbnails too, after the jobs of the list.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/size_text.h"
#include "base/worker.h"
#include "image/owned_image.h"

namespace glanc {

class PictureLoader;

struct ThumbnailJob {
  int32_t picture = -1;
  std::string path;  // the file; for a member, the archive on disk
  // Archive members: the member as the archive level lists it, and for an archive inside
  // archives the member paths of those between, outermost first.
  bool member = false;
  std::vector<std::string> innerArchives;
  std::string memberName;
  std::string memberFullName;
  int32_t memberId = -1;
  uint64_t size = 0;
  FileTime modified = 0;
  // A picture the viewer decoded already: the thumbnail is made from it, not from the file,
  // and the picture's size as the file stores it comes along.
  std::shared_ptr<const Image> shown;
  uint32_t shownWidth = 0;
  uint32_t shownHeight = 0;
  uint16_t shownBpp = 0;
};

struct ThumbnailDone {
  int32_t picture = -1;
  uint32_t batch = 0;
  OwnedImage thumbnail;  // empty when the picture could not be read
  // The picture's size as loaded, or as the disk cache recorded it; 0 when not known.
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bpp = 0;
  bool fromCache = false;
};

struct ThumbnailSettings {
  int32_t width = 120;
  int32_t height = 120;
  int kernel = 2;
  std::string cacheHome;  // "" keeps no disk cache
  int threads = 0;        // 0: the cores less one, at least one
};

// Loads an archive member into loader (on a worker thread).
using MemberLoader = std::function<bool(const ThumbnailJob& job, PictureLoader& loader)>;
// Takes a result, on the worker thread that made it.
using ThumbnailDelivery = std::function<void(ThumbnailDone done)>;

// Makes one job's thumbnail with loader: from the cache when it has a fresh one, else by
// decoding (and then into the cache). Used by the workers and by tests.
ThumbnailDone MakeJobThumbnail(const ThumbnailJob& job, const ThumbnailSettings& settings,
                               const MemberLoader& loadMember, PictureLoader& loader);

class ThumbnailMaker {
 public:
  ThumbnailMaker() = default;
  ~ThumbnailMaker();
  ThumbnailMaker(const ThumbnailMaker&) = delete;
  ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

  // Stops the workers first when they run.
  void Configure(const ThumbnailSettings& settings, MemberLoader loadMember,
                 ThumbnailDelivery deliver);
  const ThumbnailSettings& settings() const { return settings_; }
  // What waits is replaced by jobs, done in their order for batch; a picture a worker is
  // making already for the same batch is not asked again. Starts the workers when needed.
  void Request(std::vector<ThumbnailJob> jobs, uint32_t batch);
  // A picture the viewer showed, made after every job of the list; Request and Cancel keep
  // it. Only the newest few wait, each holding a whole picture.
  void AddShown(ThumbnailJob job, uint32_t batch);
  // Drops every waiting job of the list at once; jobs under way end and deliver for their
  // batch.
  void Cancel();
  // Cancels, stops and joins every worker.
  void Stop();
  int Threads() const { return static_cast<int>(workers_.size()); }
  // True when no job waits or is under way and every result was handed to deliver.
  bool Idle();

 private:
  void Run(std::stop_token stop);
  void StartWorkers();

  ThumbnailSettings settings_;
  MemberLoader loadMember_;
  ThumbnailDelivery deliver_;
  std::mutex lock_;
  std::condition_variable_any wake_;
  std::deque<ThumbnailJob> queue_;
  std::deque<std::pair<ThumbnailJob, uint32_t>> shown_;  // with the batch each was shown in
  uint32_t batch_ = 0;
  std::set<int32_t> active_;  // pictures being made for batch_
  int busy_ = 0;
  std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace glanc
