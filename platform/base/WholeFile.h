// Reading and writing a file whole, for the library's small files (settings, registry
// store, picture files, streamed picture lists, saved pages) that are parsed from and
// built in memory.
//
// Decisions:
// - The size is checked before anything is read or allocated: a file larger than the
//   caller's cap raises at once, a sparse file of gigabytes included. A file that
//   grows past the cap while it is read raises too; one that shrinks gives what it had.
// - Only regular files are read. A FIFO, socket or device (a link to /dev/zero
//   included: links are followed and their target judged) raises without being
//   waited on: the file is opened non-blocking, so opening a FIFO with no writer
//   returns at once, and judged by fstat on the opened descriptor, so a file swapped
//   between a check and the open cannot slip through.
// - Failures raise rtl::EFOpenError "Cannot open file "PATH". Reason" (missing, not
//   allowed, not a regular file, larger than the cap) or rtl::EReadError (reading
//   failed); the caps are the callers' (kMaxWholeFileBytes when they state none).
// - Writing never goes through a link and never leaves half a file: WriteNewFile
//   creates with O_EXCL (EEXIST on any taken name, a dangling link included) and
//   removes what it wrote when a write fails; ReplaceFile writes such a new file beside
//   the target (".NAME.tmpPID-N") and renames it over, so the target is the old file
//   or the new one, and a link in its place is replaced, not written through. Both
//   return 0 or the errno of what failed, for callers that report or retry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// 320 MB: the largest picture allowed (8192 x 8192) stored uncompressed at 32 bits is
// 256 MB; no other file the library reads whole comes near it.
constexpr int64_t kMaxWholeFileBytes = int64_t(320) << 20;

// SHOWN names the file in messages (PATH when empty): the name as a caller wrote it.
std::vector<uint8_t> ReadWholeFile(const std::string& path, int64_t maxBytes = kMaxWholeFileBytes,
                                   const std::string& shown = {});

int WriteNewFile(const std::string& path, std::string_view bytes);

struct TReplaceFileOptions {
    bool KeepMode = false; // the new file takes the mode of the regular file it replaces
    bool Sync = false;     // the data reach the disk before the rename
};
int ReplaceFile(const std::string& path, std::string_view bytes, TReplaceFileOptions options = {});

// Removes the files of FOLDER named PREFIX, a process id, "-", a number and SUFFIX
// whose process has ended: what a process that names its own files so (ReplaceFile's
// temporaries, a chat window's caption picture) left behind when it was killed. The
// files of running processes, this one included, stay; nothing is reported.
void RemoveFilesOfEndedProcesses(const std::filesystem::path& folder, const std::string& prefix,
                                 const std::string& suffix = {});

} // namespace rtl
