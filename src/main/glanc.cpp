// glanc: the command-line face of Glancerly, on the core alone.
#include <cstdio>
#include <cstring>

#include "main/cli.h"
#include "process/reduce_colours.h"

namespace {

struct CliCommand {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

// clang-format off
const CliCommand kCommands[] = {
    {"scan", glanc::cli::Scan,
     "scan [--recursive] [--sort name|ext|size|date|random] [--desc] [--archive-tree on|off] PATH\n"
     "      list the rows of a folder or an archive: D<TAB>folder, A<TAB>archive, P<TAB>picture"},
    {"list", glanc::cli::List,
     "list [--password P] [--read] ARCHIVE\n"
     "      list ARCHIVE's members: INDEX<TAB>SIZE<TAB>PATH; --read also reads each one"},
    {"extract", glanc::cli::Extract,
     "extract [--password P] ARCHIVE DIR\n"
     "      write every member below DIR; members that would leave DIR are passed over"},
    {"info", glanc::cli::Info,
     "info FILE...\n"
     "      one line per file: FILE<TAB>SHORT<TAB>WIDTHxHEIGHT<TAB>FILE_BPP (or FILE<TAB>error<TAB>MESSAGE)"},
    {"convert", glanc::cli::Convert,
     "convert [--type SHORT] [--settings A,B,C] IN OUT\n"
     "      read IN by its content, write OUT with the encoder of --type or of OUT's extension"},
    {"batch", glanc::cli::Batch,
     "batch [--type SHORT] [--settings A,B,C] [--pattern P] [--overwrite] [--jobs N] [OPERATIONS] --out DIR FILE...\n"
     "      convert every FILE into DIR, the operations of convert applied to each; the log on standard output"},
    {"dups", glanc::cli::Dups,
     "dups [--recursive] [--pictures-only] [--delete-dups-keep-first] [--threads N] FOLDER...\n"
     "      files of equal content, one path a line, a blank line after each group"},
    {"print-pdf", glanc::cli::PrintPdf,
     "print-pdf [--size fit|fill|actual] [--paper A4|Letter] IN... OUT.pdf\n"
     "      the pictures one a page in a PDF file, placed as printing places them"},
};
// clang-format on

int Help(FILE* out) {
  std::fprintf(out, "usage: glanc COMMAND [ARGS]\ncommands:\n");
  for (const CliCommand& c : kCommands) std::fprintf(out, "  %s\n", c.usage);
  return out == stdout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  glanc::InstallColourReducer();  // writers reduce depth through the Wu quantizer
  if (argc < 2) return Help(stderr);
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
      !std::strcmp(argv[1], "help"))
    return Help(stdout);
  for (const CliCommand& c : kCommands)
    if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "glanc: unknown command '%s' (see glanc --help)\n", argv[1]);
  return 1;
}
