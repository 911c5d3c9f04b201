#include "view/page_loader.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "browse/picture_list.h"
#include "image/image.h"
#include "image/picture_info.h"

namespace glanc {
namespace {

bool DefaultLoad(const PageRequest& request, PictureLoader& loader) {
  if (!request.path.empty()) return loader.LoadFile(request.path) != 0;
  PictureList& list = ThePictureList();
  if (!request.entry || !list.archives) return false;
  return list.archives->LoadMember(list, *request.entry, loader);
}

}  // namespace

PageLoader::PageLoader() : load_(DefaultLoad) {
  loader_.io.Progress = OnProgress;
  // The progress callback finds its way back through this pointer, so the object must stay at its
  // address.
  loader_.io.progress_context = this;
}

PageLoader::~PageLoader() {
  Stop(true);
}

// Stored without a lock although the worker calls it, so it has to be set before the first
// Request.
void PageLoader::SetNotify(std::function<void()> notify) {
  notify_ = std::move(notify);
}

void PageLoader::SetLoad(LoadFn load) {
  load_ = load ? std::move(load) : LoadFn(DefaultLoad);
}

void PageLoader::SetAbort(int32_t value) {
  std::atomic_ref<int32_t>(loader_.info.abort).store(value);
  // The helper's decode serves the same request: it stops with it (and is cleared only when
  // it starts).
  if (value) std::atomic_ref<int32_t>(helperLoader_.info.abort).store(value);
}

uint32_t PageLoader::Request(std::vector<PageRequest> requests, std::vector<PageRequest> prefetch,
                             int32_t listGeneration, int32_t pageCount) {
  // The picture being decoded goes on when the new list shows it too: the current picture
  // decoded ahead, or a page of a continuous strip that stays in the window after a shift.
  bool keepDecoding = false;
  const PictureEntry* decoding = decoding_.load();
  if (decoding && decodingList_.load() == listGeneration)
    for (const PageRequest& r : requests) keepDecoding = keepDecoding || r.entry == decoding;
  uint32_t generation;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    requests_ = std::move(requests);
    prefetch_ = std::move(prefetch);
    requestListGeneration_ = listGeneration;
    requestPageCount_ = std::clamp<int32_t>(pageCount, 1, kMaxPages);
    dropList_ = false;
    results_.clear();
    progress_ = -1;
    generation = worker_.Advance();
  }
  // Anything else is stopped; a picture that goes on is taken from its slot.
  if (!keepDecoding) SetAbort(1);
  if (!worker_.Running()) {
    state_ = LoaderState::kStarting;
    if (!worker_.Start([this](std::stop_token stop, uint32_t) { Run(stop); })) {
      // No thread to be had: the list is handled here, at once.
      std::vector<PageRequest> r, p;
      int32_t list, count;
      {
        std::lock_guard<std::mutex> hold(mutex_);
        r = requests_;
        p = prefetch_;
        list = requestListGeneration_;
        count = requestPageCount_;
      }
      state_ = LoaderState::kLoading;
      HandleList(generation, r, p, list, count);
      state_ = LoaderState::kEnded;
      return generation;
    }
  }
  wake_.notify_one();
  return generation;
}

void PageLoader::Stop(bool wait) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    worker_.Advance();
    requests_.clear();
    prefetch_.clear();
    results_.clear();
    dropList_ = true;
  }
  SetAbort(1);
  if (wait) {
    worker_.Stop();
    worker_.Join();
    state_ = LoaderState::kEnded;
    return;
  }
  wake_.notify_all();
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return state_.load() != LoaderState::kLoading; });
}

// Takes no lock, so it must not run while HandleList is using the slots.
void PageLoader::DropSlots() {
  for (Slot& s : slots_) s = Slot{};
}

std::vector<PageResult> PageLoader::TakeResults() {
  std::vector<PageResult> taken;
  std::lock_guard<std::mutex> hold(mutex_);
  notifyPending_ = false;
  const uint32_t generation = worker_.Generation();
  for (PageResult& r : results_)
    if (r.generation == generation) taken.push_back(std::move(r));
  results_.clear();
  return taken;
}

bool PageLoader::Current(uint32_t generation) const {
  return worker_.Current(generation);
}

void PageLoader::Run(std::stop_token stop) {
  std::unique_lock<std::mutex> lock(mutex_);
  uint32_t handled = 0;
  while (!stop.stop_requested()) {
    if (worker_.Generation() == handled) {
      state_ = LoaderState::kIdle;
      idle_.notify_all();
      wake_.wait(lock, stop, [&] { return worker_.Generation() != handled; });
      continue;
    }
    handled = worker_.Generation();
    // After a stop the slots are the owner's until the next list comes (DropSlots may be
    // freeing them this moment): there is nothing to do.
    if (dropList_) continue;
    std::vector<PageRequest> requests = requests_;
    std::vector<PageRequest> prefetch = prefetch_;
    const int32_t list = requestListGeneration_;
    const int32_t count = requestPageCount_;
    state_ = LoaderState::kLoading;
    lock.unlock();
    HandleList(handled, requests, prefetch, list, count);
    lock.lock();
  }
  state_ = LoaderState::kEnded;
  idle_.notify_all();
}

