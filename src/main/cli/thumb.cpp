// glanc thumb: small copies of pictures, decoded at a reduced scale where the codec can
// (JPEG at 1/2, 1/4 or 1/8) and resampled to fit a square, several pictures at once.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/path.h"
#include "base/text.h"
#include "image/codec_table.h"
#include "image/image.h"
#include "image/owned_image.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "main/cli.h"
#include "process/parallel.h"
#include "process/resample_kernels.h"
#include "process/resample_op.h"
#include "process/resampler.h"

namespace glanc::cli {
namespace {

constexpr int kMaxThumbSide = 4000;

struct ThumbJob {
  std::string in;
  std::string out;
};

int Usage() {
  std::fprintf(stderr,
               "usage: glanc thumb [--size N] [--kernel K] [--type SHORT] [--settings A,B,C] "
               "[--threads N] IN... --out DIR\n");
  return 1;
}

bool ReadCount(const char* text, int low, int high, int* value) {
  const std::optional<int32_t> v = ParseInt32(text);
  if (!v || *v < low || *v > high) return false;
  *value = *v;
  return true;
}

struct ThumbSize {
  int32_t width, height;
};

// Within side x side with the proportion kept, sized as convert's --fit sizes (the shorter
// side truncated, at least 1); a picture that fits already keeps its size.
ThumbSize FitThumb(int32_t width, int32_t height, int side) {
  if (width <= side && height <= side) return {width, height};
  ThumbSize size{};
  BatchResampleSize(width, height, side, side, true, &size.width, &size.height);
  return size;
}

// Reads one picture into a thumbnail that fits side x side and writes it; the reason for a
// failure in *why.
bool MakeThumb(const ThumbJob& job, int side, int kernel, int encoder, const char* settings,
               std::string* why) {
  PictureLoader loader;
  loader.identify_only = 1;
  errno = 0;
  auto load_failed = [&] {
    *why = loader.info.message[0] ? loader.info.message
           : errno                ? std::strerror(errno)
                                  : "Cannot open file";
    return false;
  };
  if (!loader.LoadFile(job.in)) return load_failed();
  const ThumbSize size = FitThumb(loader.info.width, loader.info.height, side);
  loader.Release();
  loader.identify_only = 0;
  loader.reduced = kReducedThumbnail;
  loader.wanted_width = size.width;
  loader.wanted_height = size.height;
  errno = 0;
  if (!loader.LoadFile(job.in)) return load_failed();
  if (loader.info.damaged) {
    *why = std::string(DamageText(&loader.info));
    return false;
  }
  const Image* picture = &loader.info.frames[0];
  OwnedImage small;
  if (picture->width != size.width || picture->height != size.height) {
    if (!Resample(picture, kernel, size.width, size.height, small.get(), why)) return false;
    picture = small.get();
  }
  SaveContext context;
  context.info = loader.info;  // the description of the file; the frame is ours
  context.info.frames = const_cast<Image*>(picture);
  context.info.frame_count = 1;
  context.info.width = picture->width;
  context.info.height = picture->height;
  std::string_view strings[3];
  const std::vector<std::string_view> parts = SplitCommas(settings);
  for (size_t i = 0; i < 3 && i < parts.size(); i++) strings[i] = parts[i];
  SetSaveSettings(&context, strings[0], strings[1], strings[2]);
  if (!SaveImage(encoder, &context, job.out)) {
    *why = context.info.message;
    return false;
  }
  return true;
}

}  // namespace

int Thumb(int argc, char** argv) {
  int side = 256;
  int kernel = kTriangleKernel;
  int threads = 0;
  const char* type = "PNG";
  const char* out_dir = nullptr;
  const char* settings = "";
  std::vector<std::string> inputs;
  for (int i = 0; i < argc; i++) {
    const bool has_value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--size") && has_value) {
      if (!ReadCount(argv[++i], 1, kMaxThumbSide, &side)) {
        std::fprintf(stderr, "glanc thumb: --size '%s': expected 1 to %d\n", argv[i],
                     kMaxThumbSide);
        return 1;
      }
    } else if (!std::strcmp(argv[i], "--kernel") && has_value) {
      kernel = FindKernel(argv[++i]);
      if (kernel < 0) {
        std::fprintf(stderr,
                     "glanc thumb: --kernel '%s': unknown kernel (point, box, triangle, bell, "
                     "bessel, b-spline, filter, gaussian, mitchell, lanczos, sinc)\n",
                     argv[i]);
        return 1;
      }
    } else if (!std::strcmp(argv[i], "--threads") && has_value) {
      if (!ReadCount(argv[++i], 0, 256, &threads)) {
        std::fprintf(stderr, "glanc thumb: --threads '%s': expected 0 to 256\n", argv[i]);
        return 1;
      }
    } else if (!std::strcmp(argv[i], "--type") && has_value) {
      type = argv[++i];
    } else if (!std::strcmp(argv[i], "--settings") && has_value) {
      settings = argv[++i];
    } else if (!std::strcmp(argv[i], "--out") && has_value) {
      out_dir = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "glanc thumb: unknown option '%s'\n", argv[i]);
      return 1;
    } else {
      inputs.emplace_back(argv[i]);
    }
  }
  if (inputs.empty() || !out_dir) return Usage();
  EnsureCodecTables();
  const int encoder = FindEncoder(type);
  if (encoder < 0) {
    std::fprintf(stderr, "glanc thumb: --type '%s': Encoder not found\n", type);
    return 1;
  }
  const std::string extension(DefaultExtension(*EncoderAt(encoder)));
  // The folder is made when missing, one level only.
  struct stat st;
  if ((mkdir(out_dir, 0777) != 0 && errno != EEXIST) || stat(out_dir, &st) != 0 ||
      !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "glanc thumb: cannot create the folder %s\n", out_dir);
    return 1;
  }
  // The pictures go to the threads, and each picture stays on its thread: a thumbnail's
  // resampling is too short to be worth waking other threads for (on a busy machine that
  // wait is most of a single picture's time).
  SetWorkerThreads(threads);
  const size_t count = std::min<size_t>(size_t(WorkerThreads()), inputs.size());
  SetWorkerThreads(1);

  // One output per input, named after it; two inputs of the same name would write one file.
  std::vector<ThumbJob> jobs;
  std::set<std::string> names;
  int status = 0;
  for (const std::string& in : inputs) {
    std::string name = in.substr(in.find_last_of('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    name += extension;
    if (!names.insert(name).second) {
      std::fprintf(stderr, "glanc thumb: %s: another input also makes %s; passed over\n",
                   in.c_str(), name.c_str());
      status = 1;
      continue;
    }
    jobs.push_back({in, JoinPath(out_dir, name)});
  }

  // Each thread takes the next picture.
  std::atomic<size_t> next{0};
  std::atomic<int> failed{0};
  std::mutex report;
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
      std::string why;
      if (MakeThumb(jobs[k], side, kernel, encoder, settings, &why)) continue;
      failed.store(1);
      const std::lock_guard<std::mutex> lock(report);
      std::fprintf(stderr, "glanc thumb: %s: %s\n", jobs[k].in.c_str(), why.c_str());
    }
  };
  std::vector<std::thread> pool;
  for (size_t t = 1; t < count; t++) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads that started and this one share the work
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  return status | failed.load();
}

}  // namespace glanc::cli
