// glanc: the command-line face of Glancerly, on the core alone.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "app/plugin_start.h"
#include "archive/archive_limits.h"
#include "base/temporary_names.h"
#include "image/image.h"
#include "main/cli.h"
#include "main/cli/row_text.h"
#include "platform/install_paths.h"
#include "process/reduce_colours.h"

namespace {

// One row of the table that both the dispatch in main and the help texts read, so a new row is
// enough to make a command run and be listed.
struct CliCommand {
  const char* name;
  // Gets the arguments after the command name, so argv[0] is the first real argument and argc may
  // be 0. The result becomes the exit status.
  int (*run)(int argc, char** argv);
  // Begins with the command's name and has no line feed at its end: PrintCommand and HelpOn each
  // put their own text in front and add the line feed.
  const char* usage;
  void (*details)(FILE* out) = nullptr;  // more lines after the usage, when there are any
};

// clang-format off
const CliCommand kCommands[] = {
    {"scan", glanc::cli::Scan,
     "scan [--recursive] [--sort name|ext|size|date|random] [--desc] [--archive-tree on|off] [-0] PATH\n"
     "      list the rows of a folder or an archive: D<TAB>folder, A<TAB>archive, P<TAB>picture"},
    {"list", glanc::cli::List,
     "list [--password P] [--read] [-0] ARCHIVE\n"
     "      list ARCHIVE's members: INDEX<TAB>SIZE<TAB>PATH; --read also reads each one"},
    {"extract", glanc::cli::Extract,
     "extract [--password P] ARCHIVE DIR\n"
     "      write every member below DIR; members that would leave DIR are passed over"},
    {"info", glanc::cli::Info,
     "info FILE...   (info -0 FILE...: rows end with NUL)\n"
     "      one line per file: FILE<TAB>SHORT<TAB>WIDTHxHEIGHT<TAB>FILE_BPP (or FILE<TAB>error<TAB>MESSAGE)"},
    {"convert", glanc::cli::Convert,
     "convert [--type SHORT] [--settings A,B,C] [--allow-truncated] [OPERATIONS] IN OUT\n"
     "      read IN by its content, write OUT with the encoder of --type or of OUT's extension;\n"
     "      - is standard input or output; a link is followed, a device or FIFO written directly",
     glanc::cli::PrintConvertOperations},
    {"batch", glanc::cli::Batch,
     "batch [--type SHORT] [--settings A,B,C] [--pattern P] [--overwrite] [--jobs N] [OPERATIONS] --out DIR FILE...\n"
     "      convert every FILE into DIR, the operations of convert applied to each; the log on standard output",
     glanc::cli::PrintBatchOptions},
    {"desktop", glanc::cli::Desktop,
     "desktop entry|register|associate|dissociate|status|shortcut|uninstall ...\n"
     "      the desktop entry, the default application of the file types, the shortcut"},
    {"plugins", glanc::cli::Plugins,
     "plugins\n"
     "      the plug-ins loaded: FILE<TAB>version N<TAB>codecs: ...<TAB>operations: ..."},
    {"dups", glanc::cli::Dups,
     "dups [--recursive] [--pictures-only] [--delete-dups-keep-first] [--threads N] FOLDER...\n"
     "      files of equal content, one path a line, a blank line after each group"},
    {"print-pdf", glanc::cli::PrintPdf,
     "print-pdf [--size fit|fill|actual] [--paper A4|Letter] IN... OUT.pdf\n"
     "      the pictures one a page in a PDF file, placed as printing places them"},
    {"thumb", glanc::cli::Thumb,
     "thumb [--size N] [--kernel K] [--type SHORT] [--settings A,B,C] [--threads N] IN... --out DIR\n"
     "      a copy of each IN that fits N x N (default 256; never enlarged) in DIR, named after\n"
     "      IN with the extension of --type (default PNG), its settings as for convert; kernel as\n"
     "      for --resample, default triangle; each picture on one thread, the pictures on all;\n"
     "      JPEG files are decoded at 1/2, 1/4 or 1/8 where that still covers N"},
    {"acquire", glanc::cli::Acquire,
     "acquire [--device NAME] [--mode Lineart|Gray|Color] [--resolution DPI] [--depth 8|16]\n"
     "        [--pages N] [--set NAME=VALUE]... OUT... | acquire --list\n"
     "      scan pages through SANE, one output file a page (--list: NAME<TAB>VENDOR<TAB>MODEL<TAB>TYPE)"},
};
// clang-format on

void PrintCommand(FILE* out, const CliCommand& c) {
  std::fprintf(out, "  %s\n", c.usage);
  if (c.details) c.details(out);
}

// The stream also decides the status: help that was asked for goes to stdout and gives 0, while a
// call without a command gets the same text on stderr and gives 1.
int Help(FILE* out) {
  std::fprintf(out,
               "usage: glanc [--max-pixels N] [--max-members N] [--plugins DIR]... "
               "[--no-built-in-codecs] COMMAND [ARGS]  (glanc help COMMAND: one command)\n"
               "  --max-pixels N: refuse pictures of more than N pixels (default and most: %llu)\n"
               "  --max-members N: list at most N members of an archive; a listing cut so says "
               "it and fails (default and most: %zu)\n"
               "  --plugins DIR: load the plug-ins of DIR instead of the installed ones\n"
               "  --no-built-in-codecs: only the plug-ins' codecs read and write\n"
               "commands:\n",
               static_cast<unsigned long long>(glanc::kMaxImagePixels), glanc::kMaxArchiveMembers);
  for (const CliCommand& c : kCommands) PrintCommand(out, c);
  std::fputs(glanc::cli::kRowTextHelp, out);
  return out == stdout ? 0 : 1;
}

// The positive number of a cap option, or false with the message.
bool ParseCap(const char* option, const char* value, unsigned long long* cap) {
  char* end = nullptr;
  // strtoull reports overflow through errno but does not clear it on success, so an older error
  // would otherwise look like a bad number.
  errno = 0;
  *cap = std::strtoull(value, &end, 10);
  // *end catches text after the digits, as in "12k". An empty value converts to 0 and is refused
  // with it. "-1" is refused by its first character, since strtoull would wrap it to the largest
  // value. *cap has been written even when this fails, so callers must not use it then.
  if (errno || !end || *end || value[0] == '-' || *cap == 0) {
    std::fprintf(stderr, "glanc: %s takes a positive number, not '%s'\n", option, value);
    return false;
  }
  return true;
}

// Prints one row of the table in full. The name must match exactly, and an unknown one gives
// status 1 with the message on stderr.
int HelpOn(const char* name) {
  for (const CliCommand& c : kCommands)
    if (!std::strcmp(name, c.name)) {
      std::printf("usage: glanc %s\n", c.usage);
      if (c.details) c.details(stdout);
      return 0;
    }
  std::fprintf(stderr, "glanc help: unknown command '%s' (see glanc --help)\n", name);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Done first, so that it is in place before plug-ins start or a command writes a file.
  glanc::RemoveTemporariesOnSignals();              // an interrupted save leaves no temporary file
  glanc::SetColourReducer(glanc::WuReduceColours);  // writers reduce depth through the Wu quantizer
  // The options before the command: a lower pixel cap for every format, and the codecs every
  // command works with.
  bool builtIns = true;
  // Set by the first --plugins, after which the folders of PluginFolders are not used. Repeated
  // options add up in the order given.
  bool ownFolders = false;
  std::vector<std::string> folders;
  int first = 1;
  // Stops at the first argument that is not one of these options and leaves first on it as the
  // command name. The same words after the command are therefore left to the command. An option
  // that lacks its value also stops the loop and is then looked up as a command.
  for (; first < argc; first++) {
    unsigned long long cap = 0;
    if (!std::strcmp(argv[first], "--max-pixels") && first + 1 < argc) {
      if (!ParseCap(argv[first], argv[first + 1], &cap)) return 1;
      first++;
      glanc::SetPixelCap(cap);
    } else if (!std::strcmp(argv[first], "--max-members") && first + 1 < argc) {
      if (!ParseCap(argv[first], argv[first + 1], &cap)) return 1;
      first++;
      glanc::SetArchiveMemberCap(static_cast<size_t>(cap));
    } else if (!std::strcmp(argv[first], "--plugins") && first + 1 < argc) {
      folders.push_back(argv[++first]);
      ownFolders = true;
    } else if (!std::strcmp(argv[first], "--no-built-in-codecs")) {
      builtIns = false;
    } else {
      break;
    }
  }
  // Returns before the codecs and plug-ins are started, so there is nothing to stop here. The bad
  // cap values above return early for the same reason.
  if (first >= argc) return Help(stderr);
  const char* name = argv[first];
  // The help lists the plug-ins' operations too.
  glanc::StartCodecsAndPlugins(builtIns, ownFolders ? folders : glanc::PluginFolders());
  // Starts as failure, so the unknown command branch only has to print its message.
  int status = 1;
  // Must come before the plain help test, which would also match "help" and ignore the name after
  // it. "help list" describes one command, and "help" alone falls through to the full text.
  if (!std::strcmp(name, "help") && first + 1 < argc) {
    status = HelpOn(argv[first + 1]);
  } else if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h") ||
             !std::strcmp(name, "help")) {
    status = Help(stdout);
  } else {
    const CliCommand* command = nullptr;
    for (const CliCommand& c : kCommands)
      if (!std::strcmp(name, c.name)) command = &c;
    if (!command) {
      std::fprintf(stderr, "glanc: unknown command '%s' (see glanc --help)\n", name);
    } else {
      // The core throws nothing on purpose; what the library runs out of still ends the
      // command with a message and status 1, never with an abort.
      try {
        // Skips the program name, the options before the command and the command itself. For
        // "glanc --max-pixels 100 list a.zip" argc is 5 and first is 3, so the command gets argc 1
        // and argv[0] "a.zip".
        status = command->run(argc - first - 1, argv + first + 1);
      } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand first or the general
        // one below would take it.
        std::fprintf(stderr, "glanc %s: out of memory\n", command->name);
        status = 1;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "glanc %s: %s\n", command->name, e.what());
        status = 1;
      }
    }
  }
  // No return stands between the start of the plug-ins and this call, so help, an unknown command
  // and the exceptions caught above all pass through here. A new early return in between would
  // skip it.
  glanc::StopCodecsAndPlugins();
  return status;
}
