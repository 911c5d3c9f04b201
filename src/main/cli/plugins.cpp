// glanc plugins: the plug-in libraries loaded, with what each registered.
#include <cstdio>
#include <string>
#include <vector>

#include "app/plugin_start.h"
#include "base/text.h"
#include "main/cli.h"

namespace glanc::cli {
namespace {

// The separator goes in front of a name once text holds something: {"a", "b"} gives "a, b", and an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

int Plugins(int argc, char**) {
  if (argc != 0) {
    std::fprintf(stderr, "usage: glanc plugins\n");
    return 1;
  }
  for (const auto& plugin : ThePlugins().plugins) {
    // A format both read and written is named once.
    std::vector<std::string> codecs = plugin->decoders;
    // Decoders keep their order and spelling, and an encoder is added only when no name so far
    // equals it, case aside. Decoders {"PNG"} with encoders {"png", "GIF"} give "PNG, GIF".
    for (const std::string& name : plugin->encoders) {
      bool seen = false;
      for (const std::string& known : codecs) seen = seen || EqualsNoCase(known, name);
      if (!seen) codecs.push_back(name);
    }
    const std::string line = plugin->path + "\tversion " + IntText(plugin->version) +
                             "\tcodecs: " + Joined(codecs) +
                             "\toperations: " + Joined(plugin->operations) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}

}  // namespace glanc::cli
