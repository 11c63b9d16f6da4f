#include "platform/display/x11/X11Keys.h"

#include "platform/display/Display.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <iterator>

namespace display::x11 {

namespace {

struct TKeyMap {
    unsigned long Sym;
    uint16_t Vk;
};

// Sorted by symbol for the binary search below.
constexpr TKeyMap KeyTable[] = {
    {XK_space, 0x20},
    {XK_apostrophe, 0xDE},     // VK_OEM_7
    {XK_comma, 0xBC},          // VK_OEM_COMMA
    {XK_minus, 0xBD},          // VK_OEM_MINUS
    {XK_period, 0xBE},         // VK_OEM_PERIOD
    {XK_slash, 0xBF},          // VK_OEM_2
    {XK_semicolon, 0xBA},      // VK_OEM_1
    {XK_less, 0xE2},           // VK_OEM_102 (the extra key of ISO keyboards)
    {XK_equal, 0xBB},          // VK_OEM_PLUS
    {XK_bracketleft, 0xDB},    // VK_OEM_4
    {XK_backslash, 0xDC},      // VK_OEM_5
    {XK_bracketright, 0xDD},   // VK_OEM_6
    {XK_grave, 0xC0},          // VK_OEM_3
    {XK_ISO_Left_Tab, 0x09},
    {XK_BackSpace, 0x08},
    {XK_Tab, 0x09},
    {XK_Linefeed, 0x0D},
    {XK_Clear, 0x0C},
    {XK_Return, 0x0D},
    {XK_Pause, 0x13},
    {XK_Scroll_Lock, 0x91},
    {XK_Sys_Req, 0x2C},
    {XK_Escape, 0x1B},
    {XK_Home, 0x24},
    {XK_Left, 0x25},
    {XK_Up, 0x26},
    {XK_Right, 0x27},
    {XK_Down, 0x28},
    {XK_Prior, 0x21},
    {XK_Next, 0x22},
    {XK_End, 0x23},
    {XK_Begin, 0x0C},
    {XK_Select, 0x29},
    {XK_Print, 0x2C},
    {XK_Execute, 0x2B},
    {XK_Insert, 0x2D},
    {XK_Menu, 0x5D},           // VK_APPS
    {XK_Help, 0x2F},
    {XK_Break, 0x03},          // VK_CANCEL
    {XK_Num_Lock, 0x90},
    {XK_KP_Space, 0x20},
    {XK_KP_Tab, 0x09},
    {XK_KP_Enter, 0x0D},
    {XK_KP_Home, 0x24},
    {XK_KP_Left, 0x25},
    {XK_KP_Up, 0x26},
    {XK_KP_Right, 0x27},
    {XK_KP_Down, 0x28},
    {XK_KP_Prior, 0x21},
    {XK_KP_Next, 0x22},
    {XK_KP_End, 0x23},
    {XK_KP_Begin, 0x0C},
    {XK_KP_Insert, 0x2D},
    {XK_KP_Delete, 0x2E},
    {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F},
    {XK_KP_0, 0x60}, {XK_KP_1, 0x61}, {XK_KP_2, 0x62}, {XK_KP_3, 0x63}, {XK_KP_4, 0x64},
    {XK_KP_5, 0x65}, {XK_KP_6, 0x66}, {XK_KP_7, 0x67}, {XK_KP_8, 0x68}, {XK_KP_9, 0x69},
    {XK_KP_Equal, 0xBB},
    {XK_Shift_L, 0x10},
    {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},
    {XK_Caps_Lock, 0x14},
    {XK_Meta_L, 0x12},
    {XK_Meta_R, 0x12},
    {XK_Alt_L, 0x12},
    {XK_Alt_R, 0x12},
    {XK_Super_L, 0x5B},        // VK_LWIN
    {XK_Super_R, 0x5C},        // VK_RWIN
    {XK_Delete, 0x2E},
};

static_assert(std::is_sorted(std::begin(KeyTable), std::end(KeyTable),
                             [](const TKeyMap& a, const TKeyMap& b) { return a.Sym < b.Sym; }));

} // namespace

uint16_t VirtualKeyFromKeySym(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<uint16_t>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<uint16_t>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<uint16_t>(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<uint16_t>(0x70 + (keysym - XK_F1));
    // AltGr, which layouts map to ISO_Level3_Shift, is Control and Alt together there;
    // the right Alt's code is the closest single key.
    if (keysym == XK_ISO_Level3_Shift || keysym == XK_Mode_switch) return 0x12;
    auto it = std::lower_bound(std::begin(KeyTable), std::end(KeyTable), keysym,
                               [](const TKeyMap& m, unsigned long s) { return m.Sym < s; });
    if (it != std::end(KeyTable) && it->Sym == keysym) return it->Vk;
    // Letters of other Latin alphabets (the unshifted symbol of a key of a national
    // layout) have no code of their own there: VK_OEM_8 stands for them.
    if ((keysym >= 0xC0 && keysym <= 0xFF) || (keysym >= 0x01000100 && keysym <= 0x0110FFFF)) return 0xDF;
    return 0;
}

char32_t CharFromKeySym(unsigned long keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<char32_t>(keysym);
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return static_cast<char32_t>(keysym - 0x01000000);
    switch (keysym) {
    case XK_BackSpace: return 0x08;
    case XK_Tab: case XK_KP_Tab: case XK_ISO_Left_Tab: return 0x09;
    case XK_Return: case XK_KP_Enter: case XK_Linefeed: return 0x0D;
    case XK_Escape: return 0x1B;
    case XK_KP_Space: return U' ';
    case XK_KP_Equal: return U'=';
    case XK_KP_Multiply: return U'*';
    case XK_KP_Add: return U'+';
    case XK_KP_Separator: return U',';
    case XK_KP_Subtract: return U'-';
    case XK_KP_Decimal: return U'.';
    case XK_KP_Divide: return U'/';
    default: break;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<char32_t>(U'0' + (keysym - XK_KP_0));
    return 0;
}

TModifierBits ModifierBitsFromMap(const std::array<std::vector<unsigned long>, 8>& symsByModifier)
{
    TModifierBits bits;
    unsigned alt = 0, level3 = 0, numLock = 0;
    // Mod1 ... Mod5 only: Shift, Lock and Control are what their names say.
    for (unsigned i = 3; i < 8; ++i) {
        for (unsigned long sym : symsByModifier[i]) {
            if (sym == XK_Alt_L || sym == XK_Alt_R) alt |= 1u << i;
            else if (sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch) level3 |= 1u << i;
            else if (sym == XK_Num_Lock) numLock |= 1u << i;
        }
    }
    if (alt) bits.Alt = alt;
    bits.Level3 = level3 & ~bits.Alt;
    bits.NumLock = numLock;
    return bits;
}

uint8_t ModifiersFromState(unsigned state, const TModifierBits& bits)
{
    uint8_t m = 0;
    if (state & ShiftMask) m |= modShift;
    if (state & ControlMask) m |= modControl;
    if (state & bits.Alt) m |= modAlt;
    if (state & bits.Level3) m |= modControl | modAlt;
    if (state & LockMask) m |= modCapsLock;
    if (state & bits.NumLock) m |= modNumLock;
    return m;
}

} // namespace display::x11
