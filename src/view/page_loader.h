// The view's page loader: one worker thread that decodes the requested pictures into its
// own slots and hands each finished one to the main thread.
//
// A request list replaces the one before it: its generation is raised and a picture in
// progress is aborted through the loader's abort flag (unless it is the picture the new
// list asks for first). The thread looks at the generation between pictures, so only the
// newest list is ever shown. Results are kept under one small lock until the main thread
// takes them; the thread never touches the view's own pages. Between lists the thread also
// decodes the picture the user is likely to step to next into a spare slot, so that the
// step finds it ready.
//
// The first picture of a list can be shown before its decode ends: where the decoder can
// make a reduced picture (JPEG at 1/2, 1/4 or 1/8) that still covers the window, a second
// thread decodes that one beside the whole decode and hands it over first; an interlaced
// PNG or GIF hands over a small copy of what its early passes completed. Such a preview is
// a result like any other, marked by its picture; the full picture follows for the same
// slot.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/worker.h"
#include "image/pass_preview.h"
#include "image/picture_loader.h"
#include "view/page_slot.h"

namespace glanc {

struct PictureList;

// One picture to load.
struct PageRequest {
  // The thread reads no field of it: it only tells pages apart, and an archive member is
  // handed to the picture list's member loader.
  PictureEntry* entry = nullptr;
  int32_t index = -1;  // in the current level
  int32_t slot = 0;    // 0..3; -1 for a picture decoded ahead
  std::string path;    // the file of a folder picture; "" for an archive member
  std::string name;    // shown on the error page when the decoder gives no message
  // For the first request: the size a preview must cover (the window); 0 for none.
  int32_t coverWidth = 0;
  int32_t coverHeight = 0;
};

// A finished page.
struct PageResult {
  uint32_t generation = 0;
  int32_t slot = 0;  // -1 for a picture read ahead
  PictureEntry* entry = nullptr;
  int32_t index = -1;
  SharedPicture picture;  // never null
};

enum class LoaderState : int32_t { kStarting = 0, kIdle = 1, kLoading = 2, kEnded = 3 };

// Pictures smaller than this many pixels decode fast enough: no preview of their passes.
constexpr int64_t kPassPreviewPixels = int64_t(1) << 20;
// A reduced preview is decoded when the picture is at least this many times the window.
constexpr int32_t kPreviewReduction = 2;

class PageLoader : private PassWatcher {
 public:
  // Decodes one request into loader (frame 0 of loader.info); true when it loaded. The
  // default reads the file, or the member through the picture list's hook.
  using LoadFn = std::function<bool(const PageRequest& request, PictureLoader& loader)>;

  PageLoader();
  ~PageLoader() override;  // stops and joins the thread
  PageLoader(const PageLoader&) = delete;
  PageLoader& operator=(const PageLoader&) = delete;

  // Called on the thread after a result was stored or the progress changed; the receiver
  // posts the page-ready step to the main thread. At most one call is outstanding until
  // TakeResults runs.
  void SetNotify(std::function<void()> notify);
  // Replaces the decoding step (tests put in a slow one). Only while no thread runs.
  void SetLoad(LoadFn load);

  // Starts loading requests (the first is the current picture and reports progress);
  // prefetch lists pictures to decode ahead afterwards, into spare slots; their results
  // carry slot -1. listGeneration identifies the list the entries belong to: slots kept from
  // another one are freed. Returns the new request generation.
  uint32_t Request(std::vector<PageRequest> requests, std::vector<PageRequest> prefetch,
                   int32_t listGeneration, int32_t pageCount);

  // Aborts the picture in progress. wait: also ends the thread and joins it. Otherwise the
  // current list is dropped and the call returns once the thread is no longer loading,
  // so the picture list may change.
  void Stop(bool wait);
  // Frees every kept slot (the thread must not be loading: after Stop).
  void DropSlots();

  // The results of the current generation; older ones are dropped.
  std::vector<PageResult> TakeResults();

  uint32_t Generation() const { return worker_.Generation(); }
  LoaderState State() const { return state_.load(); }
  // The decoder's progress of the current picture in percent; -1 when none is reported.
  int32_t Progress() const { return progress_.load(); }

 private:
  struct Slot {
    const PictureEntry* entry = nullptr;
    int32_t index = -1;
    int32_t listGeneration = -1;
    SharedPicture picture;
  };

  void Run(std::stop_token stop);
  void HandleList(uint32_t generation, const std::vector<PageRequest>& requests,
                  const std::vector<PageRequest>& prefetch, int32_t listGeneration,
                  int32_t pageCount);
  // first: the first request of the list, which reports progress and may show a preview.
  SharedPicture Decode(uint32_t generation, int32_t listGeneration, const PageRequest& request,
                       bool first);
  // The decoded picture of loader as a result; preview marks a quick one.
  static SharedPicture TakePicture(PictureLoader& loader, bool preview);
  void StartHelperWhenWorth();
  void StopHelper();
  void GridDone(const Image& image, int32_t stepX, int32_t stepY) override;
  int FindSlot(const PictureEntry* entry, int32_t listGeneration) const;
  void KeepAside(int slot, int32_t pageCount);
  int FreeSpare(const std::vector<PageRequest>& requests, const std::vector<PageRequest>& prefetch,
                size_t ahead, int32_t pageCount);
  void TrimSpares(const std::vector<PageRequest>& requests,
                  const std::vector<PageRequest>& prefetch, int32_t pageCount);
  void SetAbort(int32_t value);
  bool Current(uint32_t generation) const;
  void Publish(PageResult result);
  void Notify();
  static void OnProgress(CodecIo* io, int percent);

  PictureLoader loader_;
  LoadFn load_;
  std::function<void()> notify_;
  std::array<Slot, kPageSlots> slots_;
  Slot& SlotAt(int slot) { return slots_[size_t(slot)]; }  // slot 0 .. kPageSlots - 1
  const Slot& SlotAt(int slot) const { return slots_[size_t(slot)]; }

  std::mutex mutex_;  // guards the fields below it
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::vector<PageRequest> requests_;
  std::vector<PageRequest> prefetch_;
  int32_t requestListGeneration_ = -1;
  int32_t requestPageCount_ = 1;
  std::vector<PageResult> results_;
  bool dropList_ = false;  // the last word was Stop: no list to handle

  std::atomic<LoaderState> state_{LoaderState::kEnded};
  std::atomic<int32_t> progress_{-1};
  std::atomic<bool> notifyPending_{false};
  std::atomic<bool> reportProgress_{false};
  // The entry being decoded, and the list it belongs to.
  std::atomic<const PictureEntry*> decoding_{nullptr};
  std::atomic<int32_t> decodingList_{-1};
  // The first request while its decode may hand over previews (loader thread only).
  const PageRequest* previewing_ = nullptr;
  uint32_t previewGeneration_ = 0;
  uint32_t helperTried_ = 0;  // the generation whose reduced decode was decided on
  // The reduced decode beside the whole one; started and joined by the loader thread, its
  // loader used by that thread alone (its abort flag by anyone).
  PictureLoader helperLoader_;
  std::thread helper_;
  // Its generation is the request generation: raised by every request list and by Stop.
  Worker worker_;
};

}  // namespace glanc
