// Reading a file whole, for the library's small files (settings, registry store,
// picture files, streamed picture lists) that are parsed from memory.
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
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rtl {

// 320 MB: the largest picture allowed (8192 x 8192) stored uncompressed at 32 bits is
// 256 MB; no other file the library reads whole comes near it.
constexpr int64_t kMaxWholeFileBytes = int64_t(320) << 20;

// SHOWN names the file in messages (PATH when empty): the name as a caller wrote it.
std::vector<uint8_t> ReadWholeFile(const std::string& path, int64_t maxBytes = kMaxWholeFileBytes,
                                   const std::string& shown = {});

} // namespace rtl
