// Keyboard translation for the X11 backend: X key symbols to the window system's
// virtual-key codes, and key symbols to the characters they type when no input method
// could be opened.
//
// A key's virtual-key code comes from the symbol of its unshifted level, so Shift+A
// and a are both 'A' and Shift+1 is '1', as on the system whose codes these are. Both
// Shift keys are VK_SHIFT, both Control keys VK_CONTROL, both Alt keys VK_MENU.
// Punctuation keys get the OEM codes of the US layout for the character on their
// unshifted level. Unknown symbols give 0 (the key is not reported).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace display::x11 {

// Which bits of an X event's modifier state stand for Alt, for the third level (AltGr,
// which the window system hears as Ctrl+Alt, as its key events say) and for Num Lock:
// the server's modifier map decides. Shift, Lock (Caps Lock) and Control have bits of
// their own. The defaults are the usual map's.
struct TModifierBits {
    unsigned Alt = 1u << 3;     // Mod1
    unsigned Level3 = 0;
    unsigned NumLock = 1u << 4; // Mod2
};

// The bits of a modifier map given, for each of the eight modifiers (Shift, Lock,
// Control, Mod1 ... Mod5), the key symbols of its keys. A map without an Alt key keeps
// the default Alt bit.
TModifierBits ModifierBitsFromMap(const std::array<std::vector<unsigned long>, 8>& symsByModifier);

// The window system's modifiers (display::TModifier bits) of an X modifier state.
uint8_t ModifiersFromState(unsigned state, const TModifierBits& bits);

uint16_t VirtualKeyFromKeySym(unsigned long keysym);

// The code point a key symbol types (0: none). Covers Latin-1, the symbols that carry
// a code point directly (0x01000000 + code point) and the keypad characters; legacy
// symbol sets of other scripts are left to the input method.
char32_t CharFromKeySym(unsigned long keysym);

} // namespace display::x11
