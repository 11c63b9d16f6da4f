// The programs and the toolkit before any X header (Xlib defines KeyPress and None).
#include "apps/kelsearchdemo/program/KelSearchDemoStart.h"
#include "apps/kelskindemo/KelSkinDemoStart.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "apps/zumlist/ZumListStart.h"
#include "core/uKelSkinRes.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Windows.h"

#include "LiveProgram.h"
#include "XvfbServer.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace x11test {

namespace fs = std::filesystem;

std::string WmName(TWmKind kind)
{
    switch (kind) {
    case TWmKind::Bare: return "NoWindowManager";
    case TWmKind::Openbox: return "Openbox";
    case TWmKind::FocusesNew: return "WmFocusingNewWindows";
    }
    return "?";
}

// ---- Keyboard ---------------------------------------------------------------------

std::pair<unsigned, int> TXKeyboard::KeyFor(unsigned long sym)
{
    if (auto it = FMapped.find(sym); it != FMapped.end()) return {it->second, 0};
    const KeyCode code = XKeysymToKeycode(D, sym);
    if (code) {
        for (int level = 0; level < 2; ++level)
            if (XkbKeycodeToKeysym(D, code, 0, level) == sym) return {code, level};
    }
    // A spare keycode (no symbol on any level) takes the symbol on both levels.
    int lo = 0, hi = 0, per = 0;
    XDisplayKeycodes(D, &lo, &hi);
    KeySym* map = XGetKeyboardMapping(D, static_cast<KeyCode>(lo), hi - lo + 1, &per);
    unsigned spare = 0;
    for (int k = hi; k >= lo && !spare; --k) {
        bool used = false;
        for (int i = 0; i < per; ++i) used = used || map[(k - lo) * per + i] != NoSymbol;
        bool taken = false;
        for (const auto& [s, c] : FMapped) taken = taken || c == static_cast<unsigned>(k);
        if (!used && !taken) spare = static_cast<unsigned>(k);
    }
    XFree(map);
    if (!spare) return {0, 0};
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(D, static_cast<int>(spare), 2, both, 1);
    XSync(D, False);
    FMapped[sym] = spare;
    return {spare, 0};
}

void TXKeyboard::Press(unsigned keycode, bool down)
{
    XTestFakeKeyEvent(D, keycode, down ? True : False, CurrentTime);
}

void TXKeyboard::Type(const std::u16string& text)
{
    std::vector<unsigned long> syms;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        syms.push_back(c == U'\n'                                            ? XK_Return
                       : (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) ? c
                                                                              : 0x01000000ul + c);
    }
    // Every spare keycode the text needs is mapped before its first key goes out: the
    // clients (a window manager re-grabbing its keys among them) hear of a new mapping
    // before the typing, not in the middle of it.
    for (unsigned long sym : syms) KeyFor(sym);
    for (unsigned long sym : syms) {
        const auto [code, level] = KeyFor(sym);
        if (!code) continue;
        const unsigned shift = XKeysymToKeycode(D, XK_Shift_L);
        if (level == 1) Press(shift, true);
        Press(code, true);
        Press(code, false);
        if (level == 1) Press(shift, false);
    }
    XFlush(D);
}

void TXKeyboard::Key(unsigned long sym, std::initializer_list<unsigned long> modifiers)
{
    for (unsigned long m : modifiers) Press(XKeysymToKeycode(D, m), true);
    const unsigned code = KeyFor(sym).first;
    Press(code, true);
    Press(code, false);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) Press(XKeysymToKeycode(D, *it), false);
    XFlush(D);
}

// ---- The program ------------------------------------------------------------------

void TLiveProgramTest::SetUp()
{
    X11Test::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    FKeyboard = std::make_unique<TXKeyboard>(Check());
    StartWm();
}

void TLiveProgramTest::StartWm()
{
    switch (GetParam()) {
    case TWmKind::Bare: break;
    case TWmKind::Openbox: {
        FOpenbox = std::make_unique<TOpenbox>();
        std::string reason;
        if (!FOpenbox->Start(ServerName(), reason)) GTEST_SKIP() << reason;
        break;
    }
    case TWmKind::FocusesNew:
        FStandIn = std::make_unique<TWmStandIn>(ServerName());
        FStandIn->Start();
        FStandIn->FocusNewWindows(true);
        FOtherClients = [this] { FStandIn->Pump(); };
        break;
    }
}

