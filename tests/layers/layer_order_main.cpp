// layer_order SRC: prints every breach of the layer order under SRC and fails when there
// is one. CTest runs it on the tree's src/ as the test LayerOrder.
#include <cstdio>

#include "layers/layer_order.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layer_order SRC\n");
    return 2;
  }
  const auto breaches = glanc::layers::LayerBreaches(argv[1], glanc::layers::ProgramLayerRules());
  for (const std::string& breach : breaches) std::printf("%s\n", breach.c_str());
  return breaches.empty() ? 0 : 1;
}
