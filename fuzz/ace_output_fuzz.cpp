// The parsers of unace's listing and extraction output on arbitrary text: the listing's
// members are fed back as the members the extraction report is matched against, and every
// listed path passes the member path check.
// Seeds in corpus/ace_output/ are unace 1.2's own output for the ACE fixtures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/ace_output.h"
#include "archive/member_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  glanc::AceListing listing = glanc::ParseAceListing(text);
  for (const glanc::ArchiveMember& m : listing.members) glanc::IsSafeMemberPath(m.path);
  std::string messages;
  glanc::ParseAceExtraction(text, listing.members, &messages);
  return 0;
}
