// Several windows of a program at once on a live X server, with real XTest input,
// without a window manager and under openbox:
// - two chats overlapping: a click on the one behind, on its caption or its body,
//   brings it to the front (the server's stacking, the window manager's active
//   window), and the text typed where the two overlap lands in its input, not in the
//   other's;
// - the friend list raised over a chat: a drag on its caption where the chat lies
//   beneath moves the list, not the chat;
// - three chats: each caption keeps its own member's picture through a minimise and
//   restore and through being covered and uncovered;
// - a drop-down (the search program's suggestion list, the chat's face picker) closes
//   on a click on the desktop, and after its form was minimised and brought back on a
//   click on the form's body; no pointer grab is left behind;
// - a drop-down and the edit's menu close when another program's window is activated
//   (through the window manager, or by a client without one, or by a switcher that
//   grabs the keyboard and the pointer): the pointer is free, the program does not take
//   the activation back, and the click and the keys meant for the other program reach
//   it; a list that opens under the resting pointer holds the pointer and closes on a
//   click on the desktop; a list is no window manager's window, and one near the bottom
//   edge stays where the program put it.
// The programs before any X header (Xlib defines KeyPress and None).
#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelsearchdemo/program/frmSearchList.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "apps/zumlist/Unit3.h"
#include "platform/win/Windows.h"

#include "LiveProgram.h"
#include "XProperty.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

using namespace x11test;

