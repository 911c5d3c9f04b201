// Running other programs from a test: our own glanc and the peer tools that judge it.
#pragma once

#include <string>
#include <string_view>

namespace glanc::test {

// s quoted for the shell, whatever it holds.
std::string Quote(std::string_view s);

// Whether the shell finds a program of that name.
bool HaveTool(std::string_view name);

struct CommandResult {
  int status = -1;  // the exit status; -1 when it could not run or was killed
  std::string out;  // everything it wrote to standard output
};

// Runs a shell command line, collecting its standard output; standard error goes where the
// test's goes unless the command line redirects it.
CommandResult RunCommand(const std::string& command);

// Runs a shell command line; its exit status (-1 when it could not run or was killed).
int RunStatus(const std::string& command);

// Runs a peer tool's command line with its standard error dropped (the tools chatter about
// what they read); true when it exited with status 0.
bool RunTool(const std::string& command);

// The glanc program of this build, quoted for the shell.
std::string Glanc();

// Runs glanc with args (already quoted as the shell needs them); standard error is
// collected with standard output.
CommandResult RunGlanc(const std::string& args);

}  // namespace glanc::test
