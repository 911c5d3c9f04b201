// glanc convert: one picture read by content and written through the chosen encoder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "image/codec_table.h"
#include "image/picture_info.h"
#include "image/picture_loader.h"
#include "image/save.h"
#include "main/cli.h"
#include "main/cli/convert_aliases.h"
#include "main/cli/convert_ops.h"
#include "process/reduced_resample.h"

namespace glanc::cli {
namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: glanc convert [--type SHORT] [--settings A,B,C] [--allow-truncated] "
               "[OPERATIONS] IN OUT\n");
  PrintConvertOperations(stderr);
  return 1;
}

int Error(std::string_view what, std::string_view why) {
  std::string line = "glanc convert: " + std::string(what) + ": " + std::string(why) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 1;
}

}  // namespace

void PrintConvertOperations(FILE* out) {
  std::fprintf(out,
               "%s%s\n"
               "        --threads N               (default: every core)\n"
               "        --allow-truncated         write what a damaged IN still holds\n"
               "      operations by name, with their values in order:\n%s",
               kConvertOpsUsage, kOperationAliasUsage, OperationListing().c_str());
}

int Convert(int argc, char** argv) {
  const char* type = nullptr;
  const char* settings = nullptr;
  bool allowTruncated = false;
  std::vector<const char*> args;
  ConvertOps ops;
  for (int i = 0; i < argc; i++) {
    if (int taken = TakeConvertOption(argc, argv, &i, &ops)) {
      if (taken < 0) return 1;
      continue;
    }
    if (!std::strcmp(argv[i], "--type") && i + 1 < argc) {
      type = argv[++i];
    } else if (!std::strcmp(argv[i], "--settings") && i + 1 < argc) {
      settings = argv[++i];
    } else if (!std::strcmp(argv[i], "--allow-truncated")) {
      allowTruncated = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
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
  // A --fit first needs no more of the picture than the size it makes: the decoder may read
  // it reduced, and the step then resamples to that exact size.
  if (!ops.steps.empty() && ops.steps[0].fit)
    PrepareReducedResample(
        loader, [&in](PictureLoader& l) { return l.LoadFile(in) != 0; }, &ops.steps[0].strings);
  errno = 0;
  if (!loader.LoadFile(in)) {
    const char* why = loader.info.message[0] ? loader.info.message
                      : errno                ? std::strerror(errno)
                                             : "Cannot open file";
    return Error(in, why);
  }
  // A damaged picture is written only when asked for, so that a script never takes it for the
  // whole file; the reason goes to stderr either way.
  if (loader.info.damaged) {
    const std::string why(DamageText(&loader.info));
    if (!allowTruncated) return Error(in, why + " (--allow-truncated writes what was read)");
    Error(in, "warning: " + why);
  }
  std::string op_error;
  if (!ApplyConvertOps(ops, &loader.info.frames[0], &op_error)) return Error(in, op_error);
  int encoder = type ? FindEncoder(type) : FindEncoderForPath(out);
  if (encoder < 0)
    return Error(out, type ? "Encoder not found" : "No encoder for this file name's extension");

  SaveContext context;
  context.info = loader.info;  // shares the frames, which the loader keeps owning
  std::string_view strings[3];
  if (settings) {
    const std::vector<std::string_view> parts = SplitCommas(settings);
    for (size_t i = 0; i < 3 && i < parts.size(); i++) strings[i] = parts[i];
  }
  SetSaveSettings(&context, strings[0], strings[1], strings[2]);
  if (!SaveImage(encoder, &context, out)) return Error(out, SaveFailureText(context, ": "));
  return 0;
}

}  // namespace glanc::cli
