// The built-in picture list as the library carries it: the resource data module's
// streamed form (TKELSKINRESDM) of each edition, generated at build time by
// kelskin-resgen from the procedural artwork and compiled into kel_builtin_res.
// Nothing is registered here; the resource data module's unit initialization puts the
// selected edition's stream into the module resource table.
#pragma once

#include <cstdint>
#include <span>

namespace kelskin {

// The three programs' versions of the list: 93, 79 and 78 items.
enum class TBuiltinEdition { ZumList, KelSkinDemo, KelSearchDemo };

// The "TPF0" stream of that edition; static data, valid for the whole run.
std::span<const uint8_t> BuiltinResDMForm(TBuiltinEdition Edition);

} // namespace kelskin
