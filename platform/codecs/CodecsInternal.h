// Shared by the codec sources only: error messages, size checks, handing out results.
#pragma once

#include "platform/base/SysUtils.h"
#include "platform/codecs/Codecs.h"

#include <new>

#include <cstdint>
#include <string>
#include <string_view>

namespace codecs::detail {

// "<memory>" for data without a name.
std::string SourceName(std::string_view name);

// Raises EInvalidGraphic: Cannot decode PNG picture "name": fault.
[[noreturn]] void DecodeError(const char* format, std::string_view name, std::string_view fault);
// Raises EInvalidGraphic: Cannot encode PNG picture: fault.
[[noreturn]] void EncodeError(const char* format, std::string_view fault);

// Raises unless 1 <= width, height <= MaxPictureSide and width * height <= MaxDecodePixels().
void CheckDimensions(const char* format, std::string_view name, int64_t width, int64_t height);

// Raises EInvalidGraphic "out of memory": a decode that the machine cannot hold
// (std::bad_alloc, rtl::EOutOfMemory) fails like a bad file.
[[noreturn]] void OutOfMemory(const char* format, std::string_view name);

// Gives OUT the size and pixels of DECODED by moving them (DECODED is left empty), so a
// decode never holds two full copies of its result; OUT keeps its properties and
// OnChange fires once.
void CommitPicture(gr32::TBitmap32& out, gr32::TBitmap32& decoded);

} // namespace codecs::detail
