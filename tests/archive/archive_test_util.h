// Helpers of the archive tests: archives built from bytes (ZIP and TAR, including the
// hostile ones no tool makes) and files.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/zip_crypto.h"
#include "support/command_line.h"
#include "support/temp_folder.h"

namespace glanc::test {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given. The stream closes on return, so the file is complete
// before the caller opens it.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that can't be opened reads as an empty string, so a check against non-empty content also
// shows that the file exists.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) {
  return std::string(GLANC_TEST_DATA) + "/archive/" + name;
}

// Every path below root (relative, '/' separated, folders with a trailing '/'), sorted.
inline std::vector<std::string> TreeOf(const fs::path& root) {
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    std::string rel = fs::relative(it->path(), root).string();
    // is_directory() follows links, so a link to a folder needs the second test: it is listed
    // without a slash, and the iterator doesn't descend into it.
    if (it->is_directory() && !it->is_symlink()) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---- ZIP ------------------------------------------------------------------------------

inline void PutLe16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
// Low half first: 0x04034B50 becomes the bytes 50 4B 03 04, the "PK" that opens a local header.
inline void PutLe32(std::string& s, uint32_t v) {
  PutLe16(s, v & 0xFFFF);
  PutLe16(s, v >> 16);
}

// Date in the high half, time in the low half with seconds halved: 2019-07-04 is 0x4EE4 and
// 13:45:30 is 0x6DAF, together 0x4EE46DAF.
constexpr uint32_t kTestDosTime =
    (uint32_t((2019 - 1980) << 9 | 7 << 5 | 4) << 16) | (13 << 11 | 45 << 5 | 30 / 2);

// Designated initializers must keep the order of these fields. What a test leaves out gives a
// stored, unencrypted, regular file.
struct ZipSpec {
  std::string name = "";
  std::string data = "";
  bool deflate = false;
  bool descriptor = false;    // flag bit 3: zero CRC and sizes in the local header
  std::string password = "";  // traditional encryption when not empty
  int method = -1;            // a method number to store instead of the real one
  uint32_t dos_time = kTestDosTime;
  uint16_t made_by = 0x031E;  // Unix, 3.0
  // The Unix mode sits in the upper 16 bits; 0100644 is a regular file, and 0120777 in its place
  // makes a symbolic link.
  uint32_t external = 0100644u << 16;
};

// Negative window bits give a raw deflate stream without zlib header or trailer, the form ZIP
// stores. The buffer holds at least deflateBound() bytes, so one call with Z_FINISH is enough, and
// total_out gives the length to keep.
inline std::string Deflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A ZIP archive of the members, with prefix in front (a self-extractor stub) and comment
// behind the end record.
inline std::string BuildZip(const std::vector<ZipSpec>& members, const std::string& prefix = "",
                            const std::string& comment = "") {
  // Both grow member by member: body takes the local header and data, central the directory entry
  // that points back to them.
  std::string body, central;
  for (const ZipSpec& m : members) {
    // Taken over the plain data, before it is deflated or encrypted.
    uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), uInt(m.data.size())));
    std::string payload = m.deflate ? Deflate(m.data) : m.data;
    uint16_t flags = 0;
    if (!m.password.empty()) {
      flags |= 1;
      std::string head(12, '\0');
      for (size_t i = 0; i < 11; i++) head[i] = char(0x5A ^ (i * 37));
      // The last byte of the 12-byte encryption header lets a reader check the password. It is the
      // top byte of the CRC, or with a descriptor the high byte of the DOS time (0x6D for
      // kTestDosTime), as the local header then has no CRC.
      head[11] = char(m.descriptor ? (m.dos_time >> 8) & 0xFF : crc >> 24);
      // Header and data are encrypted in one run because the keys change with each byte. The
      // payload, and so the compressed size, grows by 12.
      std::string all = head + payload;
      ZipKeys keys = MakeZipKeys(m.password);
      EncryptZipBytes(keys, reinterpret_cast<uint8_t*>(all.data()), all.size());
      payload = all;
    }
    if (m.descriptor) flags |= 8;
    // A forced method changes only the number in the headers; the payload stays stored or deflated
    // as the deflate field says.
    uint16_t method = m.method >= 0 ? uint16_t(m.method) : (m.deflate ? 8 : 0);
    // Counted from the start of body, so a prefix doesn't shift it.
    uint32_t offset = uint32_t(body.size());
    std::string local;
    PutLe32(local, 0x04034B50);
    PutLe16(local, 20);
    PutLe16(local, flags);
    PutLe16(local, method);
    PutLe32(local, m.dos_time);
    PutLe32(local, m.descriptor ? 0 : crc);
    PutLe32(local, m.descriptor ? 0 : uint32_t(payload.size()));
    PutLe32(local, m.descriptor ? 0 : uint32_t(m.data.size()));
    PutLe16(local, uint16_t(m.name.size()));
    PutLe16(local, 0);
    body += local + m.name + payload;
    if (m.descriptor) {
      PutLe32(body, 0x08074B50);
      PutLe32(body, crc);
      PutLe32(body, uint32_t(payload.size()));
      PutLe32(body, uint32_t(m.data.size()));
    }
    PutLe32(central, 0x02014B50);
    PutLe16(central, m.made_by);
    PutLe16(central, 20);
    PutLe16(central, flags);
    PutLe16(central, method);
    PutLe32(central, m.dos_time);
    PutLe32(central, crc);
    PutLe32(central, uint32_t(payload.size()));
    PutLe32(central, uint32_t(m.data.size()));
    PutLe16(central, uint16_t(m.name.size()));
    PutLe16(central, 0);
    PutLe16(central, 0);
    PutLe16(central, 0);
    PutLe16(central, 0);
    PutLe32(central, m.external);
    PutLe32(central, offset);
    central += m.name;
  }
  std::string end;
  PutLe32(end, 0x06054B50);
  PutLe16(end, 0);
  PutLe16(end, 0);
  PutLe16(end, uint16_t(members.size()));
  PutLe16(end, uint16_t(members.size()));
  PutLe32(end, uint32_t(central.size()));
  PutLe32(end, uint32_t(body.size()));
  PutLe16(end, uint16_t(comment.size()));
  return prefix + body + central + end + comment;
}

