// The window system's own windows on the X server, with the window system's own
// handling of what the server reports: menus are unmanaged, titles and owners reach
// the window manager, and its moves, close requests and focus changes act on the
// windows.
#include "X11Fixture.h"
#include "platform/win/Windows.h"

#include <X11/Xutil.h>

#include <string>

using namespace win;
using namespace testkit;
using x11test::X11Test;

namespace {

// Reads the title as its raw bytes (nitems of them) without decoding, so a UTF-8 title compares
// directly with a UTF-8 literal; "(none)" stands for a missing property.
std::string NetWmName(Display* d, Window w)
{
    XTextProperty tp{};
    if (!XGetTextProperty(d, w, &tp, XInternAtom(d, "_NET_WM_NAME", False))) return "(none)";
    std::string out(reinterpret_cast<char*>(tp.value), tp.nitems);
    XFree(tp.value);
    return out;
}

// A window whose attributes cannot be read also counts as managed here.
bool OverrideRedirect(Display* d, Window w)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.override_redirect;
}

} // namespace

TEST_F(X11Test, WindowSystemWindowsCarryTitleOwnerAndPopupKind)
{
    HWND form = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({40, 40, 240, 160}).Title(u"Grüße"));
    HWND dialog = CreateTestWindow(
        TWindowSpec().Style(WS_POPUP | WS_CAPTION | WS_VISIBLE).Bounds({60, 60, 160, 120}).Parent(form));
    // Made straight through CreateWindowEx with the menu class name and owned by the form, so the
    // server must get it as override-redirect.
    HWND menu = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"#32768", u"", WS_POPUP | WS_VISIBLE, 250, 40, 80,
                               60, form, nullptr, nullptr, nullptr);
    ASSERT_NE(menu, nullptr);
    Settle();
    // The X windows exist only once Settle has let the requests reach the server; a zero handle
    // means that never happened.
    const Window xf = XWin(form), xd = XWin(dialog), xm = XWin(menu);
    ASSERT_TRUE(xf && xd && xm);

    EXPECT_EQ(NetWmName(Check(), xf), "Grüße");
    EXPECT_FALSE(OverrideRedirect(Check(), xf));
    Window transientFor = 0;
    // The dialog's Parent(form) must reach the window manager as WM_TRANSIENT_FOR naming the
    // form's X window.
    ASSERT_TRUE(XGetTransientForHint(Check(), xd, &transientFor));
    EXPECT_EQ(transientFor, xf);
    EXPECT_FALSE(OverrideRedirect(Check(), xd));
    EXPECT_TRUE(OverrideRedirect(Check(), xm)) << "a menu is not the window manager's";

    SetWindowText(form, u"Renamed");
    Settle();
    EXPECT_EQ(NetWmName(Check(), xf), "Renamed");
}

TEST_F(X11Test, TheServersMovesAndCloseRequestsActOnTheWindow)
{
    TMessageLog log;
    HWND h = CreateTestWindow(TWindowSpec().Bounds({100, 100, 300, 200}).Fill(Rgb(0x808080)).Log(&log));
    HWND other = CreateTestWindow(TWindowSpec().Bounds({0, 0, 50, 50}));
    // Another window is active first, so a move from the server can be seen not to activate this
    // one.
    SetActiveWindow(other);
    Settle();
    const Window xw = XWin(h);
    ASSERT_NE(xw, 0u);

    // Size 220x120 at (400, 300) gives the RECT 400, 300, 620, 420.
    XMoveResizeWindow(Check(), xw, 400, 300, 220, 120);
    XFlush(Check());
    RECT r{};
    EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(h, &r) && r == rtl::Rect(400, 300, 620, 420); }));
    // The extra pumping gives any echo of the program's own configure time to reach the server
    // before the geometry is read back.
    PumpFor(50);
    EXPECT_EQ(XGeometry(xw), rtl::Rect(400, 300, 620, 420)) << "no echo moves it again";
    EXPECT_EQ(GetActiveWindow(), other);

    XSetInputFocus(Check(), xw, RevertToPointerRoot, CurrentTime);
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == h; }));

    // A window manager's close request: the window must go through WM_SYSCOMMAND, then WM_CLOSE
    // and WM_DESTROY, in that order.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xw;
    e.xclient.message_type = XInternAtom(Check(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(Check(), "WM_DELETE_WINDOW", False));
    XSendEvent(Check(), xw, False, NoEventMask, &e);
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }));
    EXPECT_TRUE(log.HasSequence({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}, h));
}
