// glanc convert: one picture read by content and written through the chosen encoder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "image/codec_table.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "main/cli.h"
#include "main/cli/convert_edit.h"
#include "main/cli/convert_ops.h"

namespace glanc::cli {
namespace {

int Usage() {
  std::fprintf(stderr, "usage: glanc convert [--type SHORT] [--settings A,B,C] [OPERATIONS] IN OUT\n%s\n%s\n",
               kConvertOpsUsage, kConvertEditUsage);
  return 1;
}

int Error(std::string_view what, std::string_view why) {
  std::string line = "glanc convert: " + std::string(what) + ": " + std::string(why) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 1;
}

}  // namespace

// Both option takers see an argument first, and what neither claims is matched here, so the whole
// command line is parsed before a file is touched. The rest runs in a fixed order: load, apply the
// steps to the first frame, find the encoder, save. The first failure prints one line and gives 1.
int Convert(int argc, char** argv) {
  const char* type = nullptr;
  const char* settings = nullptr;
  std::vector<const char*> args;
  ConvertOps ops;
  ConvertEditOps edits;
  for (int i = 0; i < argc; i++) {
    if (int taken = TakeConvertOption(argc, argv, &i, &ops)) {
      if (taken < 0) return 1;
      continue;
    }
    // The number of ConvertOps steps taken so far fixes where an edit step belongs. With
    // --resample 800x600 --negative --colors 16, the negative step is given 1 and so runs between
    // the other two.
    if (int taken = TakeConvertEditOption(argc, argv, &i, ops.steps.size(), &edits)) {
      if (taken < 0) return 1;
      continue;
    }
    if (!std::strcmp(argv[i], "--type") && i + 1 < argc) {
      type = argv[++i];
    } else if (!std::strcmp(argv[i], "--settings") && i + 1 < argc) {
      settings = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      // A lone "-" does not get here, as its second character is the terminator; it counts as a
      // file name.
      std::fprintf(stderr, "glanc convert: unknown option '%s'\n", argv[i]);
      return 1;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() != 2) return Usage();
  const std::string in = args[0];
  const std::string out = args[1];

  PictureLoader loader;
  // Cleared so that a value left by an earlier call is not reported as the reason when the loader
  // leaves its message empty.
  errno = 0;
  if (!loader.LoadFile(in)) {
    const char* why = loader.info.message[0] ? loader.info.message
                      : errno                ? std::strerror(errno)
                                             : "Cannot open file";
    return Error(in, why);
  }
  std::string op_error;
  if (!ApplyConvertSteps(ops, edits, &loader.info.frames[0], &op_error)) return Error(in, op_error);
  int encoder = type ? FindEncoder(type) : FindEncoderForPath(out);
  if (encoder < 0)
    return Error(out, type ? "Encoder not found" : "No encoder for this file name's extension");

  SaveContext context;
  context.info = loader.info;  // shares the frames, which the loader keeps owning
  std::string_view strings[3];
  if (settings) {
    std::string_view rest = settings;
    // Empty parts keep their place: "90,,1" gives "90", "" and "1". Parts not given stay empty,
    // and whatever follows the third comma is dropped. The views point into argv, which outlives
    // them.
    for (int i = 0; i < 3 && !rest.empty(); i++) {
      size_t comma = rest.find(',');
      strings[i] = rest.substr(0, comma);
      rest = comma == rest.npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  SetSaveSettings(&context, strings[0], strings[1], strings[2]);
  if (!SaveImage(encoder, &context, out)) return Error(out, context.info.message);
  return 0;
}

}  // namespace glanc::cli