int PageLoader::FindSlot(const PictureEntry* entry, int32_t listGeneration) const {
  if (!entry) return -1;
  for (int i = 0; i < kPageSlots; i++)
    if (SlotAt(i).entry == entry && SlotAt(i).listGeneration == listGeneration && SlotAt(i).picture)
      return i;
  return -1;
}

void PageLoader::KeepAside(int slot, int32_t pageCount) {
  if (!SlotAt(slot).picture) return;
  for (int i = pageCount; i < kPageSlots; i++) {
    if (!SlotAt(i).picture) {
      SlotAt(i) = std::move(SlotAt(slot));
      break;
    }
  }
  SlotAt(slot) = Slot{};
}

// Kept pictures that no request or read-ahead names and that lie more than one step from
// the current picture go, so at most a few decoded pictures are held.
void PageLoader::TrimSpares(const std::vector<PageRequest>& requests,
                            const std::vector<PageRequest>& prefetch, int32_t pageCount) {
  if (requests.empty()) return;
  const int32_t current = requests.front().index;
  for (int i = pageCount; i < kPageSlots; i++) {
    Slot& s = SlotAt(i);
    if (!s.picture) continue;
    bool named = false;
    for (const auto* list : {&requests, &prefetch})
      for (const PageRequest& r : *list) named = named || r.entry == s.entry;
    if (!named && std::abs(int64_t(s.index) - current) > 1) s = Slot{};
  }
}

// An empty spare slot for read-ahead picture number ahead; when none is, a kept picture
// gives way unless the window shows it or the read-ahead names it earlier.
int PageLoader::FreeSpare(const std::vector<PageRequest>& requests,
                          const std::vector<PageRequest>& prefetch, size_t ahead,
                          int32_t pageCount) {
  for (int i = pageCount; i < kPageSlots; i++)
    if (!SlotAt(i).picture) return i;
  for (int i = pageCount; i < kPageSlots; i++) {
    bool named = false;
    for (const PageRequest& r : requests) named = named || r.entry == SlotAt(i).entry;
    for (size_t k = 0; k < ahead && k < prefetch.size(); k++)
      named = named || prefetch[k].entry == SlotAt(i).entry;
    if (!named) {
      SlotAt(i) = Slot{};
      return i;
    }
  }
  return -1;
}

void PageLoader::HandleList(uint32_t generation, const std::vector<PageRequest>& requests,
                            const std::vector<PageRequest>& prefetch, int32_t listGeneration,
                            int32_t pageCount) {
  for (Slot& s : slots_)
    if (s.picture && s.listGeneration != listGeneration) s = Slot{};
  // A picture already decoded (shown before, or read ahead) moves to the slot it is wanted
  // in instead of being decoded again.
  for (const PageRequest& r : requests) {
    if (r.slot < 0 || r.slot >= kPageSlots) continue;
    int found = FindSlot(r.entry, listGeneration);
    if (found >= 0 && found != r.slot) std::swap(SlotAt(found), SlotAt(r.slot));
  }
  for (size_t k = 0; k < requests.size(); k++) {
    const PageRequest& r = requests[k];
    if (!Current(generation)) return;
    if (r.slot < 0 || r.slot >= kPageSlots) continue;
    Slot& s = SlotAt(r.slot);
    if (!(s.entry == r.entry && s.listGeneration == listGeneration && s.picture)) {
      KeepAside(r.slot, pageCount);
      SharedPicture picture = Decode(generation, listGeneration, r, k == 0);
      if (!picture) continue;  // aborted: the slot stays empty
      s = Slot{r.entry, r.index, listGeneration, std::move(picture)};
    }
    Publish({generation, r.slot, r.entry, r.index, s.picture});
  }
  // Pictures read ahead are reported too (slot -1): a continuous strip takes the next page
  // from there when its window shifts.
  for (size_t k = 0; k < prefetch.size(); k++) {
    const PageRequest& p = prefetch[k];
    if (!Current(generation)) return;
    if (int held = FindSlot(p.entry, listGeneration); held >= 0) {
      Publish({generation, -1, p.entry, p.index, SlotAt(held).picture});
      continue;
    }
    TrimSpares(requests, prefetch, pageCount);
    int spare = FreeSpare(requests, prefetch, k, pageCount);
    if (spare < 0) break;
    SharedPicture picture = Decode(generation, listGeneration, p, false);
    if (!picture) continue;
    SlotAt(spare) = Slot{p.entry, p.index, listGeneration, picture};
    Publish({generation, -1, p.entry, p.index, std::move(picture)});
  }
  TrimSpares(requests, prefetch, pageCount);
}

