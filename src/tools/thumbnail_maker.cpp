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

struct CacheTarget {
  bool use = false;
  CacheSize size = CacheSize::kNormal;
  std::string file;
  ThumbnailStamp stamp;
};

CacheTarget CacheTargetOf(const ThumbnailJob& job, const ThumbnailSettings& settings) {
  CacheTarget t;
  if (settings.cacheHome.empty() || job.path.empty() || job.path[0] != '/') return t;
  std::optional<CacheSize> size = CacheSizeFor(settings.width, settings.height);
  if (!size) return t;
  struct stat st;
  if (::stat(job.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return t;
  t.size = *size;
  t.stamp.mtime = static_cast<int64_t>(st.st_mtime);
  if (job.member) {
    // A member changes with its archive; its own size is part of the key's check.
    t.stamp.uri = MemberUri(job.path, job.memberFullName);
    t.stamp.size = job.size;
  } else {
    t.stamp.uri = FileUri(job.path);
    t.stamp.size = static_cast<uint64_t>(st.st_size);
  }
  t.file = CachedThumbnailPath(settings.cacheHome, t.stamp.uri, *size, job.member);
  t.use = true;
  return t;
}

}  // namespace

ThumbnailDone MakeJobThumbnail(const ThumbnailJob& job, const ThumbnailSettings& settings,
                               const MemberLoader& loadMember, PictureLoader& loader) {
  ThumbnailDone done;
  done.picture = job.picture;
  CacheTarget cache = CacheTargetOf(job, settings);
  if (cache.use) {
    OwnedImage cached;
    if (ReadCachedThumbnail(cache.file, cache.stamp, cached.get())) {
      done.fromCache = true;
      ShrinkToThumbnail(cached.get(), settings.width, settings.height, settings.kernel,
                        done.thumbnail.get());
      return done;
    }
  }
  int side = cache.use ? CacheSizePixels(cache.size) : std::max(settings.width, settings.height);
  loader.reduced = 1;
  loader.wanted_width = cache.use ? side : settings.width;
  loader.wanted_height = cache.use ? side : settings.height;
  bool loaded =
      job.member ? (loadMember && loadMember(job, loader)) : loader.LoadFile(job.path) != 0;
  if (!loaded || !loader.info.frames || !loader.info.frames[0].dib) {
    loader.Release();
    return done;
  }
  const Image* picture = &loader.info.frames[0];
  done.width = static_cast<uint32_t>(std::max(loader.info.width, 0));
  done.height = static_cast<uint32_t>(std::max(loader.info.height, 0));
  done.bpp = static_cast<uint16_t>(std::clamp(loader.info.file_bpp, 0, 64));
  if (cache.use) {
    // The shared cache gets a full-colour picture of its own size; ours is made from it.
    OwnedImage forCache;
    int32_t w = 0, h = 0;
    FitThumbnail(picture->width, picture->height, side, side, &w, &h);
    std::string error;
    bool made = (w == picture->width && h == picture->height)
                    ? CopyImage(forCache.get(), picture) != 0
                    : Resample(picture, settings.kernel, w, h, forCache.get(), &error) != 0;
    if (made) {
      WriteCachedThumbnail(cache.file, cache.stamp, forCache.get());
      ShrinkToThumbnail(forCache.get(), settings.width, settings.height, settings.kernel,
                        done.thumbnail.get());
      loader.Release();
      return done;
    }
  }
  ShrinkToThumbnail(picture, settings.width, settings.height, settings.kernel,
                    done.thumbnail.get());
  loader.Release();
  return done;
}

ThumbnailMaker::~ThumbnailMaker() {
  Stop();
}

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
    if (batch != batch_) active_.clear();
    batch_ = batch;
    queue_.clear();
    for (ThumbnailJob& job : jobs)
      if (!active_.count(job.picture)) queue_.push_back(std::move(job));
  }
  if (workers_.empty()) {
    int n = settings_.threads > 0
                ? settings_.threads
                : std::max(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1);
    for (int i = 0; i < n; i++) {
      auto worker = std::make_unique<Worker>();
      if (!worker->Start([this](std::stop_token stop, uint32_t) { Run(stop); })) break;
      workers_.push_back(std::move(worker));
    }
  }
  wake_.notify_all();
}

void ThumbnailMaker::Cancel() {
  std::lock_guard<std::mutex> hold(lock_);
  queue_.clear();
}

bool ThumbnailMaker::Idle() {
  std::lock_guard<std::mutex> hold(lock_);
  return queue_.empty() && busy_ == 0;
}

void ThumbnailMaker::Stop() {
  Cancel();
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
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (!wake_.wait(hold, stop, [this] { return !queue_.empty(); })) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      batch = batch_;
      active_.insert(job.picture);
      busy_++;
    }
    ThumbnailDone done = MakeJobThumbnail(job, settings_, loadMember_, loader);
    done.batch = batch;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (batch == batch_) active_.erase(job.picture);
      busy_--;
    }
    if (deliver_) deliver_(std::move(done));
    if (stop.stop_requested()) return;
  }
}

}  // namespace glanc