void TLiveProgramTest::TearDown()
{
    if (vcl::Started()) vcl::ShutDown();
    if (FGdiplusStarted) gdiplus::GdiplusShutdown(FGdiplus);
    FGdiplusStarted = false;
    if (!FOldFolder.empty()) fs::current_path(FOldFolder);
    if (!FFolder.empty()) {
        std::error_code ignored;
        fs::remove_all(FFolder, ignored);
    }
    if (FClipWin && Check()) XDestroyWindow(Check(), FClipWin);
    FClipWin = 0;
    FOtherClients = nullptr;
    FStandIn.reset();
    X11Test::TearDown();
    if (FOpenbox) FOpenbox->Stop();
    FOpenbox.reset();
}

void TLiveProgramTest::Settle()
{
    if (vcl::Application) vcl::Application->ProcessMessages();
    else win::ProcessPendingMessages();
    FDisplay->Sync();
}

vcl::TForm* TLiveProgramTest::StartProgram(const std::string& name)
{
    const std::string from = name == "ZumList" ? ZUMLIST_DIR : name == "KelSkinDemo" ? KELSKINDEMO_DIR : KELSEARCHDEMO_DIR;
    const char* tmp = std::getenv("TEST_TMPDIR");
    std::string made = (tmp && *tmp ? std::string(tmp) + "/" : std::string("/tmp/")) + name + "-XXXXXX";
    if (!mkdtemp(made.data())) return nullptr;
    FFolder = made;
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_directory() && entry.path().filename() != "CMakeFiles")
            fs::copy(entry.path(), FFolder / entry.path().filename(), fs::copy_options::recursive);
    FOldFolder = fs::current_path();
    fs::current_path(FFolder);
    kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(FFolder.string() + "/"));

    const gdiplus::TGdiplusStartupInput input;
    gdiplus::GdiplusStartup(&FGdiplus, &input, nullptr);
    FGdiplusStarted = true;
    vcl::TForm* main = name == "ZumList" ? StartZumList() : name == "KelSkinDemo" ? StartKelSkinDemo() : StartKelSearchDemo();
    vcl::Application->OnException = [this](vcl::TObject*, const std::exception& e) { Errors.push_back(e.what()); };
    main->SetVisible(true);
    auto hasKeys = [&] {
        return XWin(main->Handle()) != 0 && win::GetActiveWindow() == main->Handle() && XFocus() == XWin(main->Handle());
    };
    bool shown = PumpUntil(hasKeys, 3000);
    if (!shown && XWin(main->Handle())) {
        // openbox, started just before, may still be settling and leave the keyboard
        // with itself; a user then clicks the window (its caption's middle).
        const rtl::TRect r = XGeometry(XWin(main->Handle()));
        ClickAt({(r.Left + r.Right) / 2, r.Top + 8});
        shown = PumpUntil(hasKeys, 3000);
    }
    EXPECT_TRUE(shown) << name << "'s main form never showed with the keyboard (X window " << XWin(main->Handle())
                       << ", active " << (win::GetActiveWindow() == main->Handle()) << ", X focus " << XFocus() << ")";
    return main;
}

void TLiveProgramTest::ClickAt(rtl::TPoint p, bool twice)
{
    Display* d = Check();
    XTestFakeMotionEvent(d, -1, p.X, p.Y, CurrentTime);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    XFlush(d);
}

void TLiveProgramTest::ClickOn(vcl::TControl* c, bool twice)
{
    ClickOn(c, rtl::TPoint{c->Width() / 2, c->Height() / 2}, twice);
}

void TLiveProgramTest::ClickOn(vcl::TControl* c, rtl::TPoint client, bool twice)
{
    std::string why;
    EXPECT_TRUE(PointAt(c, client, &why)) << why;
    Display* d = Check();
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    XFlush(d);
}

