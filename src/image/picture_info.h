// The description of one file and its frames: start, reset before each load, free, frame
// access, and the message helpers every codec uses.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "image/plugins/glanc_plugin.h"

namespace glanc {

// More frames than this are refused, as if memory were short.
constexpr int32_t kMaxFrames = 65536;

// All zero, both resolutions 96, no frames.
void InitPictureInfo(PictureInfo* info);
// Before each load: clears the message, sizes and flags, frees every frame after the first
// and resets frame 0's words while keeping its block for reuse.
void ResetPictureInfo(PictureInfo* info);
// Frees every frame and the array; the record is left as after InitPictureInfo.
void FreePictureInfo(PictureInfo* info);
// Frame n, the array grown with empty frames as needed; null when memory is short or n < 0.
Image* GetFrame(PictureInfo* info, int32_t n);

// Puts text (cut to the field) into info->message.
void SetMessage(PictureInfo* info, std::string_view text);
// SetMessage, then 0: the one failure return of a codec.
inline int Fail(PictureInfo* info, std::string_view text) {
  SetMessage(info, text);
  return 0;
}
inline bool HasMessage(const PictureInfo* info) {
  return info->message[0] != '\0';
}

// SetMessage and the damaged flag, then 1: the return of a codec that kept what it read of a
// picture whose file lost the rest. text is the reader's reason, or empty.
inline int Damaged(PictureInfo* info, std::string_view text) {
  SetMessage(info, text);
  info->damaged = 1;
  return 1;
}
// Why a damaged picture is incomplete: the reader's reason, or that the file ended early.
inline std::string_view DamageText(const PictureInfo* info) {
  return HasMessage(info) ? std::string_view(info->message)
                          : std::string_view("The file ends before the picture does");
}

// The abort flag is set by the owner's thread while a reader runs on another.
inline bool AbortRequested(PictureInfo* info) {
  return std::atomic_ref<int32_t>(info->abort).load(std::memory_order_relaxed) != 0;
}
inline void RequestAbort(PictureInfo* info) {
  std::atomic_ref<int32_t>(info->abort).store(1, std::memory_order_relaxed);
}

}  // namespace glanc