// The zip with its only member's uncompressed size in both headers replaced by claimed, as a
// hostile file forges it.
inline std::string WithClaimedSize(std::string zip, uint32_t claimed) {
  std::string field;
  PutLe32(field, claimed);
  // Byte 22 of the local header holds the uncompressed size. The header must be at the very start,
  // so the zip may have no prefix.
  zip.replace(22, 4, field);
  // Searching from the back finds the directory entry even if the member's data holds the same
  // four bytes. The size is 24 bytes into it.
  size_t central = zip.rfind(std::string("PK\x01\x02", 4));
  zip.replace(central + 24, 4, field);
  return zip;
}

// ---- TAR ------------------------------------------------------------------------------

inline std::string Octal(uint64_t v, size_t width) {
  // Gives width - 1 digits and a NUL: 0644 in width 8 is "0000644" and the NUL. The value must fit
  // those digits, or the result is longer than the field; width 12 holds sizes below 8 GiB.
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + (v & 7)));
    v >>= 3;
  } while (v);
  while (digits.size() < width - 1) digits.insert(digits.begin(), '0');
  return digits + '\0';
}

// One 512-byte ustar header; name is put in the name field as it is (up to 100 bytes).
inline std::string TarHeader(const std::string& name, uint64_t size, char type = '0',
                             const std::string& link = "", uint64_t mtime = 1500000000,
                             const std::string& prefix = "") {
  // Each replace below puts in as many bytes as it takes out, which keeps the header at 512.
  std::string h(512, '\0');
  h.replace(0, std::min<size_t>(name.size(), 100), name.substr(0, 100));
  h.replace(100, 8, Octal(0644, 8));
  h.replace(108, 8, Octal(1000, 8));
  h.replace(116, 8, Octal(1000, 8));
  h.replace(124, 12, Octal(size, 12));
  h.replace(136, 12, Octal(mtime, 12));
  h[156] = type;
  h.replace(157, std::min<size_t>(link.size(), 100), link.substr(0, 100));
  h.replace(257, 6, std::string("ustar\0", 6));
  h.replace(263, 2, "00");
  h.replace(345, std::min<size_t>(prefix.size(), 155), prefix.substr(0, 155));
  // The checksum is summed with its own field full of spaces, so this must come after the other
  // fields and before the loop.
  h.replace(148, 8, "        ");
  unsigned sum = 0;
  for (unsigned char c : h) sum += c;
  // Six digits, a NUL and a space fill the 8 bytes; the largest possible sum, 512 * 255 = 130560,
  // fits.
  std::string field = Octal(sum, 7) + ' ';
  h.replace(148, 8, field);
  return h;
}

// The outer modulo keeps full blocks as they are: 6 bytes get 506 zeros, 512 or 0 bytes get none.
inline std::string TarPad(const std::string& data) {
  return data + std::string((512 - data.size() % 512) % 512, '\0');
}

inline std::string TarMember(const std::string& name, const std::string& data, char type = '0',
                             const std::string& link = "") {
  return TarHeader(name, data.size(), type, link) + TarPad(data);
}

// The length counts its own digits, so it is raised until it fits: for path=abc the rest is 10
// bytes, 11 fails, and 12 is right, giving "12 path=abc".
inline std::string PaxRecord(const std::string& key, const std::string& value) {
  std::string body = " " + key + "=" + value + "\n";
  size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) length++;
  return std::to_string(length) + body;
}

// Two zero blocks mark the end of a TAR archive.
inline std::string TarEnd() {
  return std::string(1024, '\0');
}

}  // namespace glanc::test
