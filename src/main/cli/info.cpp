// glanc info: what reader takes each file, and the file's stored size and depth.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/text.h"
#include "image/picture_loader.h"
#include "main/cli.h"
#include "main/cli/row_text.h"

namespace glanc::cli {

int Info(int argc, char** argv) {
  RowStyle rows;
  if (argc > 0 && TakeRowOption(argv[0], &rows)) {
    argc--;
    argv++;
  }
  if (argc < 1) {
    std::fprintf(stderr, "usage: glanc info [-0] FILE...\n");
    return 1;
  }
  int status = 0;
  PictureLoader loader;  // one loader: the reader of the last file is tried first
  loader.identify_only = 1;
  for (int i = 0; i < argc; i++) {
    std::string line = rows.Name(argv[i]) + "\t";
    errno = 0;
    if (loader.LoadFile(argv[i])) {
      const PictureInfo& info = loader.info;
      line += std::string(info.message) + "\t" + IntText(info.width) + "x" + IntText(info.height) +
              "\t" + IntText(info.file_bpp);
    } else {
      status = 1;
      const char* why = loader.info.message[0] ? loader.info.message
                        : errno                ? std::strerror(errno)
                                               : "Cannot open file";
      line += std::string("error\t") + why;
    }
    line += rows.end();
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return status;
}

}  // namespace glanc::cli
