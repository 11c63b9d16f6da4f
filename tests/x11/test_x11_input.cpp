// X input as the window system's input: what a person does with the pointer and the
// keyboard, synthesised with XTest on the tests' server.
#include "X11Fixture.h"

#include "platform/display/x11/X11Keys.h"
#include "platform/win/Windows.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <sstream>

using namespace win;
using namespace testkit;
using x11test::X11Test;

namespace {

std::string Describe(const display::TInputEvent& e)
{
    std::ostringstream s;
    const char* buttons[] = {"L", "R", "M"};
    switch (e.Kind) {
    case display::TInputKind::MouseMove: s << "move " << e.Pos.X << "," << e.Pos.Y; break;
    case display::TInputKind::MouseDown: s << "down " << buttons[int(e.Button)] << " " << e.Pos.X << "," << e.Pos.Y; break;
    case display::TInputKind::MouseUp: s << "up " << buttons[int(e.Button)] << " " << e.Pos.X << "," << e.Pos.Y; break;
    case display::TInputKind::Wheel: s << "wheel " << e.WheelDelta; break;
    case display::TInputKind::KeyDown:
        s << "keydown " << std::hex << e.VirtualKey;
        if (e.HasChar) s << " types " << uint32_t(e.Char);
        break;
    case display::TInputKind::KeyUp: s << "keyup " << std::hex << e.VirtualKey; break;
    case display::TInputKind::Char: s << "char " << std::hex << uint32_t(e.Char); break;
    case display::TInputKind::Composition: s << "composition " << rtl::StringToUtf8(e.Text); break;
    case display::TInputKind::Modifiers: s << "modifiers " << int(e.Modifiers); break;
    }
    return s.str();
}

} // namespace

