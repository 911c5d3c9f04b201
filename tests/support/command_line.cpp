/*
 * Runs programs for the tests through the shell: RunCommand uses popen and collects output,
 * RunStatus uses system and gives only the exit status, and the other runners build on these two.
 */
#include "support/command_line.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace glanc::test {

namespace {

int ExitStatus(int status) {
  // The -1 of a failed system or pclose is no wait status, so it is sorted out before the macros
  // look at it.
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Inside single quotes only the quote itself is special, so it closes the quotes, adds an escaped
// one and reopens them: it's becomes 'it'\''s'.
std::string Quote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

bool HaveTool(std::string_view name) {
  return RunStatus("command -v " + Quote(name) + " >/dev/null 2>&1") == 0;
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  result.status = ExitStatus(pclose(pipe));
  return result;
}

int RunStatus(const std::string& command) {
  return ExitStatus(std::system(command.c_str()));
}

bool RunTool(const std::string& command) {
  return RunStatus(command + " 2>/dev/null") == 0;
}

std::string Glanc() {
  return Quote(GLANC_BINARY_DIR "/glanc");
}

CommandResult RunGlanc(const std::string& args) {
  return RunCommand(Glanc() + " " + args + " 2>&1");
}

}  // namespace glanc::test