bool TLiveProgramTest::PointAt(vcl::TControl* c, rtl::TPoint client, std::string* why)
{
    Display* d = Check();
    vcl::TCustomForm* form = vcl::GetParentForm(c, false);
    rtl::TPoint p = c->ClientToScreen(client);
    XTestFakeMotionEvent(d, -1, p.X, p.Y, CurrentTime);
    XFlush(d);
    // The windows under the pointer from the root down, as the server has them.
    auto underPointer = [&] {
        std::vector<Window> chain;
        Window w = Root(), root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        while (XQueryPointer(d, w, &root, &child, &rx, &ry, &wx, &wy, &mask) && child != None) {
            chain.push_back(child);
            w = child;
        }
        return chain;
    };
    // The program has seen the pointer arrive (its cursor place comes from the
    // server's events), the window system puts the control's window there, and no
    // other control holds the mouse (a press would go to that one).
    auto overControl = [&] {
        win::POINT at{};
        win::GetCursorPos(&at);
        vcl::TWinControl* w = dynamic_cast<vcl::TWinControl*>(c);
        if (!w) w = c->Parent();
        vcl::TControl* capture = vcl::GetCaptureControl();
        if (at.X != p.X || at.Y != p.Y || !w || !w->HandleAllocated() || (capture && capture != c)) return false;
        const win::HWND there = win::WindowFromPoint(win::POINT{p.X, p.Y});
        return there == w->Handle() || win::IsChild(w->Handle(), there);
    };
    bool serverHasIt = false;
    const bool ok = PumpUntil([&] {
        // The control may have moved (a form sliding in, a window manager placing it):
        // the pointer follows it.
        const rtl::TPoint now = c->ClientToScreen(client);
        if (now.X != p.X || now.Y != p.Y) {
            p = now;
            XTestFakeMotionEvent(d, -1, p.X, p.Y, CurrentTime);
            XFlush(d);
        }
        const Window x = form ? XWin(form->Handle()) : 0;
        const std::vector<Window> chain = underPointer();
        serverHasIt = x && std::find(chain.begin(), chain.end(), x) != chain.end();
        return serverHasIt && overControl();
    }, 5000);
    if (!ok && why)
        *why = std::string("the pointer never came over ") + rtl::StringToUtf8(c->Name()) +
               (serverHasIt ? " in the program" : " on the server");
    return ok;
}

Window TLiveProgramTest::XFocus()
{
    Window w = None;
    int revert = 0;
    XGetInputFocus(Check(), &w, &revert);
    return w;
}

vtree::PVirtualNode TLiveProgramTest::ChatGroup()
{
    // The friend list is made up at random on each start: a group may have no member,
    // one or two. The first group with three is the one (only the first group starts
    // open, and the groups before it hold at most two rows each, so its rows are in
    // view once it is open).
    for (const auto& g : Form1->vdtList->RootNode()->Children)
        if (g->ChildCount() >= 3) return g.get();
    return nullptr;
}

TForm2* TLiveProgramTest::OpenChat(int member)
{
    vtree::TBaseVirtualTree* tree = Form1->vdtList;
    vtree::PVirtualNode group = ChatGroup();
    if (!group) {
        ADD_FAILURE() << "no group of the friend list has three members";
        return nullptr;
    }
    auto centre = [tree](vtree::PVirtualNode n) {
        const rtl::TRect r = tree->GetDisplayRect(n);
        return rtl::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    };
    // The list docks at the top of the screen and slides away while the pointer is
    // elsewhere: the pointer goes to its strip first, as a user's does.
    XTestFakeMotionEvent(Check(), -1, Form1->Width() / 2, 0, CurrentTime);
    XFlush(Check());
    EXPECT_TRUE(PumpUntil([&] {
        win::RECT r{};
        win::GetWindowRect(Form1->Handle(), &r);
        return r.Top == 0 && XGeometry(XWin(Form1->Handle())).Top == 0;
    })) << "the docked list never came out: " << [&] {
        win::RECT r{};
        win::GetWindowRect(Form1->Handle(), &r);
        const rtl::TRect x = XGeometry(XWin(Form1->Handle()));
        return std::to_string(r.Top) + " in the window system, " + std::to_string(x.Top) + " on the server";
    }();
    if (!tree->Expanded(group)) {
        ClickOn(tree, centre(group));
        if (!PumpUntil([&] { return tree->Expanded(group); }, 5000)) {
            ADD_FAILURE() << "the group never opened";
            return nullptr;
        }
    }
    // A double click the list took for two single ones is given again, as a user
    // would; the wait is long enough for a slow program's first to show its window.
    std::vector<TForm2*> open;
    for (int i = 0; i < Form1->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TForm2*>(Form1->Components(i))) open.push_back(c);
    TForm2* chat = nullptr;
    for (int attempt = 0; attempt < 3 && !chat; ++attempt) {
        ClickOn(tree, centre(group->Children[static_cast<size_t>(member)].get()), true);
        PumpUntil([&] {
            for (int i = 0; i < Form1->ComponentCount() && !chat; ++i) {
                auto* c = dynamic_cast<TForm2*>(Form1->Components(i));
                if (c && std::find(open.begin(), open.end(), c) == open.end()) chat = c;
            }
            return chat != nullptr;
        }, 5000);
    }
    if (chat) {
        EXPECT_TRUE(PumpUntil([&] {
            return chat->Visible() && win::GetActiveWindow() == chat->Handle() && XFocus() == XWin(chat->Handle());
        })) << "the chat window never became active with the keyboard";
    }
    return chat;
}