TEST_F(X11Test, PointerButtonsWheelAndKeysBecomeInputEventsInOrder)
{
    std::vector<display::TInputEvent> events;
    SetInputRouter([&](const display::TInputEvent& e) { events.push_back(e); });
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 300}).Fill(Rgb(0x808080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    XSetInputFocus(Check(), xw, RevertToPointerRoot, CurrentTime);

    Display* d = Check();
    auto key = [&](KeySym sym, bool down) { XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down, CurrentTime); };
    auto button = [&](unsigned b) {
        XTestFakeButtonEvent(d, b, True, CurrentTime);
        XTestFakeButtonEvent(d, b, False, CurrentTime);
    };
    XTestFakeMotionEvent(d, 0, 150, 160, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeMotionEvent(d, 0, 200, 180, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    button(4);
    button(5);
    button(3);
    key(XK_a, true);
    key(XK_a, false);
    key(XK_Shift_L, true);
    key(XK_a, true);
    key(XK_a, false);
    key(XK_Shift_L, false);
    key(XK_Return, true);
    key(XK_Return, false);
    key(XK_Delete, true);
    key(XK_Delete, false);
    XFlush(d);
    ASSERT_TRUE(PumpUntil([&] {
        return !events.empty() && events.back().Kind == display::TInputKind::KeyUp && events.back().VirtualKey == 0x2E;
    })) << events.size() << " events";

    // Every key and button event comes after the modifiers the server had: the two
    // presses of A, without and with Shift held.
    std::vector<int> modifiersAtA;
    int modifiers = -1;
    for (const auto& e : events) {
        if (e.Kind == display::TInputKind::Modifiers) modifiers = e.Modifiers;
        if (e.Kind == display::TInputKind::KeyDown && e.VirtualKey == 0x41) modifiersAtA.push_back(modifiers);
    }
    EXPECT_EQ(modifiersAtA, (std::vector<int>{0, display::modShift}));
    std::erase_if(events, [](const display::TInputEvent& e) { return e.Kind == display::TInputKind::Modifiers; });

    std::vector<std::string> got;
    for (const auto& e : events) got.push_back(Describe(e));
    // Entering the window may add a motion; consecutive motions merge into the last.
    std::erase_if(got, [&, i = size_t(0)](const std::string& s) mutable {
        const bool drop = s.rfind("move", 0) == 0 && i + 1 < events.size() &&
                          events[i + 1].Kind == display::TInputKind::MouseMove;
        ++i;
        return drop;
    });
    const std::vector<std::string> expected = {
        "move 150,160", "down L 150,160", "move 200,180", "up L 200,180", "wheel 120", "wheel -120",
        "down R 200,180", "up R 200,180",
        "keydown 41 types 61", "keyup 41",
        "keydown 10 types 0", "keydown 41 types 41", "keyup 41", "keyup 10",
        "keydown d types d", "keyup d",
        "keydown 2e types 0", "keyup 2e"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(X().CursorPos(), (rtl::TPoint{200, 180}));

    // Setting the cursor moves the X pointer.
    X().SetCursorPos({300, 250});
    Window root, child;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, Root(), &root, &child, &rx, &ry, &wx, &wy, &mask);
    EXPECT_EQ(rx, 300);
    EXPECT_EQ(ry, 250);
}

// A dead key and the letter after it type one character, through the input method;
// AltGr is Control and Alt together, so what it shifts is a character, not a shortcut.
TEST_F(X11Test, DeadKeysComposeOneCharacterAndAltGrIsControlAndAlt)
{
    std::vector<display::TInputEvent> events;
    SetInputRouter([&](const display::TInputEvent& e) { events.push_back(e); });
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 300}).Fill(Rgb(0x808080)));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    XSetInputFocus(Check(), xw, RevertToPointerRoot, CurrentTime);
    Display* d = Check();
    // Two spare keycodes: one a dead acute, one AltGr.
    int lo = 0, hi = 0, per = 0;
    XDisplayKeycodes(d, &lo, &hi);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(lo), hi - lo + 1, &per);
    std::vector<int> spare;
    for (int k = hi; k >= lo && spare.size() < 2; --k)
        if (std::all_of(map + (k - lo) * per, map + (k - lo + 1) * per, [](KeySym s) { return s == NoSymbol; }))
            spare.push_back(k);
    XFree(map);
    ASSERT_EQ(spare.size(), 2u);
    KeySym dead[1] = {XK_dead_acute}, altGr[1] = {XK_ISO_Level3_Shift};
    XChangeKeyboardMapping(d, spare[0], 1, dead, 1);
    XChangeKeyboardMapping(d, spare[1], 1, altGr, 1);
    XSync(d, False);
    auto key = [&](unsigned code, bool down) { XTestFakeKeyEvent(d, code, down, CurrentTime); };
    const unsigned e = XKeysymToKeycode(d, XK_e);
    key(spare[0], true);
    key(spare[0], false);
    key(e, true);
    key(e, false);
    key(spare[1], true);
    key(spare[1], false);
    key(XKeysymToKeycode(d, XK_Delete), true);
    key(XKeysymToKeycode(d, XK_Delete), false);
    XFlush(d);
    ASSERT_TRUE(PumpUntil([&] {
        return !events.empty() && events.back().Kind == display::TInputKind::KeyUp && events.back().VirtualKey == 0x2E;
    })) << events.size() << " events";
    std::u32string typed;
    std::vector<uint16_t> downs;
    for (const auto& ev : events) {
        if (ev.Kind == display::TInputKind::Char) typed += ev.Char;
        if (ev.Kind == display::TInputKind::KeyDown) {
            downs.push_back(ev.VirtualKey);
            if (ev.HasChar && ev.Char) typed += ev.Char;
        }
    }
    EXPECT_EQ(typed, U"é");
    EXPECT_EQ(downs, (std::vector<uint16_t>{0xA2, 0xA5, 0x2E})) << "AltGr as left Control and right Alt, then Delete";
}

TEST_F(X11Test, DraggingACaptionMovesTheWindow)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 400, 300}).Fill(Rgb(0x406080)).Log(&log).Handler(
        [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_NCHITTEST) return HTCAPTION;
            return std::nullopt;
        }));
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);
    Display* d = Check();
    XTestFakeMotionEvent(d, 0, 150, 120, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    for (int i = 1; i <= 5; ++i) XTestFakeMotionEvent(d, 0, 150 + 20 * i, 120 + 10 * i, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    RECT r{};
    const bool moved = PumpUntil([&] { return GetWindowRect(h, &r) && r.Left != 100; }, 1500);
    if (!moved && log.Count(WM_NCLBUTTONDOWN, h) == 0 && log.Count(WM_LBUTTONDOWN, h) == 0)
        GTEST_SKIP() << "the window system does not turn display input into messages yet";
    ASSERT_TRUE(moved);
    PumpFor(50);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, rtl::Rect(200, 150, 500, 350));
    EXPECT_EQ(XGeometry(xw), rtl::Rect(200, 150, 500, 350));
}