namespace {

std::string Utf8(const std::u16string& s) { return rtl::StringToUtf8(s); }

std::u16string EditorText(richview::TRichViewEdit* e)
{
    std::u16string out;
    for (int i = 0; i < e->Document().ItemCount(); ++i)
        if (e->Document().Item(i).Kind == richview::rvikText) out += e->Document().Item(i).Text;
    return out;
}

rtl::TRect WindowRect(vcl::TWinControl* c)
{
    win::RECT r{};
    win::GetWindowRect(c->Handle(), &r);
    return r;
}

rtl::TRect ScreenRect(vcl::TControl* c)
{
    const rtl::TPoint p = c->ClientToScreen({0, 0});
    return rtl::Bounds(p.X, p.Y, c->Width(), c->Height());
}

rtl::TPoint Centre(const rtl::TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

// Another program: a plain window of a client of its own, which a window manager
// manages, and what reached it (presses, the text of its key presses, the focus).
class TOtherProgram {
public:
    TOtherProgram(const std::string& display, const rtl::TRect& r)
    {
        D = XOpenDisplay(display.c_str());
        if (!D) return;
        W = XCreateSimpleWindow(D, DefaultRootWindow(D), r.Left, r.Top, static_cast<unsigned>(r.Width()),
                                static_cast<unsigned>(r.Height()), 0, 0, 0xFFFFFF);
        XStoreName(D, W, "Another program");
        XSelectInput(D, W, ButtonPressMask | KeyPressMask | FocusChangeMask | StructureNotifyMask);
        XMapWindow(D, W);
        XFlush(D);
    }
    ~TOtherProgram()
    {
        if (D) XCloseDisplay(D);
    }
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;

    Display* Connection() const { return D; }
    Window Win() const { return W; }
    // Activated as a task bar or xdotool does it under a window manager (a pager's
    // _NET_ACTIVE_WINDOW), and without one as a client takes the keyboard itself.
    void Activate(bool underWm)
    {
        if (underWm) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = W;
            e.xclient.message_type = XInternAtom(D, "_NET_ACTIVE_WINDOW", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2;
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(D, DefaultRootWindow(D), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
            XRaiseWindow(D, W);
            XSetInputFocus(D, W, RevertToParent, CurrentTime);
        }
        XFlush(D);
    }
    // Takes in what arrived.
    void Read()
    {
        while (XPending(D) > 0) {
            XEvent e;
            XNextEvent(D, &e);
            if (e.type == MapNotify) Mapped = true;
            else if (e.type == ButtonPress) ++Presses;
            else if (e.type == FocusIn) Focused = true;
            else if (e.type == FocusOut && e.xfocus.mode == NotifyNormal) Focused = false;
            else if (e.type == KeyPress) {
                char text[8] = {};
                KeySym sym = 0;
                const int n = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
                Typed.append(text, static_cast<size_t>(std::max(0, n)));
            }
        }
    }
    rtl::TPoint Centre()
    {
        XWindowAttributes a{};
        Window child = 0;
        int x = 0, y = 0;
        XGetWindowAttributes(D, W, &a);
        XTranslateCoordinates(D, W, DefaultRootWindow(D), 0, 0, &x, &y, &child);
        return {x + a.width / 2, y + a.height / 2};
    }

    bool Mapped = false, Focused = false;
    int Presses = 0;
    std::string Typed;

private:
    Display* D = nullptr;
    Window W = 0;
};

class Overlap : public TLiveProgramTest {
protected:
    bool UnderOpenbox() const { return GetParam() == TWmKind::Openbox; }

    // The root's child that holds an X window (its frame under a window manager).
    Window FrameOf(Window w)
    {
        for (int depth = 0; w && depth < 16; ++depth) {
            Window root = 0, parent = 0, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(Check(), w, &root, &parent, &kids, &n)) return 0;
            if (kids) XFree(kids);
            if (parent == root) return w;
            w = parent;
        }
        return w;
    }
    // Whether the server stacks form a above form b.
    bool StackedAbove(vcl::TCustomForm* a, vcl::TCustomForm* b)
    {
        const Window fa = FrameOf(XWin(a->Handle())), fb = FrameOf(XWin(b->Handle()));
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!fa || !fb || !XQueryTree(Check(), Root(), &root, &parent, &kids, &n)) return false;
        int ia = -1, ib = -1;
        for (unsigned i = 0; i < n; ++i) {
            if (kids[i] == fa) ia = static_cast<int>(i);
            if (kids[i] == fb) ib = static_cast<int>(i);
        }
        if (kids) XFree(kids);
        return ia > ib && ib >= 0;
    }
    // The window manager's active window; without one, the X focus.
    Window ActiveX()
    {
        if (!UnderOpenbox()) return XFocus();
        const std::vector<long> v = LongProperty(Check(), Root(), "_NET_ACTIVE_WINDOW");
        return v.empty() ? None : static_cast<Window>(v[0]);
    }
    // In front of `other` on the server, and active in the program, on the server and
    // for the window manager.
    bool InFront(vcl::TCustomForm* f, vcl::TCustomForm* other)
    {
        const Window x = XWin(f->Handle());
        return StackedAbove(f, other) && win::GetActiveWindow() == f->Handle() && XFocus() == x && ActiveX() == x;
    }
    // A click with the left button at p, done once the program has had its press and
    // release: a window manager's click binding may hold the press a while and let it
    // through after keys typed later. (Each press the program routes flips the button's
    // toggle state.)
    bool ClickTaken(rtl::TPoint p)
    {
        const short before = win::GetKeyState(win::VK_LBUTTON) & 1;
        ClickAt(p);
        return PumpUntil([&] {
            const short now = win::GetKeyState(win::VK_LBUTTON);
            return (now & 1) != before && !(now & 0x8000);
        });
    }
    std::string Where(vcl::TCustomForm* f, vcl::TCustomForm* other)
    {
        std::ostringstream s;
        s << "above on the server " << StackedAbove(f, other) << ", active in the program "
          << (win::GetActiveWindow() == f->Handle()) << ", X focus " << XFocus() << ", active " << ActiveX()
          << ", its X window " << XWin(f->Handle()) << "; the program's top window "
          << (win::GetTopWindow(nullptr) == f->Handle() ? "it" : "another");
        return s.str();
    }
    // A drag of the left button by a hand of its own (a connection and a thread: the
    // press starts the window system's move loop, which keeps this thread inside until
    // the release), at a person's pace; the hand lets go once `arrived` holds (or after
    // two seconds). Returns `arrived`.
    bool Drag(rtl::TPoint from, rtl::TPoint to, const std::function<bool()>& arrived)
    {
        XTestFakeMotionEvent(Check(), -1, from.X, from.Y, CurrentTime);
        XFlush(Check());
        PumpUntil([&] { return X().CursorPos() == from; });
        PumpFor(100);
        std::atomic<bool> released{false}, there{false};
        std::thread hand([&] {
            ::Display* d = XOpenDisplay(SharedXvfb().Name().c_str());
            if (!d) {
                released = true;
                return;
            }
            auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XFlush(d);
            pause(80);
            for (int i = 1; i <= 10; ++i) {
                XTestFakeMotionEvent(d, -1, from.X + (to.X - from.X) * i / 10, from.Y + (to.Y - from.Y) * i / 10,
                                     CurrentTime);
                XFlush(d);
                pause(15);
            }
            for (int waited = 0; !there && waited < 2000 * WaitScale; waited += 5) pause(5);
            pause(30);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XCloseDisplay(d);
            released = true;
        });
        PumpUntil([&] {
            if (arrived()) there = true;
            return released.load();
        }, 6000);
        hand.join();
        PumpFor(100);
        return arrived();
    }
    // No grab stays: another client takes the pointer, and gives it back. (A window
    // manager's click binding holds the pointer until it lets the click through, and
    // the button's own grab lasts until its release: tried for a while.)
    ::testing::AssertionResult PointerFree()
    {
        int r = GrabSuccess;
        const bool free = PumpUntil([&] {
            r = XGrabPointer(Check(), Root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                             CurrentTime);
            if (r == GrabSuccess) XUngrabPointer(Check(), CurrentTime);
            XSync(Check(), False);
            return r == GrabSuccess;
        }, 1000);
        if (free) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "another client cannot grab the pointer (" << r << ")";
    }
    // Minimised and brought back the way a window manager does (xdotool's
    // windowminimize and windowactivate), or without one the way another client does.
    void MinimiseAndRestore(vcl::TCustomForm* f)
    {
        const Window x = XWin(f->Handle());
        Display* d = Check();
        if (UnderOpenbox()) XIconifyWindow(d, x, DefaultScreen(d));
        else XUnmapWindow(d, x);
        XFlush(d);
        ASSERT_TRUE(PumpUntil([&] { return !win::IsWindowVisible(f->Handle()) || win::IsIconic(f->Handle()); }))
            << "the form never went";
        if (UnderOpenbox()) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = XWin(f->Handle());
            e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2;
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
            XMapWindow(d, XWin(f->Handle()));
        }
        XFlush(d);
        ASSERT_TRUE(PumpUntil([&] {
            XWindowAttributes a{};
            return win::IsWindowVisible(f->Handle()) && !win::IsIconic(f->Handle()) &&
                   XGetWindowAttributes(Check(), XWin(f->Handle()), &a) && a.map_state == IsViewable &&
                   f->AlphaBlendValue() != 0;
        })) << "the form never came back";
        PumpFor(300);
    }
};