SharedPicture PageLoader::Decode(uint32_t generation, int32_t listGeneration,
                                 const PageRequest& request, bool first) {
  decoding_ = request.entry;
  decodingList_ = listGeneration;
  reportProgress_ = first;
  SetAbort(0);
  // A list that came in before the flag was cleared is seen here; one that comes later
  // sets the flag again.
  if (!Current(generation)) {
    decoding_ = nullptr;
    return nullptr;
  }
  PictureInfo& info = loader_.info;
  // The first picture may hand over previews: the grids of its passes from this decode,
  // and a reduced picture from a second decode that its first progress report starts
  // beside this one when the decoder can reduce (see OnProgress).
  if (first && request.coverWidth > 0 && request.coverHeight > 0) {
    previewing_ = &request;
    previewGeneration_ = generation;
  }
  bool ok;
  {
    WatchPasses watch(previewing_ ? this : nullptr);
    ok = load_(request, loader_);
  }
  previewing_ = nullptr;
  StopHelper();
  reportProgress_ = false;
  decoding_ = nullptr;
  if (!ok && std::atomic_ref<int32_t>(info.abort).load() != 0) return nullptr;
  if (ok) return TakePicture(loader_, false);
  std::string message = HasMessage(&info) ? std::string(info.message) : request.name;
  return MakeErrorPage("Error", message, ErrorIcon::kError);
}

SharedPicture PageLoader::TakePicture(PictureLoader& loader, bool preview) {
  PictureInfo& info = loader.info;
  auto picture = std::make_shared<LoadedPicture>();
  if (info.frame_count > 0) picture->image.TakeFrom(&info.frames[0]);
  picture->fileWidth = info.width;
  picture->fileHeight = info.height;
  picture->fileBpp = info.file_bpp;
  picture->preview = preview ? 1 : 0;
  if (info.damaged) picture->damage = DamageText(&info);
  return picture;
}

// On the loader thread, at the whole decode's progress: once the decoder and the stated
// size are known, a decoder that reduces a picture at least twice the window's size gets a
// reduced decode of the same file on the helper thread. Archive members are read once.
void PageLoader::StartHelperWhenWorth() {
  const PageRequest* request = previewing_;
  if (!request || helper_.joinable() || helperTried_ == previewGeneration_ ||
      request->path.empty() || !loader_.current || !loader_.current->reduces)
    return;
  helperTried_ = previewGeneration_;
  const int32_t w = loader_.info.width, h = loader_.info.height;
  if (w <= 0 || h <= 0 ||
      std::max(w / request->coverWidth, h / request->coverHeight) < kPreviewReduction)
    return;
  std::atomic_ref<int32_t>(helperLoader_.info.abort).store(0);
  helper_ = std::thread([this, copy = *request, generation = previewGeneration_] {
    helperLoader_.reduced = kReducedAccurate;
    helperLoader_.wanted_width = copy.coverWidth;
    helperLoader_.wanted_height = copy.coverHeight;
    const bool ok = load_(copy, helperLoader_);
    const PictureInfo& info = helperLoader_.info;
    const Image* frame = ok && info.frame_count > 0 ? &info.frames[0] : nullptr;
    if (frame && frame->dib && (frame->width < info.width || frame->height < info.height) &&
        std::atomic_ref<int32_t>(helperLoader_.info.abort).load() == 0)
      Publish({generation, copy.slot, copy.entry, copy.index, TakePicture(helperLoader_, true)});
    helperLoader_.Release();
  });
}

// The whole picture is in (or the decode ended): a reduced one still on its way is not
// wanted any more.
void PageLoader::StopHelper() {
  if (!helper_.joinable()) return;
  std::atomic_ref<int32_t>(helperLoader_.info.abort).store(1);
  helper_.join();
}

// A pass of the first picture completed a grid: a copy of it is handed over as a preview of
// the picture's own size.
void PageLoader::GridDone(const Image& image, int32_t stepX, int32_t stepY) {
  const PageRequest* request = previewing_;
  if (!request || int64_t(image.width) * image.height < kPassPreviewPixels ||
      !Current(previewGeneration_) || std::atomic_ref<int32_t>(loader_.info.abort).load() != 0)
    return;
  auto picture = std::make_shared<LoadedPicture>();
  if (!SampleGrid(picture->image.get(), &image, stepX, stepY)) return;
  picture->fileWidth = image.width;
  picture->fileHeight = image.height;
  picture->fileBpp = loader_.info.file_bpp;
  picture->preview = 1;
  Publish({previewGeneration_, request->slot, request->entry, request->index, std::move(picture)});
}

void PageLoader::Publish(PageResult result) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!worker_.Current(result.generation)) return;
    results_.push_back(std::move(result));
  }
  Notify();
}

void PageLoader::Notify() {
  // Further notices are held back until TakeResults clears the flag, so a burst of results and
  // progress steps leads to one call.
  if (!notifyPending_.exchange(true) && notify_) notify_();
}

void PageLoader::OnProgress(CodecIo* io, int percent) {
  auto* self = static_cast<PageLoader*>(io->progress_context);
  if (!self || !self->reportProgress_.load()) return;
  self->StartHelperWhenWorth();
  percent = std::clamp(percent, 0, 100);
  if (self->progress_.exchange(percent) != percent) self->Notify();
}

}  // namespace glanc
