// The caps every archive reader applies to what a hostile file could make it hold. A
// member is never inflated past its declared size; these bound the rest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glanc {

// Members listed from one archive; the listing stops at the cap, and says so (listing_cut).
// glanc --max-members lowers it. At about 100 bytes a member the default holds 400 MB.
constexpr size_t kMaxArchiveMembers = size_t(1) << 22;
size_t ArchiveMemberCap();
// 0 or more than kMaxArchiveMembers: kMaxArchiveMembers.
void SetArchiveMemberCap(size_t members);
// Bytes of one member path from TAR, RAR and CAB headers (ZIP's own field holds as many); a
// longer path makes the member unlisted. Paths are never cut: one longer than this system
// takes is listed, and its extraction fails with a message naming it.
constexpr size_t kMaxMemberPathBytes = 65535;
// The ZIP central directory is read whole; one larger than this is not opened. It holds the
// member cap's entries of 46 bytes with names of up to 18.
constexpr size_t kMaxZipDirectoryBytes = size_t(256) << 20;
// A pax extended header larger than this is not parsed (the member after it is dropped).
constexpr size_t kMaxPaxHeaderBytes = 1u << 20;
// A member read into memory through ReadMember(vector) may not exceed this.
constexpr uint64_t kMaxMemoryMemberBytes = uint64_t(2) << 30;

}  // namespace glanc