// ---- A click on the window behind ----------------------------------------------------

// Chat B opens over chat A and is moved aside; A is clicked where B leaves it free,
// on its caption, then (B brought back in front by the program) on its body. Each
// time A comes to the front and the text typed into A's input where B overlaps it
// reads back from A's input, not from B's.
TEST_P(Overlap, AClickedChatComesToTheFrontAndTakesTheTyping)
{
    StartProgram("ZumList");
    TForm2* a = OpenChat(0);
    ASSERT_NE(a, nullptr);
    TForm2* b = OpenChat(1);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return InFront(b, a); })) << Where(b, a);

    // B aside by a drag of its caption.
    const rtl::TRect ra = WindowRect(a);
    rtl::TRect rb = WindowRect(b);
    const rtl::TPoint grip{rb.Left + rb.Width() / 3, rb.Top + 8};
    const rtl::TPoint aside{rb.Left + 100, rb.Top + 50};
    ASSERT_TRUE(Drag(grip, {grip.X + 100, grip.Y + 50}, [&] {
        return WindowRect(b).TopLeft() == aside && XGeometry(XWin(b->Handle())).TopLeft() == aside;
    })) << "the drag did not move B";
    rb = WindowRect(b);
    ASSERT_EQ(WindowRect(a), ra) << "the drag moved A";
    ASSERT_TRUE(InFront(b, a)) << Where(b, a);

    // Where A's input lies under B.
    rtl::TRect overlap;
    ASSERT_TRUE(rtl::IntersectRect(overlap, ScreenRect(a->rvWrite), rb)) << "B does not cover A's input";
    const rtl::TRect output = ScreenRect(a->rvOutput);
    const struct {
        const char* What;
        rtl::TPoint At;
    } clicks[] = {
        {"caption", {ra.Left + ra.Width() / 2, ra.Top + 8}},
        {"body", {output.Left + 12, (output.Top + output.Bottom) / 2}},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.What);
        ASSERT_FALSE(rtl::PtInRect(rb, click.At)) << "B covers the point clicked";
        if (!InFront(b, a)) {
            win::SetForegroundWindow(b->Handle());
            ASSERT_TRUE(PumpUntil([&] { return InFront(b, a); })) << "the program did not bring B back: " << Where(b, a);
        }
        a->rvWrite->Clear();
        a->rvWrite->Format();
        b->rvWrite->Clear();
        b->rvWrite->Format();
        ASSERT_TRUE(ClickTaken(click.At)) << "the program never had the click";
        EXPECT_TRUE(PumpUntil([&] { return InFront(a, b); })) << Where(a, b);
        PumpFor(600); // a second click at once would be a double click
        ASSERT_TRUE(ClickTaken(Centre(overlap))) << "the program never had the click";
        ASSERT_TRUE(PumpUntil([&] { return win::GetFocus() == a->rvWrite->Handle(); }))
            << "the click into A's input did not reach it; " << Where(a, b);
        Keyboard().Type(u"meant for A");
        EXPECT_TRUE(PumpUntil([&] { return EditorText(a->rvWrite) == u"meant for A"; }))
            << "A's input holds \"" << Utf8(EditorText(a->rvWrite)) << "\"";
        EXPECT_EQ(Utf8(EditorText(b->rvWrite)), "");
        EXPECT_TRUE(InFront(a, b)) << Where(a, b);
    }
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The friend list raised over a chat (a click on it): a drag on its caption, where the
// chat lies beneath, moves the list and leaves the chat.
TEST_P(Overlap, ADragOnTheListsCaptionOverAChatMovesTheList)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr);
    // The chat under the right half of the list's caption, the list out of its dock.
    Form1->SetBounds(300, 150, Form1->Width(), Form1->Height());
    rtl::TRect list = WindowRect(Form1);
    chat->SetBounds(list.Left + list.Width() / 2, list.Top + 2, chat->Width(), chat->Height());
    ASSERT_TRUE(PumpUntil([&] {
        list = WindowRect(Form1);
        return XGeometry(XWin(chat->Handle())).TopLeft() == WindowRect(chat).TopLeft() &&
               XGeometry(XWin(Form1->Handle())).TopLeft() == list.TopLeft() && InFront(chat, Form1);
    })) << Where(chat, Form1);

    ASSERT_TRUE(ClickTaken({list.Left + 20, list.Top + list.Height() / 2})) << "the program never had the click";
    ASSERT_TRUE(PumpUntil([&] { return InFront(Form1, chat); })) << Where(Form1, chat);
    PumpFor(600);
    const rtl::TRect chatBefore = WindowRect(chat);
    // Between the caption's title and its buttons.
    const rtl::TPoint grip{chatBefore.Left + 20, list.Top + 8};
    ASSERT_TRUE(rtl::PtInRect(chatBefore, grip));
    const rtl::TPoint to{list.Left - 120, list.Top - 80};
    EXPECT_TRUE(Drag(grip, {grip.X - 120, grip.Y - 80}, [&] { return WindowRect(Form1).TopLeft() == to; }))
        << "the list is at " << WindowRect(Form1).Left << ", " << WindowRect(Form1).Top << ", was at " << list.Left << ", "
        << list.Top;
    EXPECT_EQ(WindowRect(chat), chatBefore) << "the chat moved";
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// ---- Each chat's own caption picture -------------------------------------------------

