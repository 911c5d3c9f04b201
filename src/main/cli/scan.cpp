#include <cstdio>

#include "main/cli.h"

namespace glanc::cli {

int Scan(int, char**) {
  std::fprintf(stderr, "glanc scan: not built yet\n");
  return 1;
}

}  // namespace glanc::cli
