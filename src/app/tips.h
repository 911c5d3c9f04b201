// The tips file glanc.tip, shipped in the program's data folder: the texts of all tips one
// after the other, then a table of n little-endian 32-bit words (word i: the distance from
// the start of tip i to the start of the table), then n and the tag 1940. Tip i runs to the
// start of tip i + 1, the last one to the table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glanc {

constexpr uint32_t kTipsTag = 1940;
// A tips file is a few kilobytes; a larger one is not ours and is not read.
constexpr size_t kMaxTipsFileSize = 1u << 20;

// The tips of a file's bytes. A damaged file gives none: too short for its trailer, another
// tag, a table larger than the file, an offset that points outside the texts, or offsets that
// grow (the tips would overlap or run backwards).
std::vector<std::string> ParseTips(std::span<const uint8_t> bytes);
// The tips of the file at path; none when it is missing, too large or damaged.
std::vector<std::string> OpenTips(const std::string& path);
// glanc.tip in the program's data folder; "" when there is none.
std::string TipsFilePath();

// The bytes of a tips file holding tips (what the script that makes ours writes).
std::vector<uint8_t> FormatTips(const std::vector<std::string>& tips);

// The tip to show now: number nextTip, or the first when nextTip is negative or past the
// last; nextTip then names the one after it. None without tips (nextTip unchanged).
std::optional<std::string> TakeNextTip(const std::vector<std::string>& tips, int16_t& nextTip);

}  // namespace glanc