// Three chats for three members, each member's picture a colour of its own, laid so
// that every caption picture shows: the first chat minimised and brought back, then
// covered by the third and uncovered, each caption shows its own member's picture on
// the screen, whichever chat opened last.
TEST_P(Overlap, EachChatsCaptionKeepsItsOwnMembersPicture)
{
    StartProgram("ZumList");
    vtree::PVirtualNode group = ChatGroup();
    ASSERT_NE(group, nullptr) << "no group of the friend list has three members";
    const uint32_t colours[3] = {0xD02020, 0x20A020, 0x2040D0};
    for (size_t i = 0; i < 3; ++i) {
        vcl::TBitmap* icon = Form1->NodeData(group->Children[i].get())->Icon.get();
        ASSERT_NE(icon, nullptr);
        icon->Canvas()->Brush()->SetColor(vcl::TColor((colours[i] & 0xFF) << 16 | (colours[i] & 0xFF00) |
                                                      colours[i] >> 16));
        icon->Canvas()->FillRect(rtl::TRect(0, 0, icon->Width(), icon->Height()));
    }
    // Opened one over the other in the middle of the screen, then laid out.
    TForm2* chats[3] = {};
    for (int i = 0; i < 3; ++i) {
        chats[i] = OpenChat(i);
        ASSERT_NE(chats[i], nullptr) << "chat " << i + 1;
    }
    // No chat reaches into another's caption picture, whichever is in front.
    const rtl::TPoint places[3] = {{0, 240}, {758, 240}, {200, 0}};
    for (int i = 0; i < 3; ++i) {
        chats[i]->SetBounds(places[i].X, places[i].Y, chats[i]->Width(), chats[i]->Height());
        ASSERT_TRUE(PumpUntil([&] { return XGeometry(XWin(chats[i]->Handle())).TopLeft() == places[i]; }))
            << "chat " << i + 1 << " never went to its place";
    }
    // The middle of each caption picture (40 x 40 at 4, 4 of the window) on the screen.
    auto shows = [&](int i) {
        const rtl::TRect r = XGeometry(XWin(chats[i]->Handle()));
        return ReadScreen(rtl::Bounds(r.Left + 24, r.Top + 24, 1, 1)).Pixel(0, 0) & 0xFFFFFF;
    };
    auto ownPictures = [&](const char* after) {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(PumpUntil([&] { return shows(i) == colours[i]; }))
            << "chat " << i + 1 << " after " << after << " shows " << std::hex << shows(i);
    };
    // The friend list out of its dock, at the right, clear of the caption pictures.
    Form1->SetBounds(1040, 60, Form1->Width(), Form1->Height());
    ASSERT_TRUE(PumpUntil([&] { return XGeometry(XWin(Form1->Handle())).TopLeft() == rtl::TPoint{1040, 60}; }));
    ownPictures("opening");
    MinimiseAndRestore(chats[0]);
    ownPictures("the first was minimised and brought back");
    chats[2]->SetBounds(places[0].X, places[0].Y, chats[2]->Width(), chats[2]->Height());
    ASSERT_TRUE(PumpUntil([&] { return XGeometry(XWin(chats[2]->Handle())).TopLeft() == places[0]; }));
    PumpFor(200);
    chats[2]->SetBounds(places[2].X, places[2].Y, chats[2]->Width(), chats[2]->Height());
    ASSERT_TRUE(PumpUntil([&] { return XGeometry(XWin(chats[2]->Handle())).TopLeft() == places[2]; }));
    ownPictures("the first was covered by the third and uncovered");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// ---- A drop-down closes on a click outside it ----------------------------------------

class DropDownOutside : public Overlap {
protected:
    // The search program with its suggestion list open under the edit.
    kelsearch::TForm2* OpenSuggestions()
    {
        StartProgram("KelSearchDemo");
        auto* form = kelsearch::Form2;
        ClickOn(form->edt1);
        EXPECT_TRUE(PumpUntil([&] { return win::GetFocus() == form->edt1->Handle(); }));
        Keyboard().Type(u"t");
        EXPECT_TRUE(PumpUntil([&] { return ListShows(); })) << "the suggestion list never showed";
        // The pointer is outside the list: its watch holds the mouse.
        EXPECT_TRUE(PumpUntil([] { return win::GetCapture() == kelsearch::SearchListForm->Handle(); }))
            << "the list's watch never took the mouse";
        return form;
    }
    // A chat with its face picker open.
    TForm2* OpenFacePicker()
    {
        StartProgram("ZumList");
        TForm2* chat = OpenChat();
        if (!chat) return nullptr;
        ClickOn(chat->btnInsertFace);
        EXPECT_TRUE(PumpUntil([&] {
            TForm3* p = chat->FacePicker();
            XWindowAttributes a{};
            return p && p->Visible() && XWin(p->Handle()) && XGetWindowAttributes(Check(), XWin(p->Handle()), &a) &&
                   a.map_state == IsViewable;
        })) << "the face picker never showed";
        EXPECT_TRUE(PumpUntil([&] { return win::GetCapture() == chat->FacePicker()->Handle(); }))
            << "the picker's watch never took the mouse";
        return chat;
    }
    static bool PickerOpen(TForm2* chat) { return chat->FacePicker() && chat->FacePicker()->Visible(); }
    // The skinned menu of the search edit shows.
    static bool MenuOpen()
    {
        const win::HWND m = win::FindWindow(u"#32768", nullptr);
        return m && win::IsWindowVisible(m);
    }
    static bool ListOpen() { return kelsearch::SearchListForm != nullptr; }
    // The list exists and the server shows it.
    bool ListShows()
    {
        auto* l = kelsearch::SearchListForm;
        XWindowAttributes a{};
        return l && XWin(l->Handle()) && XGetWindowAttributes(Check(), XWin(l->Handle()), &a) &&
               a.map_state == IsViewable;
    }

    // Another program's window at the screen's bottom left, where no window of the
    // programs lies, shown (and taken on by the window manager) before the program
    // starts, so the program's window is the newest and has the keyboard.
    std::unique_ptr<TOtherProgram> ShowOtherProgram()
    {
        auto other = std::make_unique<TOtherProgram>(ServerName(), rtl::Bounds(20, 600, 260, 170));
        EXPECT_TRUE(PumpUntil([&] {
            other->Read();
            return other->Mapped;
        })) << "the other program's window never showed";
        return other;
    }
    // The program holds the pointer: another client's grab fails (taken at once
    // otherwise, and given back).
    ::testing::AssertionResult PointerHeld()
    {
        const int r = XGrabPointer(Check(), Root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                   CurrentTime);
        if (r == GrabSuccess) XUngrabPointer(Check(), CurrentTime);
        XSync(Check(), False);
        if (r == AlreadyGrabbed) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "another client's grab gets " << r << ", not AlreadyGrabbed";
    }
    // The user turns to the other program while something of the program drops down
    // (open() says whether it still does; programText() reads the control that had the
    // keys): the other program's window is activated. What dropped down closes and the
    // pointer is free; the program stays inactive, and a click and the keys meant for
    // the other program reach it, none the program. The activation, and the opening
    // step given (a menu waits in a loop of its own), run from the program's loop.
    void TurnToTheOtherProgram(TOtherProgram& other, const std::function<bool()>& open,
                               const std::function<std::u16string()>& programText, std::optional<TStep> opening = {})
    {
        const std::u16string before = programText();
        std::vector<TStep> steps;
        if (opening) steps.push_back(*opening);
        steps.push_back({"the other program activated, nothing drops down any more",
                         [&] { other.Activate(UnderOpenbox()); },
                         [&] { return !open() && win::GetCapture() == nullptr; }});
        EXPECT_EQ(RunSteps(steps), "");
        EXPECT_TRUE(PointerFree());
        EXPECT_TRUE(PumpUntil([&] { return XFocus() == other.Win(); })) << "X focus " << XFocus();
        PumpFor(300);
        EXPECT_EQ(win::GetActiveWindow(), nullptr) << "the program took the activation back";
        EXPECT_EQ(XFocus(), other.Win());
        ClickAt(other.Centre());
        Keyboard().Type(u"Nut 12");
        // (openbox's click binding may let the press through after the keys.)
        EXPECT_TRUE(PumpUntil([&] {
            other.Read();
            return other.Typed == "Nut 12" && other.Presses == 1;
        })) << "the other program has \"" << other.Typed << "\" and " << other.Presses << " presses";
        EXPECT_EQ(Utf8(programText()), Utf8(before));
        EXPECT_FALSE(open());
        EXPECT_EQ(win::GetActiveWindow(), nullptr);
    }

    // The pointer rests outside the drop-down (its watch takes the mouse), then the
    // left button clicks there.
    void RestAndClick(rtl::TPoint p)
    {
        XTestFakeMotionEvent(Check(), -1, p.X, p.Y, CurrentTime);
        XFlush(Check());
        PumpFor(200);
        ClickAt(p);
    }
    // A point of the desktop: the screen's bottom-right corner, outside every window.
    rtl::TPoint Desktop() { return {1270, 790}; }
};

TEST_P(DropDownOutside, TheSuggestionListClosesOnAClickOnTheDesktop)
{
    OpenSuggestions();
    for (vcl::TCustomForm* f : {static_cast<vcl::TCustomForm*>(kelsearch::Form2),
                                static_cast<vcl::TCustomForm*>(kelsearch::SearchListForm)})
        ASSERT_FALSE(rtl::PtInRect(WindowRect(f), Desktop()));
    RestAndClick(Desktop());
    EXPECT_TRUE(PumpUntil([] { return kelsearch::SearchListForm == nullptr; })) << "the list stays open";
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The hand that flicks to the desktop and clicks at once: the press comes right behind
// the motion that takes the pointer out of the program's windows.
TEST_P(DropDownOutside, TheSuggestionListClosesOnAClickTheInstantThePointerLeavesTheProgram)
{
    auto* form = OpenSuggestions();
    ASSERT_TRUE(rtl::PtInRect(ScreenRect(form->edt1), X().CursorPos())) << "the pointer is not on the edit";
    ClickAt(Desktop());
    EXPECT_TRUE(PumpUntil([] { return kelsearch::SearchListForm == nullptr; })) << "the list stays open";
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_P(DropDownOutside, TheSuggestionListClosesOnAClickOnTheBodyAfterAMinimiseAndRestore)
{
    auto* form = OpenSuggestions();
    MinimiseAndRestore(form);
    const rtl::TRect r = WindowRect(form);
    RestAndClick({r.Left + 30, r.Bottom - 30});
    EXPECT_TRUE(PumpUntil([] { return kelsearch::SearchListForm == nullptr; })) << "the list stays open";
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_P(DropDownOutside, TheFacePickerClosesOnAClickOnTheDesktop)
{
    TForm2* chat = OpenFacePicker();
    ASSERT_NE(chat, nullptr);
    RestAndClick(Desktop());
    EXPECT_TRUE(PumpUntil([&] { return !PickerOpen(chat) && !chat->btnInsertFace->Down(); })) << "the picker stays open";
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_P(DropDownOutside, TheFacePickerClosesOnAClickOnTheBodyAfterAMinimiseAndRestore)
{
    TForm2* chat = OpenFacePicker();
    ASSERT_NE(chat, nullptr);
    MinimiseAndRestore(chat);
    const rtl::TRect output = ScreenRect(chat->rvOutput);
    RestAndClick({output.Left + 12, (output.Top + output.Bottom) / 2});
    EXPECT_TRUE(PumpUntil([&] { return !PickerOpen(chat) && !chat->btnInsertFace->Down(); })) << "the picker stays open";
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// ---- Another program activated -------------------------------------------------------

TEST_P(DropDownOutside, TheSuggestionListClosesWhenAnotherProgramIsActivated)
{
    auto other = ShowOtherProgram();
    auto* form = OpenSuggestions();
    ASSERT_TRUE(ListShows());
    ASSERT_TRUE(PointerHeld());
    TurnToTheOtherProgram(*other, ListOpen, [&] { return form->edt1->UnicodeText(); });
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_P(DropDownOutside, TheFacePickerClosesWhenAnotherProgramIsActivated)
{
    auto other = ShowOtherProgram();
    TForm2* chat = OpenFacePicker();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(PointerHeld());
    TurnToTheOtherProgram(*other, [&] { return PickerOpen(chat) || chat->btnInsertFace->Down(); },
                          [&] { return EditorText(chat->rvWrite); });
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_P(DropDownOutside, TheEditsMenuClosesWhenAnotherProgramIsActivated)
{
    auto other = ShowOtherProgram();
    StartProgram("KelSearchDemo");
    auto* form = kelsearch::Form2;
    ClickOn(form->edt1);
    ASSERT_TRUE(PumpUntil([&] { return win::GetFocus() == form->edt1->Handle(); }));
    ASSERT_TRUE(PointAt(form->edt1, {20, form->edt1->Height() / 2}));
    bool held = false;
    TurnToTheOtherProgram(*other, MenuOpen, [&] { return form->edt1->UnicodeText(); },
                          TStep{"the edit's menu opened with the right button",
                                [&] {
                                    XTestFakeButtonEvent(Check(), 3, True, CurrentTime);
                                    XTestFakeButtonEvent(Check(), 3, False, CurrentTime);
                                    XFlush(Check());
                                },
                                [&] {
                                    if (!MenuOpen()) return false;
                                    held = PointerHeld();
                                    return true;
                                }});
    EXPECT_TRUE(held) << "the program does not hold the pointer for its menu";
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A window manager's switcher (icewm's Alt+Tab) grabs the keyboard, then the pointer,
// and gives up when it cannot have the pointer. While another client holds the
// keyboard the program holds no grab; the keyboard back without a switch, it holds the
// pointer again for the list still open; a switch carried out (the focus given to the
// other program meanwhile) closes the list.
TEST_P(DropDownOutside, ASwitcherThatGrabsTheKeyboardAndThePointerSwitchesAwayFromTheList)
{
    auto other = ShowOtherProgram();
    OpenSuggestions();
    ASSERT_TRUE(PointerHeld());
    Display* d = other->Connection();
    const Window root = DefaultRootWindow(d);
    // The switcher starts: the keyboard first, then the pointer.
    auto start = [&] {
        ASSERT_EQ(XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
        XSync(d, False);
        int r = AlreadyGrabbed;
        EXPECT_TRUE(PumpUntil([&] {
            r = XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            XSync(d, False);
            return r == GrabSuccess;
        }, 1000)) << "the switcher never had the pointer (" << r << ")";
    };
    auto end = [&] {
        XUngrabPointer(d, CurrentTime);
        XUngrabKeyboard(d, CurrentTime);
        XSync(d, False);
    };

    start();
    end(); // given up (Escape)
    PumpFor(300);
    EXPECT_TRUE(ListShows()) << "a switch given up closed the list";
    EXPECT_TRUE(PumpUntil([&] { return PointerHeld(); }, 1000)) << "the list holds the pointer no more";

    start();
    XSetInputFocus(d, other->Win(), RevertToParent, CurrentTime);
    end();
    EXPECT_TRUE(PumpUntil([] { return !ListOpen(); })) << "the list stays open";
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_TRUE(PointerFree());
    PumpFor(300);
    EXPECT_EQ(XFocus(), other->Win());
    EXPECT_EQ(win::GetActiveWindow(), nullptr) << "the program took the activation back";
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// ---- Where the list lies ---------------------------------------------------------------

// Typed with the pointer resting where the list then opens: the pointer is over the
// list, so the list's watch holds no capture, yet the program holds the pointer, and
// a click on the desktop at once closes the list.
TEST_P(DropDownOutside, AListOpenedUnderTheRestingPointerHoldsItAndClosesOnADesktopClick)
{
    StartProgram("KelSearchDemo");
    auto* form = kelsearch::Form2;
    ClickOn(form->edt1);
    ASSERT_TRUE(PumpUntil([&] { return win::GetFocus() == form->edt1->Handle(); }));
    Keyboard().Key(XK_End);
    const rtl::TRect edit = WindowRect(form->edt1);
    const rtl::TPoint rest{edit.Left + 120, edit.Bottom + 150};
    XTestFakeMotionEvent(Check(), -1, rest.X, rest.Y, CurrentTime);
    XFlush(Check());
    PumpFor(200);
    Keyboard().Type(u"8");
    ASSERT_TRUE(PumpUntil([&] { return ListShows(); })) << "the list never showed";
    ASSERT_TRUE(rtl::PtInRect(WindowRect(kelsearch::SearchListForm), rest)) << "the list is not under the pointer";
    PumpFor(100);
    EXPECT_EQ(win::GetCapture(), nullptr) << "the pointer rests over the list: its watch holds no capture";
    EXPECT_TRUE(PointerHeld());
    ClickAt(Desktop());
    EXPECT_TRUE(PumpUntil([] { return !ListOpen(); })) << "the list stays open";
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_TRUE(PointerFree());
    EXPECT_EQ(Utf8(form->edt1->UnicodeText()), "8");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The list is no window manager's window (never listed, focused, framed or moved): with
// the form moved near the screen's bottom edge by another client (xdotool's
// windowmove), the list opens where the program puts it, under its edit and partly off
// the screen, and the edit goes on taking the typing. The form raised by another
// client (a pager), the list comes back above it.
TEST_P(DropDownOutside, TheListIsNoWindowManagersWindowAndStaysWhereTheProgramPutsIt)
{
    StartProgram("KelSearchDemo");
    auto* form = kelsearch::Form2;
    XMoveWindow(Check(), XWin(form->Handle()), 600, 560);
    XFlush(Check());
    ASSERT_TRUE(PumpUntil([&] { return WindowRect(form).TopLeft() == rtl::TPoint{600, 560}; }))
        << "the form is at " << WindowRect(form).Left << ", " << WindowRect(form).Top;
    ClickOn(form->edt1);
    ASSERT_TRUE(PumpUntil([&] { return win::GetFocus() == form->edt1->Handle(); }));
    Keyboard().Type(u"k1");
    ASSERT_TRUE(PumpUntil([&] { return ListShows(); })) << "the list never showed";
    auto* list = kelsearch::SearchListForm;
    const Window x = XWin(list->Handle());
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(Check(), x, &a));
    EXPECT_TRUE(a.override_redirect);
    EXPECT_TRUE(LongProperty(Check(), x, "WM_STATE").empty());
    const std::vector<long> clients = LongProperty(Check(), Root(), "_NET_CLIENT_LIST");
    EXPECT_EQ(std::count(clients.begin(), clients.end(), static_cast<long>(x)), 0);
    if (UnderOpenbox()) {
        EXPECT_EQ(std::count(clients.begin(), clients.end(), static_cast<long>(XWin(form->Handle()))), 1)
            << "openbox lists the form";
    }

    PumpFor(500);
    const rtl::TRect edit = WindowRect(form->edt1), shown = XGeometry(x);
    EXPECT_EQ(shown, WindowRect(list));
    EXPECT_GE(shown.Top, edit.Bottom) << "the list lies over its edit";
    EXPECT_GT(shown.Bottom, 800) << "the list was kept on the screen";
    Keyboard().Type(u"2");
    EXPECT_TRUE(PumpUntil([&] { return form->edt1->UnicodeText() == u"k12"; }))
        << "the edit holds \"" << Utf8(form->edt1->UnicodeText()) << "\"";
    EXPECT_TRUE(ListOpen());
    EXPECT_EQ(XGeometry(x), shown);

    ASSERT_TRUE(StackedAbove(list, form));
    XRaiseWindow(Check(), FrameOf(XWin(form->Handle())));
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] { return StackedAbove(list, form); })) << "the list stays under its form";
    EXPECT_TRUE(ListOpen());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

const auto WmKinds = ::testing::Values(TWmKind::Bare, TWmKind::Openbox);
auto WmKindName = [](const ::testing::TestParamInfo<TWmKind>& i) { return WmName(i.param); };
INSTANTIATE_TEST_SUITE_P(Wm, Overlap, WmKinds, WmKindName);
INSTANTIATE_TEST_SUITE_P(Wm, DropDownOutside, WmKinds, WmKindName);

} // namespace
