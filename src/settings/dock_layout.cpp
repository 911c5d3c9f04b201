#include "settings/dock_layout.h"

#include "base/text.h"

namespace glanc {

std::optional<std::vector<DockFrame>> ParseDockLayout(std::string_view value) {
  std::vector<DockRecord> records;
  while (!value.empty()) {
    size_t end = value.find('#');
    if (end == std::string_view::npos) return std::nullopt;  // an unfinished record
    if (records.size() == kMaxDockRecords) return std::nullopt;
    std::string_view text = value.substr(0, end);
    value.remove_prefix(end + 1);
    DockRecord record;
    for (size_t i = 0; i < record.size(); i++) {
      size_t comma = text.find(',');
      bool last = i + 1 == record.size();
      if (last != (comma == std::string_view::npos)) return std::nullopt;  // not twelve numbers
      auto v = ParseInt32(text.substr(0, comma));
      if (!v) return std::nullopt;
      record[i] = *v;
      if (!last) text.remove_prefix(comma + 1);
    }
    records.push_back(record);
  }

  // Cut the records into trees by their child counts: a frame ends when every record it
  // announced has been seen. The count of records still owed never exceeds the records left.
  std::vector<DockFrame> frames;
  size_t owed = 0;
  for (size_t i = 0; i < records.size(); i++) {
    int32_t children = records[i][kDockChildCount];
    if (children < 0) return std::nullopt;
    if (owed == 0)
      frames.emplace_back();
    else
      owed--;
    size_t left = records.size() - i - 1;
    if (static_cast<size_t>(children) > left - owed) return std::nullopt;
    owed += static_cast<size_t>(children);
    frames.back().push_back(records[i]);
  }
  return frames;
}

std::string FormatDockLayout(const std::vector<DockFrame>& layout) {
  std::string out;
  size_t total = 0;
  for (const DockFrame& frame : layout) {
    // Each frame must be exactly one tree, or the frames would regroup when read back.
    size_t owed = 1;
    for (const DockRecord& record : frame) {
      if (owed == 0 || record[kDockChildCount] < 0) return {};
      owed = owed - 1 + static_cast<size_t>(record[kDockChildCount]);
      for (size_t i = 0; i < record.size(); i++) {
        out += IntText(record[i]);
        out += i + 1 == record.size() ? '#' : ',';
      }
    }
    if (owed != 0) return {};
    total += frame.size();
  }
  if (total > kMaxDockRecords) return {};
  return out;
}

}  // namespace glanc
