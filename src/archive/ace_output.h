// Reading what the system's unace prints. unace 1.2 has no machine-readable output: its
// verbose listing ("v") prints one line per file header,
//   DD.MM.YY|HH:MM|<s><s>PACKED|SIZE|RATIO%|<p>PATH
// (s: '<' or '>' for a member split across volumes, p: '*' for a password), and an
// extraction ("x") prints each member's path on a line of its own followed by what became
// of it (" Extracting          CRC OK", a CRC error, a refusal). Messages that are not
// part of either, such as "Error: archive is broken", are kept as the run's error text.
// Both parsers take any text: the output is of a program we do not control.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_error.h"
#include "archive/archive_reader.h"

namespace glanc {

struct AceListing {
  bool headed = false;  // the column header was seen: unace read the archive's main header
  std::vector<ArchiveMember> members;  // in listing order, index = position
  std::string messages;                // unace's own messages, one per line
  bool cut = false;                    // more members than the cap: the listing stopped
};

// Members of the verbose listing. A member of size 0 whose path is a folder of another
// member's path is marked as a folder (the listing does not say which entries are folders).
AceListing ParseAceListing(std::string_view text);

// What an extraction run said about one member.
enum class AceOutcome {
  NotReached,  // the run ended before it
  Written,     // "CRC OK"
  Folder,      // a folder entry: nothing follows its path
  CrcError,    // written, but its bytes failed their CRC (a damaged or cut archive)
  Method,      // a compression method unace cannot unpack (ACE 2.0)
  Refused,     // unace refused the path or could not write it, or another message
};

struct AceMemberReport {
  AceOutcome outcome = AceOutcome::NotReached;
  std::string text;  // unace's lines about the member
};

// One report per listed member, matched in order by path: unace extracts in listing order.
// *messages gets unace's lines before the first member (a refused archive says why there).
std::vector<AceMemberReport> ParseAceExtraction(std::string_view text,
                                                const std::vector<ArchiveMember>& members,
                                                std::string* messages);

}  // namespace glanc
