#include "archive/ace_output.h"

#include <charconv>
#include <set>

#include "archive/archive_limits.h"
#include "archive/zip_reader.h"

namespace glanc {
namespace {

// The next line of text (without its line break); false at the end.
bool NextLine(std::string_view& text, std::string_view* line) {
  if (text.empty()) return false;
  size_t end = text.find('\n');
  *line = text.substr(0, end);
  text.remove_prefix(end == text.npos ? text.size() : end + 1);
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  return true;
}

bool Blank(std::string_view line) {
  return line.find_first_not_of(' ') == line.npos;
}

// Lines unace prints around every run, which say nothing about the archive.
bool Banner(std::string_view line) {
  return line.starts_with("UNACE v") || line.starts_with("Processing archive: ");
}

void AddMessage(std::string& messages, std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == line.npos) return;
  if (!messages.empty()) messages += '\n';
  messages.append(line.substr(start));
}

// A decimal field, spaces around it allowed.
bool Number(std::string_view field, uint64_t* value) {
  size_t a = field.find_first_not_of(' ');
  size_t b = field.find_last_not_of(' ');
  if (a == field.npos) return false;
  field = field.substr(a, b - a + 1);
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), *value);
  return ec == std::errc() && end == field.data() + field.size();
}

// Two digits at text[at].
bool TwoDigits(std::string_view text, size_t at, unsigned* value) {
  if (at + 2 > text.size()) return false;
  char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  *value = unsigned(a - '0') * 10 + unsigned(b - '0');
  return true;
}

// "DD.MM.YY|HH:MM|" as a DOS date and time (the listing gives no seconds). unace prints
// the year modulo 100; DOS dates begin in 1980.
bool Stamp(std::string_view line, uint32_t* dos) {
  unsigned day, month, year, hour, minute;
  if (line.size() < 15 || line[2] != '.' || line[5] != '.' || line[8] != '|' || line[11] != ':' ||
      line[14] != '|')
    return false;
  if (!TwoDigits(line, 0, &day) || !TwoDigits(line, 3, &month) || !TwoDigits(line, 6, &year) ||
      !TwoDigits(line, 9, &hour) || !TwoDigits(line, 12, &minute))
    return false;
  unsigned full = year >= 80 ? 1900 + year : 2000 + year;
  *dos = ((full - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5);
  return true;
}

// One member line of the verbose listing; false when the line is something else.
bool MemberLine(std::string_view line, ArchiveMember* m) {
  uint32_t dos = 0;
  if (!Stamp(line, &dos)) return false;
  std::string_view rest = line.substr(15);
  // Split markers, packed size, size, ratio: four '|' before the flag and the path.
  size_t bars[3];
  size_t from = 0;
  for (size_t& bar : bars) {
    bar = rest.find('|', from);
    if (bar == rest.npos) return false;
    from = bar + 1;
  }
  std::string_view packed = rest.substr(0, bars[0]);
  std::string_view size = rest.substr(bars[0] + 1, bars[1] - bars[0] - 1);
  std::string_view ratio = rest.substr(bars[1] + 1, bars[2] - bars[1] - 1);
  std::string_view tail = rest.substr(bars[2] + 1);
  uint64_t packedSize = 0;
  if (packed.size() < 2 || !Number(packed.substr(2), &packedSize)) return false;
  if (ratio.empty() || ratio.back() != '%') return false;
  if (!Number(size, &m->size)) return false;
  if (tail.size() < 2 || tail.size() - 1 > kMaxMemberPathBytes) return false;
  m->path.assign(tail.substr(1));
  m->time = DosTimeToFileTime(dos);
  m->flags = tail[0] == '*' ? uint32_t(kMemberEncrypted) : 0u;
  return true;
}

// The totals line under the listing: "   PACKED|   SIZE| RATIO%| N files".
bool TotalsLine(std::string_view line) {
  return line.ends_with(" files") || line.ends_with(" file");
}

}  // namespace

AceListing ParseAceListing(std::string_view text) {
  AceListing listing;
  std::string_view line;
  while (NextLine(text, &line)) {
    if (!listing.headed) {
      if (line.starts_with("Date    |Time |"))
        listing.headed = true;
      else if (!Banner(line))
        AddMessage(listing.messages, line);
      continue;
    }
    ArchiveMember m;
    if (MemberLine(line, &m)) {
      if (listing.members.size() >= ArchiveMemberCap()) {
        listing.cut = true;  // a member past the cap is no message of unace's
        continue;
      }
      m.index = static_cast<uint32_t>(listing.members.size());
      listing.members.push_back(std::move(m));
    } else if (!Blank(line) && !TotalsLine(line)) {
      AddMessage(listing.messages, line);
    }
  }
  // Folder entries: empty members that other members' paths pass through.
  std::set<std::string_view> folders;
  for (const ArchiveMember& m : listing.members) {
    std::string_view path = m.path;
    for (size_t cut = path.rfind('/'); cut != path.npos && cut > 0; cut = path.rfind('/', cut - 1))
      if (!folders.insert(path.substr(0, cut)).second) break;
  }
  for (ArchiveMember& m : listing.members)
    if (m.size == 0 && folders.count(m.path)) m.flags |= kMemberFolder;
  return listing;
}

std::vector<AceMemberReport> ParseAceExtraction(std::string_view text,
                                                const std::vector<ArchiveMember>& members,
                                                std::string* messages) {
  messages->clear();
  std::vector<AceMemberReport> reports(members.size());
  size_t next = 0;                  // the member whose path is expected next
  AceMemberReport* open = nullptr;  // the member being reported on
  std::string_view line;
  while (NextLine(text, &line)) {
    if (next < members.size() && line == members[next].path) {
      open = &reports[next++];
      open->outcome = AceOutcome::Folder;
      continue;
    }
    if (Blank(line)) continue;
    if (!open) {
      if (!Banner(line)) AddMessage(*messages, line);
      continue;
    }
    AddMessage(open->text, line);
    if (line.find("CRC OK") != line.npos) {
      open->outcome = AceOutcome::Written;
    } else if (line.find("CRC-check error") != line.npos) {
      open->outcome = AceOutcome::CrcError;
    } else if (line.find("unknown method") != line.npos) {
      open->outcome = AceOutcome::Method;
    } else if (line.find(" Extracting") == 0 || line.find(" Analyzing") == 0) {
      // Extraction began; its result follows on the same line or the next ones.
      if (open->outcome == AceOutcome::Folder) open->outcome = AceOutcome::Refused;
    } else if (open->outcome == AceOutcome::Folder) {
      // A message before any result (a refused path, a write error) ends the member; one
      // after its result (the run's end) is kept as text only.
      open->outcome = AceOutcome::Refused;
    }
  }
  return reports;
}

}  // namespace glanc