void TLiveProgramTest::RequestClipboard()
{
    Display* d = Check();
    if (!FClipWin) FClipWin = XCreateSimpleWindow(d, Root(), -10, -10, 1, 1, 0, 0, 0);
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False),
                      XInternAtom(d, "LIVE_TEST_CLIP", False), FClipWin, CurrentTime);
    XFlush(d);
}

std::optional<std::string> TLiveProgramTest::ClipboardAnswer()
{
    Display* d = Check();
    XEvent e;
    if (!XCheckTypedWindowEvent(d, FClipWin, SelectionNotify, &e)) return std::nullopt;
    if (e.xselection.property == None) return std::string();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, FClipWin, e.xselection.property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

std::string TLiveProgramTest::ReadClipboard()
{
    RequestClipboard();
    std::optional<std::string> answer;
    PumpUntil([&] { return (answer = ClipboardAnswer()).has_value(); });
    return answer.value_or(std::string());
}

std::string TLiveProgramTest::RunSteps(std::vector<TStep> steps, int msPerStep)
{
    size_t next = 0;
    bool acted = false;
    uint64_t since = 0, lastAct = 0;
    std::string failed;
    vcl::TTimer timer(nullptr);
    timer.SetInterval(5);
    timer.OnTimer = [&](vcl::TObject*) {
        if (next >= steps.size() || !failed.empty()) return;
        if (FOtherClients) FOtherClients();
        TStep& s = steps[next];
        const uint64_t now = display::MonotonicMilliseconds();
        if (!acted || (s.Again && now - lastAct >= 500)) {
            if (s.Act) s.Act();
            if (!acted) since = now;
            acted = true;
            lastAct = now;
        }
        if (!s.Done || s.Done()) {
            ++next;
            acted = false;
        } else if (display::MonotonicMilliseconds() - since > static_cast<uint64_t>(msPerStep) * WaitScale) {
            failed = s.What;
            // A modal loop the steps led into ends, so the test can report: a modal
            // form's, a menu's, and a drag's (the left button the steps hold goes up).
            for (int i = 0; vcl::Screen && i < vcl::Screen->FormCount(); ++i)
                if (vcl::Screen->Forms(i)->FormState().Contains(vcl::fsModal))
                    vcl::Screen->Forms(i)->SetModalResult(vcl::mrCancel);
            win::EndMenu();
            Window root = 0, child = 0;
            int rx = 0, ry = 0, wx = 0, wy = 0;
            unsigned mask = 0;
            if (XQueryPointer(Check(), Root(), &root, &child, &rx, &ry, &wx, &wy, &mask) && (mask & Button1Mask)) {
                XTestFakeButtonEvent(Check(), 1, False, CurrentTime);
                XFlush(Check());
            }
        }
    };
    timer.SetEnabled(true);
    PumpUntil([&] { return next >= steps.size() || !failed.empty(); },
              msPerStep * static_cast<int>(steps.size()) + 1000);
    timer.SetEnabled(false);
    if (failed.empty() && next < steps.size()) failed = steps[next].What;
    return failed;
}

} // namespace x11test