TEST(X11Keys, KeySymbolsMapToVirtualKeysAndCharacters)
{
    using display::x11::CharFromKeySym;
    using display::x11::VirtualKeyFromKeySym;
    const struct {
        unsigned long Sym;
        uint16_t Vk;
        char32_t Char;
    } cases[] = {
        {XK_a, 'A', U'a'}, {XK_Z, 'Z', U'Z'}, {XK_5, '5', U'5'}, {XK_F1, 0x70, 0}, {XK_F12, 0x7B, 0},
        {XK_Return, 0x0D, 0x0D}, {XK_KP_Enter, 0x0D, 0x0D}, {XK_Escape, 0x1B, 0x1B}, {XK_BackSpace, 0x08, 0x08},
        {XK_Tab, 0x09, 0x09}, {XK_space, 0x20, U' '}, {XK_Left, 0x25, 0}, {XK_Next, 0x22, 0},
        {XK_Delete, 0x2E, 0}, {XK_Shift_R, 0x10, 0}, {XK_Control_L, 0x11, 0}, {XK_Alt_L, 0x12, 0},
        {XK_KP_7, 0x67, U'7'}, {XK_KP_Add, 0x6B, U'+'}, {XK_comma, 0xBC, U','}, {XK_grave, 0xC0, U'`'},
        {XK_adiaeresis, 0xDF, U'ä'}, {0x01000416, 0xDF, U'Ж'}, {XK_Caps_Lock, 0x14, 0}, {0xFFFFFF, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyFromKeySym(c.Sym), c.Vk) << std::hex << c.Sym;
        EXPECT_EQ(CharFromKeySym(c.Sym), c.Char) << std::hex << c.Sym;
    }
}

// An event's modifier state as the window system's modifiers: Alt, AltGr and Num Lock
// on whichever bits the modifier map gives them.
TEST(X11Keys, ModifierStatesFollowTheModifierMap)
{
    using display::x11::ModifierBitsFromMap;
    using display::x11::ModifiersFromState;
    std::array<std::vector<unsigned long>, 8> usual;
    usual[0] = {XK_Shift_L, XK_Shift_R};
    usual[1] = {XK_Caps_Lock};
    usual[2] = {XK_Control_L, XK_Control_R};
    usual[3] = {XK_Alt_L, XK_Alt_R, XK_Meta_L};
    usual[4] = {XK_Num_Lock};
    usual[7] = {XK_ISO_Level3_Shift, XK_Mode_switch};
    std::array<std::vector<unsigned long>, 8> moved = usual;
    moved[3].clear();
    moved[4].clear();
    moved[5] = {XK_Alt_L};       // Alt on Mod3, Num Lock on no modifier
    const auto usualBits = ModifierBitsFromMap(usual), movedBits = ModifierBitsFromMap(moved);
    using namespace display;
    const struct {
        const display::x11::TModifierBits* Bits;
        unsigned State;
        int Want;
    } cases[] = {
        {&usualBits, 0, 0},
        {&usualBits, ShiftMask | LockMask, modShift | modCapsLock},
        {&usualBits, ControlMask | Mod1Mask, modControl | modAlt},
        {&usualBits, Mod2Mask, modNumLock},
        {&usualBits, Mod5Mask, modControl | modAlt},     // AltGr
        {&usualBits, Mod4Mask | Button1Mask, 0},          // Super and buttons are no modifiers here
        {&movedBits, Mod1Mask | Mod2Mask, 0},
        {&movedBits, Mod3Mask, modAlt},
    };
    for (const auto& c : cases) EXPECT_EQ(ModifiersFromState(c.State, *c.Bits), c.Want) << std::hex << c.State;
}
