// The module resource table: named binary resources compiled into the program.
//
// The build turns generated files (the built-in picture list's streamed data module,
// pictures that forms carry) into byte arrays and a start-up call registers each of
// them by name and type; nothing is registered by a static initializer. Lookups then
// work like the window system's FindResource/LoadResource pair.
//
// Decisions:
// - Names and types compare case-insensitively (ASCII letters), as resource names do.
// - Registering a name and type that exist replaces the old entry.
// - RegisterResource with a span keeps a view: the bytes must outlive the table, as a
//   compiled-in array does. The TBytes overload keeps its own copy.
// - A missing resource gives null from FindResource and raises EResNotFound
//   "Resource NAME not found" from LoadResource and TResourceStream.
#pragma once

#include "platform/vcl/Streams.h"
#include "platform/vcl/SysUtils.h"

#include <cstdint>
#include <span>

namespace vcl {

RTL_DECLARE_EXCEPTION(EResNotFound, Exception)

// Resource types by name, as the window system numbers them.
inline constexpr const char16_t* RT_BITMAP = u"BITMAP";
inline constexpr const char16_t* RT_RCDATA = u"RCDATA";

struct TResourceEntry;
// A found resource; valid until it is unregistered or replaced.
using HRSRC = const TResourceEntry*;

void RegisterResource(const String& Name, const String& Type, std::span<const uint8_t> Bytes);
void RegisterResource(const String& Name, const String& Type, TBytes Bytes);
// False when there was no such resource.
bool UnregisterResource(const String& Name, const String& Type);

HRSRC FindResource(const String& Name, const String& Type);
std::span<const uint8_t> LoadResource(HRSRC ResInfo);
int64_t SizeofResource(HRSRC ResInfo);
// FindResource and LoadResource in one; raises EResNotFound when missing.
std::span<const uint8_t> LoadResource(const String& Name, const String& Type);

// A read-only copy of a resource as a memory stream, positioned at 0.
class TResourceStream : public TMemoryStream {
public:
    TResourceStream(const String& ResName, const String& ResType);
};

} // namespace vcl
