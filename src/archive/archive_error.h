// Why an archive operation failed, with one table of texts for the user.
#pragma once

#include <string>

namespace glanc {

enum class ArchiveError {
  None,
  CannotOpenFile,         // the archive file cannot be opened or read at all
  UnknownArchive,         // not an archive of a kind we read, or its directory is unusable
  AceUnavailable,         // an ACE archive, and no ACE library on this system
  CabUnavailable,         // a CAB archive, and no cabinet reader
  Corrupt,                // damaged headers or compressed data
  ShortMember,            // the member yields fewer bytes than its stated size
  CrcMismatch,            // the member's bytes do not match its stored CRC-32
  UnsupportedMethod,      // a compression method we do not decode
  WrongPassword,          // the password is empty or does not fit the member
  Cancelled,              // the password prompt was left without a password
  EncryptionUnsupported,  // an encrypted member of a kind we cannot decrypt
  MultiVolume,            // the member continues in another volume
  NoSuchMember,           // no member has that index
  TooLarge,               // the member does not fit the buffer or our caps
  UnsafePath,             // the member path would leave the target folder
  NotRegularFile,         // links and special files are never written
  WriteFailed,            // a folder or file could not be created or written
  ReadFailed,             // the archive file could not be read where it should be
  ToolFailed,             // the program that reads the kind failed; the detail says how
  AceV2Compression,       // an ACE 2.0 member, which the installed unace cannot unpack
  PathTooLong,            // a component over NAME_MAX or a path over PATH_MAX bytes
};

// The user's text for an error; "" for None.
const char* ArchiveErrorText(ArchiveError error);

// What a row that runs a program says about its last ToolFailed on this thread: the
// program's exit status and messages. Rows set it where they fail.
void SetArchiveErrorDetail(std::string text);
// ArchiveErrorText, and for ToolFailed the detail of this thread after it.
std::string ArchiveErrorMessage(ArchiveError error);

}  // namespace glanc
