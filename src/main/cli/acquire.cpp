// glanc acquire: pages from a scanner through SANE, one output file a page, written by the
// encoder of each file's extension.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"
#include "image/codec_table.h"
#include "image/save.h"
#include "main/cli.h"
#include "scan/scan_device.h"
#include "scan/scan_reader.h"

namespace glanc::cli {
namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: glanc acquire [--device NAME] [--mode Lineart|Gray|Color] [--resolution "
               "DPI] [--depth 8|16] [--pages N] [--set NAME=VALUE]... OUT...\n"
               "       glanc acquire --list\n");
  return 1;
}

int Error(const std::string& why) {
  std::fprintf(stderr, "glanc acquire: %s\n", why.c_str());
  return 1;
}

// Writes each page to the next output name as it comes.
class FileSink final : public ScanSink {
 public:
  explicit FileSink(const std::vector<std::string>& outputs) : outputs_(outputs) {}
  void Page(ScannedPage page) override {
    if (next_ >= outputs_.size()) return;
    const std::string& path = outputs_[next_++];
    if (page.truncated)
      std::fprintf(stderr, "glanc acquire: %s: %s\n", path.c_str(), page.note.c_str());
    const int encoder = FindEncoderForPath(path);
    SaveContext context;
    context.info.width = page.picture->width;
    context.info.height = page.picture->height;
    context.info.file_bpp = page.picture->bpp;
    context.info.frames = page.picture.get();
    context.info.frame_count = 1;
    if (encoder < 0 || !SaveImage(encoder, &context, path)) {
      std::fprintf(
          stderr, "glanc acquire: %s: %s\n", path.c_str(),
          encoder < 0 ? "No encoder for this file name's extension" : context.info.message);
      failed = true;
    }
    context.info.frames = nullptr;  // the page owns its picture
    context.info.frame_count = 0;
  }
  void Progress(int32_t, int64_t, int64_t) override {}
  bool failed = false;

 private:
  const std::vector<std::string>& outputs_;
  size_t next_ = 0;
};

bool HasString(const ScanOption& o, std::string_view s) {
  for (const std::string& v : o.strings)
    if (EqualsNoCase(v, s)) return true;
  return false;
}

}  // namespace

int Acquire(int argc, char** argv) {
  std::string device, mode, resolution, depth;
  int32_t pages = 1;
  bool list = false;
  std::vector<std::pair<std::string, std::string>> sets;
  std::vector<std::string> outputs;
  for (int i = 0; i < argc; i++) {
    const std::string a = argv[i];
    auto value = [&](std::string* v) {
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--list") {
      list = true;
    } else if (a == "--device") {
      if (!value(&device)) return Usage();
    } else if (a == "--mode") {
      if (!value(&mode)) return Usage();
    } else if (a == "--resolution") {
      if (!value(&resolution)) return Usage();
    } else if (a == "--depth") {
      if (!value(&depth) || (depth != "8" && depth != "16" && depth != "1")) return Usage();
    } else if (a == "--pages") {
      if (!value(&v)) return Usage();
      const std::optional<int32_t> n = ParseInt32(v);
      if (!n || *n < 1) return Usage();
      pages = *n;
    } else if (a == "--set") {
      if (!value(&v) || v.find('=') == std::string::npos || v.front() == '=') return Usage();
      sets.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Usage();
    } else {
      outputs.push_back(a);
    }
  }
  EnsureCodecTables();
  std::string why;
  std::vector<ScanDeviceInfo> devices;
  if (!ListScanDevices(&devices, &why)) return Error(why);
  if (list) {
    for (const ScanDeviceInfo& d : devices)
      std::printf("%s\t%s\t%s\t%s\n", d.name.c_str(), d.vendor.c_str(), d.model.c_str(),
                  d.type.c_str());
    ShutdownSane();
    return 0;
  }
  if (outputs.empty()) return Usage();
  if (devices.empty() && device.empty()) {
    ShutdownSane();
    return Error("No scanner found");
  }
  int status = 0;
  {
    ScanDevice scanner;
    if (!scanner.Open(device.empty() ? devices.front().name : device, &why)) {
      ShutdownSane();
      return Error(why);
    }
    // Lineart is one-bit gray where the device has no mode of that name.
    if (EqualsNoCase(mode, "Lineart")) {
      for (const ScanOption& o : scanner.Options())
        if (o.name == "mode" && !HasString(o, "Lineart")) {
          mode = "Gray";
          if (depth.empty()) depth = "1";
        }
    }
    std::vector<std::pair<std::string, std::string>> all;
    if (!mode.empty()) all.emplace_back("mode", mode);
    if (!depth.empty()) all.emplace_back("depth", depth);
    if (!resolution.empty()) all.emplace_back("resolution", resolution);
    all.insert(all.end(), sets.begin(), sets.end());
    for (const auto& [name, v] : all) {
      if (!scanner.SetOption(name, v, &why)) {
        ShutdownSane();
        return Error(why);
      }
    }
    FileSink sink(outputs);
    const std::atomic<bool> cancel{false};
    const int32_t wanted = std::min<int32_t>(pages, static_cast<int32_t>(outputs.size()));
    const ScanOutcome outcome = ReadPages(scanner, wanted, cancel, sink);
    if (outcome.failed) {
      Error(outcome.message);
      status = 1;
    }
    if (sink.failed || outcome.pages < wanted) status = 1;
  }
  ShutdownSane();
  return status;
}

}  // namespace glanc::cli
