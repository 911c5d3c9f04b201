#include "archive/ace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

#include "archive/ace_output.h"
#include "archive/member_path.h"
#include "archive/workspace.h"
#include "base/tree.h"
#include "platform/child_process.h"

namespace glanc {
namespace {

// A listing reads headers only; an extraction unpacks the whole archive.
constexpr int kListTimeoutMs = 60000;
constexpr int kExtractTimeoutMs = 600000;

// Runs are cancelled while any caller holds them off.
std::atomic<int> g_holds{0};
std::atomic<bool> g_cancel{false};

struct AceState {
  std::string tool;
  std::string folder;  // the private folder of the extraction runs; "" until they ran
  bool ran = false;
  std::vector<AceMemberReport> reports;
  std::vector<bool> flat;  // the member was taken from the pass without folders
  std::string runText;     // how the first run ended, with unace's closing messages
  int member = -1;         // the file being read
};

AceState& State(ArchiveReader& reader) {
  return *static_cast<AceState*>(reader.state);
}

ArchiveError Fail(std::string text) {
  SetArchiveErrorDetail(std::move(text));
  return ArchiveError::ToolFailed;
}

// The archive as an absolute path: unace runs in its private folder, and a path that
// begins with '/' is never taken for a switch.
std::string ArchiveArgument(const std::string& path) {
  if (path.starts_with('/')) return path;
  char here[4096];
  if (!getcwd(here, sizeof here)) return "./" + path;
  return std::string(here) + "/" + path;
}

std::string RunText(const ChildResult& run, const std::string& messages) {
  std::string text = "unace " + ChildEndText(run);
  if (!messages.empty()) text += ": " + messages;
  std::string err(run.err);
  while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
  if (!err.empty()) text += "\n" + err;
  return text;
}

void CloseMember(AceState& state) {
  if (state.member >= 0) ::close(state.member);
  state.member = -1;
}

// Runs unace with command in folder (made here, inside the private folder).
ChildResult RunUnace(const ArchiveReader& reader, const AceState& state, const char* command,
                     const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) {
    ChildResult none;
    none.status = errno;
    return none;
  }
  ChildRun run{.argv = {state.tool, command, "-y", ArchiveArgument(reader.path)},
               .folder = folder,
               .timeoutMs = kExtractTimeoutMs,
               .cancel = &g_cancel};
  return RunChild(run);
}

// The part of a member path after its last '/'.
std::string_view LastPart(std::string_view path) {
  size_t cut = path.rfind('/');
  return cut == path.npos ? path : path.substr(cut + 1);
}

// unace 1.2 stops a run at the first member it refuses (a path with ".."), so the members
// after it are never written with their folders. Its "e" run writes every member by its
// last part alone, which no path can make leave the folder: the members the first run did
// not reach are taken from there when no other member has the same last part (whose bytes
// could be the ones written under that name). False when the run was cancelled.
bool TakeUnreachedFromFlatRun(ArchiveReader& reader, AceState& state) {
  size_t reached = 0;
  for (size_t i = 0; i < state.reports.size(); i++)
    if (state.reports[i].outcome != AceOutcome::NotReached) reached = i + 1;
  if (reached == 0 || reached == state.reports.size() ||
      state.reports[reached - 1].outcome != AceOutcome::Refused)
    return true;
  ChildResult result = RunUnace(reader, state, "e", state.folder + "/flat");
  if (result.end == ChildEnd::Cancelled) return false;
  if (result.end != ChildEnd::Exited) return true;
  std::vector<ArchiveMember> flat = reader.members;
  std::map<std::string_view, int> uses;
  for (ArchiveMember& m : flat) {
    m.path = std::string(LastPart(m.path));
    uses[LastPart(reader.members[m.index].path)]++;
  }
  std::string messages;
  std::vector<AceMemberReport> reports = ParseAceExtraction(result.out, flat, &messages);
  for (size_t i = reached; i < reports.size(); i++) {
    if (uses[LastPart(reader.members[i].path)] != 1) continue;
    if (reports[i].outcome == AceOutcome::NotReached) continue;
    state.reports[i] = std::move(reports[i]);
    state.flat[i] = true;
  }
  return true;
}

// Runs "unace x" into a new private folder under the workspace, once per reader (again
// when the folder has gone, as opening another archive empties the workspace).
ArchiveError RunExtraction(ArchiveReader& reader, AceState& state) {
  struct stat st;
  if (state.ran && ::lstat(state.folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return ArchiveError::None;
  state.ran = false;
  ArchiveWorkspace& ws = TheWorkspace();
  std::string instance;
  if (!EnsureTempFolder(ws, instance)) return ArchiveError::WriteFailed;
  std::string pattern = instance + "/ace-XXXXXX";
  if (!mkdtemp(pattern.data())) return ArchiveError::WriteFailed;
  state.folder = pattern;
  ChildResult result = RunUnace(reader, state, "x", state.folder + "/tree");
  bool cancelled = result.end == ChildEnd::Cancelled;
  if (!cancelled) {
    std::string messages;
    state.reports = ParseAceExtraction(result.out, reader.members, &messages);
    state.flat.assign(state.reports.size(), false);
    state.runText = RunText(result, messages);
    cancelled = !TakeUnreachedFromFlatRun(reader, state);
  }
  if (cancelled) {
    RemoveTree(state.folder);  // asked again next time
    state.folder.clear();
    return ArchiveError::Cancelled;
  }
  state.ran = true;
  return ArchiveError::None;
}

// Opens what unace wrote for the member, walking its folders without following a link.
int OpenWritten(const AceState& state, const ArchiveMember& member) {
  bool flat = member.index < state.flat.size() && state.flat[member.index];
  auto parts = SafeMemberParts(flat ? LastPart(member.path) : std::string_view(member.path));
  if (!parts) return -1;
  std::string root = state.folder + (flat ? "/flat" : "/tree");
  int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  for (size_t i = 0; dir >= 0 && i + 1 < parts->size(); i++) {
    std::string name((*parts)[i]);
    int next = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir < 0) return -1;
  std::string leaf(parts->back());
  int fd = openat(dir, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  ::close(dir);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

ArchiveError AceOpen(ArchiveReader& reader) {
  SetArchiveErrorDetail("");
  auto tool = AceToolPath();
  if (!tool) return ArchiveError::AceUnavailable;
  auto* state = new AceState;
  state->tool = *tool;
  reader.state = state;
  ChildRun run{.argv = {state->tool, "v", "-y", ArchiveArgument(reader.path)},
               .folder = "",
               .timeoutMs = kListTimeoutMs,
               .cancel = &g_cancel};
  ChildResult result = RunChild(run);
  AceListing listing = ParseAceListing(result.out);
  // A damaged header makes unace stop with a message but a zero exit status.
  if (result.end != ChildEnd::Exited || result.status != 0 || !listing.headed ||
      !listing.messages.empty())
    return Fail(RunText(result, listing.messages));
  reader.members = std::move(listing.members);
  reader.listing_cut = listing.cut;
  return ArchiveError::None;
}

void AceClose(ArchiveReader& reader) {
  auto* state = static_cast<AceState*>(reader.state);
  if (!state) return;
  CloseMember(*state);
  if (!state->folder.empty()) RemoveTree(state->folder);
  delete state;
  reader.state = nullptr;
}

ArchiveError AceBegin(ArchiveReader& reader, const ArchiveMember& member, std::string_view) {
  SetArchiveErrorDetail("");
  AceState& state = State(reader);
  CloseMember(state);
  if (member.flags & kMemberEncrypted) return ArchiveError::EncryptionUnsupported;
  if (!IsSafeMemberPath(member.path)) return ArchiveError::UnsafePath;
  ArchiveError error = RunExtraction(reader, state);
  if (error != ArchiveError::None) return error;
  const AceMemberReport* report =
      member.index < state.reports.size() ? &state.reports[member.index] : nullptr;
  AceOutcome outcome = report ? report->outcome : AceOutcome::NotReached;
  switch (outcome) {
    case AceOutcome::Written:
    case AceOutcome::Folder:
      state.member = OpenWritten(state, member);
      if (state.member >= 0) return ArchiveError::None;
      return Fail(state.runText + (report->text.empty() ? "" : "\n" + report->text));
    case AceOutcome::Method:
      return ArchiveError::AceV2Compression;
    case AceOutcome::CrcError:
    case AceOutcome::Refused:
      return Fail(report->text + "\n" + state.runText);
    case AceOutcome::NotReached:
      break;
  }
  return Fail("unace did not reach this member; " + state.runText);
}

ArchiveError AceRead(ArchiveReader& reader, uint8_t* buffer, size_t length, size_t* delivered) {
  *delivered = 0;
  AceState& state = State(reader);
  if (state.member < 0) return ArchiveError::ReadFailed;
  for (;;) {
    ssize_t n = ::read(state.member, buffer, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ArchiveError::ReadFailed;
    *delivered = size_t(n);
    return ArchiveError::None;
  }
}

ArchiveError AceEnd(ArchiveReader& reader) {
  if (reader.state) CloseMember(State(reader));
  return ArchiveError::None;
}

}  // namespace

std::optional<std::string> AceToolPath() {
  static std::mutex lock;
  static std::string foundPath, foundUnder;
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "";
  std::lock_guard<std::mutex> hold(lock);
  if (!foundPath.empty() && foundUnder == path) return foundPath;
  auto found = FindProgram("unace", path);
  if (!found) return std::nullopt;
  foundPath = *found;
  foundUnder = path;
  return foundPath;
}

void CancelAceRuns() {
  g_holds++;
  g_cancel = true;
}

void ResumeAceRuns() {
  if (--g_holds <= 0) g_cancel = false;
}

const ArchiveFormat kAceFormat = {
    .kind = ArchiveKind::Ace,
    .name = "ACE",
    .Open = AceOpen,
    .Close = AceClose,
    .BeginMember = AceBegin,
    .ReadData = AceRead,
    .EndMember = AceEnd,
};

}  // namespace glanc
