/*
 * Runs bsdtar and unzip on an archive and boils each printed listing down to sorted "SIZE PATH"
 * strings, a form both share, so that order and layout do not matter. The list is replaced even
 * when the tool fails, so callers must look at the result.
 */
#include "support/peer_archives.h"

#include <algorithm>
#include <sstream>

#include "support/command_line.h"

namespace glanc::test {

bool BsdtarListing(const std::string& archive, std::vector<std::string>* out) {
  const CommandResult run = RunCommand("bsdtar -tvf " + Quote(archive) + " 2>/dev/null");
  out->clear();
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) {
    // A regular file's mode starts with '-', as in "-rw-r--r--"; folders ("d") and links ("l") are
    // left out.
    if (line.empty() || line[0] != '-') continue;
    std::istringstream fields(line);
    std::string mode, links, owner, group, size, month, day, year, name;
    fields >> mode >> links >> owner >> group >> size >> month >> day >> year >> name;
    out->push_back(size + " " + name);
  }
  std::sort(out->begin(), out->end());
  return run.status == 0;
}

bool UnzipListing(const std::string& archive, std::vector<std::string>* out) {
  const CommandResult run = RunCommand("unzip -l " + Quote(archive));
  out->clear();
  std::istringstream in(run.out);
  std::string line;
  int dashes = 0;
  while (std::getline(in, line)) {
    if (line.starts_with("---------")) {
      dashes++;
      continue;
    }
    // The count is 0 in the heading, 1 among the entries and 2 at the totals.
    if (dashes != 1) continue;
    std::istringstream fields(line);
    std::string size, date, time, name;
    fields >> size >> date >> time >> name;
    if (!name.ends_with("/")) out->push_back(size + " " + name);
  }
  std::sort(out->begin(), out->end());
  return run.status == 0;
}

}  // namespace glanc::test
