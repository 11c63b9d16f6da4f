// Inside the text engine: the FreeType and fontconfig side of ResolveFont.
#pragma once

#include "platform/text/Font.h"

namespace text {

// A FreeType-backed instance for a face name (substituted, matched by fontconfig).
// height is never 0 here: negative = em pixels, positive = cell pixels.
TFontInstancePtr CreateFreeTypeFont(const rtl::String& name, int height, bool bold, bool italic);
// Forgets matched faces and open font files that no instance holds any more.
void ClearFreeTypeCache();
// The family a face name becomes before fontconfig sees it ("Tahoma" -> "DejaVu Sans").
rtl::String SubstituteFaceName(const rtl::String& name);
// Face names compare ignoring ASCII case.
bool SameFaceName(std::u16string_view a, std::u16string_view b);

} // namespace text
