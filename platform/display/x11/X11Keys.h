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

#include <cstdint>

namespace display::x11 {

uint16_t VirtualKeyFromKeySym(unsigned long keysym);

// The code point a key symbol types (0: none). Covers Latin-1, the symbols that carry
// a code point directly (0x01000000 + code point) and the keypad characters; legacy
// symbol sets of other scripts are left to the input method.
char32_t CharFromKeySym(unsigned long keysym);

} // namespace display::x11
