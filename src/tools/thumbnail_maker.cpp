/*
 * Makes thumbnails on worker threads: from the disk cache when it holds a matching one, else from
 * a picture already decoded, else by loading the file or archive member. Request and AddShown fill
 * two queues under lock_ and start the workers. Run takes a job, makes the thumbnail outside the
 * lock and hands it to deliver_ with its batch number. Configure joins the workers before it
 * changes settings_, loadMember_ and deliver_, which is why the workers read these without the
 * lock.
 */
#include "tools/thumbnail_maker.h"

#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "image/image.h"
#include "image/picture_loader.h"
#include "process/resampler.h"
#include "tools/thumbnail_cache.h"
#include "tools/thumbnails.h"

namespace glanc {
namespace {

// While use is false the job bypasses the cache and the other fields mean nothing.
struct CacheTarget {
  bool use = false;
  CacheSize size = CacheSize::kNormal;
  std::string file;
  ThumbnailStamp stamp;
};

CacheTarget CacheTargetOf(const ThumbnailJob& job, const ThumbnailSettings& settings) {
  CacheTarget t;
  // FileUri needs an absolute path, so other paths go without the cache.
  if (settings.cacheHome.empty() || job.path.empty() || job.path[0] != '/') return t;
  std::optional<CacheSize> size = CacheSizeFor(settings.width, settings.height);
  // A thumbnail above 256 pixels would have to be blown up from the cached one, so it is made from
  // the picture directly.
  if (!size) return t;
  struct stat st;
  // Taken before MakeJobThumbnail loads the file: if its time changes during loading, the
  // thumbnail carries the old time and counts as stale at the next look.
  if (::stat(job.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return t;
  t.size = *size;
  t.stamp.mtime = static_cast<int64_t>(st.st_mtime);
  if (job.member) {
    // A member changes with the archive on disk; its own size is part of the key's check.
    t.stamp.uri = job.innerArchives.empty()
                      ? MemberUri(job.path, job.memberFullName)
                      : NestedMemberUri(job.path, job.innerArchives, job.memberFullName);
    t.stamp.size = job.size;
  } else {
    t.stamp.uri = FileUri(job.path);
    t.stamp.size = static_cast<uint64_t>(st.st_size);
  }
  t.file = CachedThumbnailPath(settings.cacheHome, t.stamp.uri, *size, job.member);
  t.use = true;
  return t;
}

// Fills done's thumbnail from picture, writing the shared cache's one on the way when there
// is a cache.
void FinishThumbnail(const Image* picture, const CacheTarget& cache,
                     const ThumbnailSettings& settings, ThumbnailDone& done) {
  if (cache.use) {
    // The shared cache gets a full-colour picture of its own size; ours is made from it.
    int side = CacheSizePixels(cache.size);
    OwnedImage forCache;
    int32_t w = 0, h = 0;
    FitThumbnail(picture->width, picture->height, side, side, &w, &h);
    std::string error;
    // A picture that already has the fitted size is copied, which spares a needless resampling.
    bool made = (w == picture->width && h == picture->height)
                    ? CopyImage(forCache.get(), picture) != 0
                    : Resample(picture, settings.kernel, w, h, forCache.get(), &error) != 0;
    if (made) {
      // done's size and depth must be set before this function is called; they are what the cache
      // file records.
      ThumbnailOrigin origin{done.width, done.height, done.bpp};
      // The result is ignored on purpose: without the cache file the thumbnail is still good and
      // is only made again another time.
      WriteCachedThumbnail(cache.file, cache.stamp, forCache.get(), origin);
      ShrinkToThumbnail(forCache.get(), settings.width, settings.height, settings.kernel,
                        done.thumbnail.get());
      return;
    }
  }
  ShrinkToThumbnail(picture, settings.width, settings.height, settings.kernel,
                    done.thumbnail.get());
}

}  // namespace

ThumbnailDone MakeJobThumbnail(const ThumbnailJob& job, const ThumbnailSettings& settings,
                               const MemberLoader& loadMember, PictureLoader& loader) {
  ThumbnailDone done;
  done.picture = job.picture;
  CacheTarget cache = CacheTargetOf(job, settings);
  if (cache.use) {
    OwnedImage cached;
    ThumbnailOrigin origin;
    if (ReadCachedThumbnail(cache.file, cache.stamp, cached.get(), &origin)) {
      done.fromCache = true;
      done.width = origin.width;
      done.height = origin.height;
      done.bpp = origin.bpp;
      ShrinkToThumbnail(cached.get(), settings.width, settings.height, settings.kernel,
                        done.thumbnail.get());
      return done;
    }
  }
  if (job.shown) {
    // Nothing to shrink: the result goes back with an empty thumbnail.
    if (!job.shown->dib) return done;
    done.width = job.shownWidth;
    done.height = job.shownHeight;
    done.bpp = job.shownBpp;
    FinishThumbnail(job.shown.get(), cache, settings, done);
    return done;
  }
  int side = cache.use ? CacheSizePixels(cache.size) : std::max(settings.width, settings.height);
  loader.reduced = kReducedThumbnail;
  // With a cache the loader is asked for the cache's size, so that the shared copy is not made
  // from a smaller decode: settings of 100 x 80 ask for 128 x 128, without a cache for 100 x 80.
  loader.wanted_width = cache.use ? side : settings.width;
  loader.wanted_height = cache.use ? side : settings.height;
  bool loaded =
      job.member ? (loadMember && loadMember(job, loader)) : loader.LoadFile(job.path) != 0;
  if (!loaded || !loader.info.frames || !loader.info.frames[0].dib) {
    // The loader serves the worker's next job too, so its picture is released on each way out
    // after a load.
    loader.Release();
    return done;
  }
  done.width = static_cast<uint32_t>(std::max(loader.info.width, 0));
  done.height = static_cast<uint32_t>(std::max(loader.info.height, 0));
  // The same limit of 64 that the cache accepts when it reads a depth back.
  done.bpp = static_cast<uint16_t>(std::clamp(loader.info.file_bpp, 0, 64));
  FinishThumbnail(&loader.info.frames[0], cache, settings, done);
  loader.Release();
  return done;
}

ThumbnailMaker::~ThumbnailMaker() {
  Stop();
}

// Leaves no worker running; the next Request or AddShown starts them with the new settings.
void ThumbnailMaker::Configure(const ThumbnailSettings& settings, MemberLoader loadMember,
                               ThumbnailDelivery deliver) {
  Stop();
  settings_ = settings;
  loadMember_ = std::move(loadMember);
  deliver_ = std::move(deliver);
}

void ThumbnailMaker::Request(std::vector<ThumbnailJob> jobs, uint32_t batch) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Work under way for an old batch must not keep a picture out of the new one.
    if (batch != batch_) active_.clear();
    batch_ = batch;
    // The new jobs replace those still waiting, so the latest order of importance holds.
    queue_.clear();
    // With picture 5 in the works, jobs 4, 5, 6 queue only 4 and 6.
    for (ThumbnailJob& job : jobs)
      if (!active_.count(job.picture)) queue_.push_back(std::move(job));
  }
  StartWorkers();
  wake_.notify_all();
}

void ThumbnailMaker::AddShown(ThumbnailJob job, uint32_t batch) {
  // Each holds a whole decoded picture: a quick walk through a folder keeps only the newest.
  constexpr size_t kShownWaiting = 2;
  {
    std::lock_guard<std::mutex> hold(lock_);
    while (shown_.size() >= kShownWaiting) shown_.pop_front();
    // The batch is kept with each job, because these survive a later Request that changes batch_.
    shown_.emplace_back(std::move(job), batch);
  }
  StartWorkers();
  wake_.notify_all();
}

// workers_ is not guarded by lock_, so the calls that start and stop workers must come from one
// thread.
void ThumbnailMaker::StartWorkers() {
  if (!workers_.empty()) return;
  // One core is left free: 8 give 7 workers. hardware_concurrency may answer 0, which the lower
  // bound turns into 1.
  int n = settings_.threads > 0
              ? settings_.threads
              : std::max(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1);
  for (int i = 0; i < n; i++) {
    auto worker = std::make_unique<Worker>();
    // If a thread cannot be started, those already running do the work; with none, the next
    // request tries again.
    if (!worker->Start([this](std::stop_token stop, uint32_t) { Run(stop); })) break;
    workers_.push_back(std::move(worker));
  }
}

void ThumbnailMaker::Cancel() {
  std::lock_guard<std::mutex> hold(lock_);
  queue_.clear();
}

bool ThumbnailMaker::Idle() {
  std::lock_guard<std::mutex> hold(lock_);
  return queue_.empty() && shown_.empty() && busy_ == 0;
}

// Empties both queues first, so no worker picks up another job, then asks all to stop before
// joining any, so they wind down together. The join happens without lock_, which Run needs to
// finish its job.
void ThumbnailMaker::Stop() {
  Cancel();
  {
    std::lock_guard<std::mutex> hold(lock_);
    shown_.clear();
  }
  for (auto& worker : workers_) worker->Stop();
  wake_.notify_all();
  for (auto& worker : workers_) worker->Join();
  workers_.clear();
  std::lock_guard<std::mutex> hold(lock_);
  active_.clear();
  busy_ = 0;
}

void ThumbnailMaker::Run(std::stop_token stop) {
  PictureLoader loader;
  for (;;) {
    ThumbnailJob job;
    uint32_t batch = 0;
    bool shown = false;
    {
      std::unique_lock<std::mutex> hold(lock_);
      // False only when a stop was requested and both queues are empty.
      if (!wake_.wait(hold, stop, [this] { return !queue_.empty() || !shown_.empty(); })) return;
      // Requested jobs go first; shown pictures wait until that queue is empty.
      shown = queue_.empty();
      if (shown) {
        job = std::move(shown_.front().first);
        batch = shown_.front().second;
        shown_.pop_front();
      } else {
        job = std::move(queue_.front());
        queue_.pop_front();
        batch = batch_;
        active_.insert(job.picture);
      }
      busy_++;
    }
    // Outside the lock, as decoding may take long and Request must not wait for it.
    ThumbnailDone done = MakeJobThumbnail(job, settings_, loadMember_, loader);
    done.batch = batch;
    job.shown.reset();  // the viewer's picture goes as soon as it is done with
    {
      std::lock_guard<std::mutex> hold(lock_);
      // After a batch change active_ was cleared, and this number may by now stand for another
      // worker's new job; erasing it would let that one be queued twice.
      if (!shown && batch == batch_) active_.erase(job.picture);
    }
    // Runs on the worker's thread, and also for jobs that yielded no thumbnail.
    if (deliver_) deliver_(std::move(done));
    {
      // Busy until the result was handed over: Idle() must not answer true while a made
      // thumbnail is still on its way to the list.
      std::lock_guard<std::mutex> hold(lock_);
      busy_--;
    }
    if (stop.stop_requested()) return;
  }
}

}  // namespace glanc
