// Dialogs on the live display, driven by the X server itself: message boxes and the
// toolkit's file chooser show as X windows over the form that asked, keys sent with
// XTest answer them, and the program goes on; the programs' own dialogs (the search
// button's message, the chat window's save dialog, the skin editor's open dialog) run
// inside the programs, started in this process as their main does. Each runs without
// a window manager and under openbox with its default configuration.
#include "apps/common/frmKelFormSkinEditor.h"
#include "apps/common/uSkinRes.h"
#include "apps/kelsearchdemo/program/KelSearchDemoStart.h"
#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelsearchdemo/program/frmSearchList.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "apps/zumlist/ZumListStart.h"
#include "core/uKelSkinIntf.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// After the programs' headers: Xlib's macros (KeyPress, Status) would clash with them.
#include "OpenboxServer.h"
#include "X11Fixture.h"
#include "XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace win;
using x11test::WmState;
using x11test::X11Test;

namespace {

namespace fs = std::filesystem;

bool Viewable(Display* d, Window w)
{
    XWindowAttributes a{};
    return w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

Window FocusOf(Display* d)
{
    Window f = None;
    int revert = 0;
    XGetInputFocus(d, &f, &revert);
    return f;
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a person does while a modal loop runs: steps taken in order from a timer of
// the toolkit (so they run inside whatever loop is running), each once its condition
// holds.
class TSteps {
public:
    struct Step {
        std::function<bool()> When;
        std::function<void()> Do;
    };
    explicit TSteps(std::vector<Step> steps) : FSteps(std::move(steps))
    {
        FTimer = new vcl::TTimer(vcl::Application);
        FTimer->SetInterval(20);
        FTimer->OnTimer = [this](vcl::TObject*) {
            if (FDone < FSteps.size() && FSteps[FDone].When()) FSteps[FDone++].Do();
        };
    }
    ~TSteps()
    {
        if (vcl::Application) FTimer->Free();
    }
    size_t Done() const { return FDone; }
    bool Finished() const { return FDone == FSteps.size(); }

private:
    std::vector<Step> FSteps;
    size_t FDone = 0;
    vcl::TTimer* FTimer = nullptr;
};

// The dialog the application shows now: the active form while it is modal.
vcl::TCustomForm* ModalForm()
{
    vcl::TCustomForm* f = vcl::Screen ? vcl::Screen->ActiveForm() : nullptr;
    return f && f->FormState().Contains(vcl::fsModal) ? f : nullptr;
}

// The fixture: the tests' Xvfb, optionally openbox, the toolkit's chooser forced.
class X11DialogTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setenv("KELSKIN_FILE_CHOOSER", "toolkit", 1);
        unsetenv("KELSKIN_OPEN_FILE");
        unsetenv("KELSKIN_SAVE_FILE");
    }
    void TearDown() override
    {
        if (FStarted) vcl::ShutDown();
        FStarted = false;
        FWm.Stop();
        unsetenv("KELSKIN_FILE_CHOOSER");
        X11Test::TearDown();
    }
    // Starts openbox when asked; false (the test skipped) when it cannot run.
    bool WithWindowManager(bool openbox)
    {
        if (!openbox) return true;
        std::string reason;
        if (FWm.Start(x11test::SharedXvfb().Name(), reason)) return true;
        ADD_FAILURE() << "openbox: " << reason;
        return false;
    }
    void StartToolkit()
    {
        vcl::StartUp();
        FStarted = true;
    }
    // Runs the program's message loop (as Application->Run does: keys reflected and
    // translated) until done() holds or ms pass; returns done().
    bool Loop(const std::function<bool()>& done, int ms = 3000)
    {
        const uint64_t deadline = display::MonotonicMilliseconds() + static_cast<uint64_t>(ms);
        for (;;) {
            vcl::Application->ProcessMessages();
            FDisplay->Sync();
            if (done()) return true;
            const uint64_t now = display::MonotonicMilliseconds();
            if (now >= deadline) return false;
            FDisplay->WaitForInput(std::min(deadline, now + 10));
        }
    }
    // The key as XTest presses it on the keyboard, optionally with Shift held.
    void Press(KeySym sym, bool shift = false)
    {
        Display* d = Check();
        const KeyCode sh = XKeysymToKeycode(d, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(d, sh, True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, CurrentTime);
        if (shift) XTestFakeKeyEvent(d, sh, False, CurrentTime);
        XFlush(d);
    }
    // Whether the window system would give a click at the control's centre to it (a
    // skinned form may still be revealing itself).
    static bool Clickable(vcl::TWinControl* c)
    {
        const rtl::TPoint p = Centre(c);
        return c->HandleAllocated() && win::WindowFromPoint(win::POINT{p.X, p.Y}) == c->Handle();
    }
    // As a hand clicks: the pointer comes to rest over the control, then the button
    // goes down and up. From the test's own loop the click waits until the control is
    // where it shows; from inside a modal loop (a step) the step's condition does.
    void ClickOn(vcl::TWinControl* c, bool wait = true)
    {
        const rtl::TPoint p = Centre(c);
        XTestFakeMotionEvent(Check(), 0, p.X, p.Y, CurrentTime);
        XFlush(Check());
        if (wait)
            Loop([&] {
                win::POINT at{};
                win::GetCursorPos(&at);
                return at.X == p.X && at.Y == p.Y && Clickable(c);
            });
        XTestFakeButtonEvent(Check(), 1, True, CurrentTime);
        XTestFakeButtonEvent(Check(), 1, False, CurrentTime);
        XFlush(Check());
    }
    static rtl::TPoint Centre(vcl::TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); }

    // The modal dialog shows as a viewable X window with the keyboard (managed by the
    // window manager when one runs); remembers it.
    bool DialogUp()
    {
        vcl::TCustomForm* f = ModalForm();
        if (!f || !f->HandleAllocated()) return false;
        const Window w = XWin(f->Handle());
        if (!Viewable(Check(), w) || FocusOf(Check()) != w) return false;
        if (FWm.Running() && WmState(Check(), w) != NormalState) return false;
        Dialog = w;
        DialogForm = f;
        DialogBounds = XGeometry(w);
        XGetTransientForHint(Check(), w, &DialogOwner);
        return true;
    }

    ::testing::AssertionResult Shown(vcl::TCustomForm* f)
    {
        if (Loop([&] { return f->HandleAllocated() && Viewable(Check(), XWin(f->Handle())) && f->Active(); }, 8000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << vcl::StringToUtf8(f->Caption()) << " never showed active: viewable "
               << (f->HandleAllocated() && Viewable(Check(), XWin(f->Handle()))) << ", active " << f->Active()
               << ", X focus " << FocusOf(Check()) << " (its window " << (f->HandleAllocated() ? XWin(f->Handle()) : 0)
               << ", WM_STATE " << (f->HandleAllocated() ? WmState(Check(), XWin(f->Handle())) : -2) << ")";
    }

    // Why DialogUp does not hold, for a failure's message.
    std::string DialogState()
    {
        vcl::TCustomForm* f = ModalForm();
        if (!f) return "no modal form is active";
        const Window w = f->HandleAllocated() ? XWin(f->Handle()) : 0;
        std::ostringstream s;
        s << "modal form " << vcl::StringToUtf8(f->Caption()) << ": X window " << w << " viewable " << Viewable(Check(), w)
          << ", X focus on " << FocusOf(Check()) << ", WM_STATE " << WmState(Check(), w);
        return s.str();
    }

    x11test::TOpenbox FWm;
    bool FStarted = false;
    Window Dialog = 0;
    Window DialogOwner = 0;
    vcl::TCustomForm* DialogForm = nullptr;
    rtl::TRect DialogBounds;
};

class X11Dialogs : public X11DialogTest, public ::testing::WithParamInterface<bool> {};

vcl::TForm* ShownForm()
{
    auto* f = vcl::CreateForm<vcl::TForm>(vcl::Application);
    f->SetBorderStyle(vcl::bsNone);
    f->SetBounds(300, 200, 500, 360);
    auto* b = new vcl::TButton(f);
    b->SetParent(f);
    b->SetBounds(20, 20, 90, 25);
    b->SetCaption(u"Ask");
    f->Show();
    return f;
}

TEST_P(X11Dialogs, AMessageBoxShowsAsAWindowOverItsFormAndEnterAnswersIt)
{
    if (!WithWindowManager(GetParam())) return;
    StartToolkit();
    vcl::TForm* form = ShownForm();
    ASSERT_TRUE(Shown(form));
    auto* ask = dynamic_cast<vcl::TButton*>(form->Controls(0));
    ask->SetFocus();
    Settle();

    TSteps steps({{[&] { return DialogUp(); }, [&] { Press(XK_Return); }}});
    const int answer = vcl::MessageDlg(u"Replace the file?", vcl::mtConfirmation, vcl::mbYesNo);
    EXPECT_EQ(answer, vcl::mrYes) << "Enter presses the default button";
    ASSERT_TRUE(steps.Finished()) << "the dialog never showed as an X window with the keyboard";
    EXPECT_EQ(DialogOwner, XWin(form->Handle())) << "owned by the form that asked";
    const rtl::TRect f = XGeometry(XWin(form->Handle()));
    EXPECT_LE(std::abs((DialogBounds.Left + DialogBounds.Right) - (f.Left + f.Right)), 2) << "centred on it";
    EXPECT_LE(std::abs((DialogBounds.Top + DialogBounds.Bottom) - (f.Top + f.Bottom)), 2);

    // The program goes on: the dialog's window is gone, the form has the keys again.
    EXPECT_TRUE(Loop([&] { return !Viewable(Check(), Dialog) && FocusOf(Check()) == XWin(form->Handle()); }));
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(GetFocus(), ask->Handle());
    // And a second message answers by Esc.
    TSteps again({{[&] { return DialogUp(); }, [&] { Press(XK_Escape); }}});
    EXPECT_EQ(vcl::MessageDlg(u"Really?", vcl::mtWarning, vcl::mbYesNoCancel), vcl::mrCancel);
}

TEST_P(X11Dialogs, TheToolkitsSaveDialogAnsweredByKeys)
{
    if (!WithWindowManager(GetParam())) return;
    StartToolkit();
    const fs::path root = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                          ("x11-chooser-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "reports");
    std::ofstream(root / "reports" / "old.txt") << "x";
    vcl::TForm* form = ShownForm();
    ASSERT_TRUE(Shown(form));

    vcl::TSaveDialog save(nullptr);
    save.Filter = u"Text|*.txt|All files|*.*";
    save.DefaultExt = u"txt";
    save.InitialDir = vcl::Utf8ToString(root.string());
    save.FileName = u"summary";
    save.Options.Include(vcl::ofOverwritePrompt);
    // Into "reports" through the list (Tab, Down past "..", Enter), back to the name
    // (Shift+Tab), Enter: the name with the default extension, in that folder.
    TSteps steps({
        {[&] { return DialogUp(); }, [&] { Press(XK_Tab); }},
        {[] { return true; }, [&] { Press(XK_Down); }},
        {[] { return true; }, [&] { Press(XK_Return); }},
        {[] { return true; }, [&] { Press(XK_Tab, true); }},
        {[] { return true; }, [&] { Press(XK_Return); }},
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(steps.Finished());
    EXPECT_EQ(save.FileName, vcl::Utf8ToString((root / "reports" / "summary.txt").string()));
    EXPECT_EQ(DialogOwner, XWin(form->Handle()));
    EXPECT_TRUE(Loop([&] { return !Viewable(Check(), Dialog); }));
    EXPECT_TRUE(form->Active());

    // Over an existing file the overwrite question shows as a window of its own; Enter
    // (Yes) takes the file.
    Window chooser = 0;
    save.FileName = u"old";
    save.InitialDir = vcl::Utf8ToString((root / "reports").string());
    TSteps overwrite({
        {[&] { return DialogUp(); }, [&] { chooser = Dialog; Press(XK_Return); }},
        {[&] { return DialogUp() && Dialog != chooser; }, [&] { Press(XK_Return); }},
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(overwrite.Finished());
    EXPECT_EQ(DialogOwner, chooser) << "the question belongs to the chooser";
    EXPECT_EQ(save.FileName, vcl::Utf8ToString((root / "reports" / "old.txt").string()));
    fs::remove_all(root);
}

// Found by the dialogs' clicks: routing a pointer event the program read late warped
// the pointer back to that event's place; the warp made an event of its own, and the
// pointer went back and forth (a click that came then landed at the old place).
TEST_F(X11Test, PointerEventsReadLateNeverMoveThePointer)
{
    testkit::TMessageLog log;
    HWND h = testkit::CreateTestWindow(
        testkit::TWindowSpec().Bounds({100, 100, 400, 300}).Fill(testkit::Rgb(0x808080)).Log(&log));
    Settle();
    ASSERT_NE(XWin(h), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(Check(), XWin(h)); }));
    // Two moves inside the window before the program reads either.
    XTestFakeMotionEvent(Check(), 0, 150, 150, CurrentTime);
    XTestFakeMotionEvent(Check(), 0, 250, 250, CurrentTime);
    XSync(Check(), False);
    EXPECT_TRUE(PumpUntil([&] {
        win::POINT at{};
        win::GetCursorPos(&at);
        return at.X == 250 && at.Y == 250;
    }));
    // Nothing moves from here on: the pointer stays, no further moves come.
    const size_t moves = log.Count(WM_MOUSEMOVE, h);
    PumpUntil([&] { return log.Count(WM_MOUSEMOVE, h) > moves; }, 300);
    EXPECT_EQ(log.Count(WM_MOUSEMOVE, h), moves);
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(Check(), Root(), &root, &child, &rx, &ry, &wx, &wy, &mask);
    EXPECT_EQ(rx, 250);
    EXPECT_EQ(ry, 250);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, X11Dialogs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

// ---------------------------------------------------------------------------
// The programs under openbox

class X11ProgramDialogs : public X11DialogTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        X11DialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FOldDir = fs::current_path();
        const gdiplus::TGdiplusStartupInput input;
        gdiplus::GdiplusStartup(&FGdiplus, &input, nullptr);
    }
    void TearDown() override
    {
        if (FStarted) vcl::ShutDown();
        FStarted = false;
        kelsearch::Form2 = nullptr;
        kelsearch::SearchListForm = nullptr;
        Form1 = nullptr;
        MainSkinRes = nullptr;
        if (FGdiplus) gdiplus::GdiplusShutdown(FGdiplus);
        FGdiplus = 0;
        if (!FOldDir.empty()) fs::current_path(FOldDir);
        if (!FFolder.empty()) fs::remove_all(FFolder);
        X11DialogTest::TearDown();
    }
    // A copy of the program's folder becomes the current one, as the program's own.
    void InCopyOf(const char* programDir, const char* name)
    {
        FFolder = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                  (std::string("x11-dialogs-") + name + "-" + std::to_string(getpid()));
        fs::remove_all(FFolder);
        fs::copy(programDir, FFolder, fs::copy_options::recursive);
        fs::current_path(FFolder);
        kelskin::SetKelSkinBaseFolder(vcl::Utf8ToString(FFolder.string() + "/"));
    }
    // The first step over the skin editor: once it is up, a click on its own-picture
    // button, which opens the toolkit's open dialog (the editor is kept in `editor`).
    TSteps::Step ClickLoadPicture(vcl::TCustomForm*& editor)
    {
        auto button = [&editor] { return dynamic_cast<kelskin::TKelFormSkinEditorForm*>(editor)->btnLoadPicture; };
        return {[this, &editor, button] { return (editor = ModalForm()) && DialogUp() && Clickable(button()); },
                [this, button] { ClickOn(button(), false); }};
    }
    // KelSearchDemo started from a copy of its folder and shown; null when it never
    // showed active.
    vcl::TForm* ShownKelSearchDemo(const char* name)
    {
        InCopyOf(KELSEARCHDEMO_DIR, name);
        vcl::TForm* main = StartKelSearchDemo();
        FStarted = true;
        main->Show();
        const ::testing::AssertionResult shown = Shown(main);
        EXPECT_TRUE(shown);
        return shown ? main : nullptr;
    }
    fs::path FFolder;
    fs::path FOldDir;
    uintptr_t FGdiplus = 0;
};

TEST_P(X11ProgramDialogs, KelSearchDemosSearchButtonShowsAMessageBoxThatEnterCloses)
{
    if (!WithWindowManager(GetParam())) return;
    vcl::TForm* main = ShownKelSearchDemo("search");
    ASSERT_NE(main, nullptr);

    rtl::String shown;
    TSteps steps({{[&] { return DialogUp(); },
                   [&] {
                       if (auto* text = dynamic_cast<vcl::TLabel*>(DialogForm->FindComponent(u"Message")))
                           shown = text->Caption();
                       Press(XK_Return);
                   }}});
    ClickOn(kelsearch::Form2->btn2);
    ASSERT_TRUE(Loop([&] { return steps.Finished(); }, 8000)) << "no message box window came; " << DialogState();
    EXPECT_EQ(shown.rfind(u"搜索：", 0), 0u) << vcl::StringToUtf8(shown);
    EXPECT_EQ(DialogOwner, XWin(main->Handle()));
    // Enter closed it and the program goes on with the keys.
    EXPECT_TRUE(Loop([&] { return !Viewable(Check(), Dialog) && main->Active() && !ModalForm(); }));
    EXPECT_TRUE(Viewable(Check(), XWin(main->Handle())));
    if (FWm.Running()) {
        EXPECT_EQ(WmState(Check(), XWin(main->Handle())), NormalState);
    }
}

// 10,000 characters without a space pasted into the search edit (the test puts them on
// the clipboard, a real Ctrl+V pastes them), then a real click on the search button: the
// message box lies on the screen, its text breaks at the box's width and stays inside
// it, and Enter closes it.
TEST_P(X11ProgramDialogs, KelSearchDemosMessageOfAPastedLongTextStaysInsideItsBoxOnTheScreen)
{
    if (!WithWindowManager(GetParam())) return;
    vcl::TForm* main = ShownKelSearchDemo("search-long");
    ASSERT_NE(main, nullptr);

    std::u16string pasted;
    for (int i = 0; i < 10000; ++i) pasted.push_back(char16_t(u'a' + i % 26));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(char16_t));
    std::copy(pasted.c_str(), pasted.c_str() + pasted.size() + 1, static_cast<char16_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
    ClickOn(kelsearch::Form2->edt1);
    ASSERT_TRUE(Loop([&] { return GetFocus() == kelsearch::Form2->edt1->Handle(); }));
    Display* d = Check();
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Control_L), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_v), True, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_v), False, CurrentTime);
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Control_L), False, CurrentTime);
    XFlush(d);
    ASSERT_TRUE(Loop([&] { return kelsearch::Form2->edt1->UnicodeText() == pasted; }, 8000))
        << kelsearch::Form2->edt1->UnicodeText().size() << " characters in the edit";
    // The pasted text dropped the suggestion list, whose watch takes the mouse while the
    // pointer is away from it, so a click on the button would only close the list. As a
    // user does, a click beside the list closes it before the search.
    ASSERT_NE(kelsearch::SearchListForm, nullptr);
    const rtl::TPoint beside = main->ClientToScreen({20, main->ClientHeight() - 20});
    XTestFakeMotionEvent(d, 0, beside.X, beside.Y, CurrentTime);
    XFlush(d);
    ASSERT_TRUE(Loop([&] { return kelsearch::SearchListForm && GetCapture() == kelsearch::SearchListForm->Handle(); }));
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    ASSERT_TRUE(Loop([&] { return !kelsearch::SearchListForm && !GetCapture(); }));

    rtl::String shown;
    rtl::TRect screen, label, client;
    gr32::TBitmap32 shot;
    TSteps steps({{[&] { return DialogUp(); },
                   [&] {
                       auto* text = dynamic_cast<vcl::TLabel*>(DialogForm->FindComponent(u"Message"));
                       if (!text) return;
                       shown = text->Caption();
                       screen = rtl::TRect{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
                       const rtl::TPoint at = text->ClientToScreen({0, 0});
                       label = rtl::Bounds(at.X, at.Y, text->Width(), text->Height());
                       const rtl::TPoint origin = DialogForm->ClientToScreen({0, 0});
                       client = rtl::Bounds(origin.X, origin.Y, DialogForm->ClientWidth(), DialogForm->ClientHeight());
                       shot = ReadScreen(DialogBounds);
                       Press(XK_Return);
                   }}});
    ClickOn(kelsearch::Form2->btn2);
    ASSERT_TRUE(Loop([&] { return steps.Finished(); }, 8000)) << "no message box window came; " << DialogState();
    EXPECT_EQ(shown.rfind(u"搜索：" + pasted, 0), 0u) << "the message of the pasted text";
    // The box on the screen, its text inside its client area, the buttons below.
    EXPECT_GE(DialogBounds.Left, screen.Left);
    EXPECT_GE(DialogBounds.Top, screen.Top);
    EXPECT_LE(DialogBounds.Right, screen.Right);
    EXPECT_LE(DialogBounds.Bottom, screen.Bottom);
    EXPECT_GE(label.Left, client.Left);
    EXPECT_LE(label.Right, client.Right);
    EXPECT_LE(label.Bottom, client.Bottom);
    // On the screen: no text right of the label, and lines of text reaching its right
    // edge, one under the other (the long word broken at the box's width).
    const auto at = [&](int x, int y) { return shot.PixelS(x - DialogBounds.Left, y - DialogBounds.Top) & 0xFFFFFF; };
    const uint32_t face = at(client.Right - 2, label.Top + 2);
    int strayPixels = 0, fullLines = 0;
    bool inLine = false;
    for (int y = label.Top; y < label.Bottom; ++y) {
        for (int x = label.Right; x < client.Right; ++x) strayPixels += at(x, y) != face;
        bool ink = false;
        for (int x = label.Right - 12; x < label.Right; ++x) ink = ink || at(x, y) != face;
        if (ink && !inLine) ++fullLines;
        inLine = ink;
    }
    EXPECT_EQ(strayPixels, 0) << "text right of the label";
    EXPECT_GE(fullLines, 10) << "lines broken at the label's width";
    // Enter closed it and the program goes on.
    EXPECT_TRUE(Loop([&] { return !Viewable(Check(), Dialog) && main->Active() && !ModalForm(); }));
}

TEST_P(X11ProgramDialogs, ZumListsSaveAndOpenDialogsShowAsWindows)
{
    if (!WithWindowManager(GetParam())) return;
    InCopyOf(ZUMLIST_DIR, "zumlist");
    StartZumList();
    FStarted = true;
    Form1->Show();
    ASSERT_TRUE(Shown(Form1));

    // The chat window's disk button: the toolkit's save dialog; the list's last file,
    // Enter: the conversation is saved over it.
    std::ofstream("old.html") << "old";
    TFriendNodeData member;
    member.TitleText = u"成员2";
    auto* chat = vcl::CreateForm<TForm2>(vcl::Application);
    chat->FData = &member;
    chat->Show();
    ASSERT_TRUE(Shown(chat));
    chat->rvWrite->InsertText(u"hello");
    chat->btnSend->Click();
    TSteps save({
        {[&] { return DialogUp(); }, [&] { Press(XK_Tab); }},
        {[] { return true; }, [&] { Press(XK_End); }},
        {[] { return true; }, [&] { Press(XK_Return); }},
    });
    ClickOn(chat->btn15);
    ASSERT_TRUE(Loop([&] { return save.Finished() && !ModalForm(); }, 8000)) << "no save dialog window came; " << DialogState();
    EXPECT_EQ(DialogOwner, XWin(chat->Handle()));
    EXPECT_NE(ReadAll("old.html").find("<title>Zum</title>"), std::string::npos);
    EXPECT_TRUE(Loop([&] { return chat->Active(); }));
    chat->Close();

    // The skin editor's own-picture button: the toolkit's open dialog over the editor.
    fs::copy_file("Res/sk5.png", "zz-mine.png");
    vcl::TCustomForm* editor = nullptr;
    TSteps open({
        ClickLoadPicture(editor),
        {[&] { return DialogUp() && DialogForm != editor; }, [&] { Press(XK_Tab); }},
        {[] { return true; }, [&] { Press(XK_End); }},
        {[] { return true; }, [&] { Press(XK_Return); }},
        {[&] { return ModalForm() == editor; }, [&] { editor->Close(); }},
    });
    kelskin::TKelFormSkinEditorForm::Execute(Form1, Form1->sknfrm1->SkinRes());
    EXPECT_TRUE(open.Finished()) << "steps done: " << open.Done() << "; " << DialogState();
    EXPECT_EQ(ReadAll("Skin/Custom/FormBg.png"), ReadAll("zz-mine.png"));
}

// The toolkit's chooser over a folder of 38 pictures, more than its list shows: the
// list's Page Down, End and Home move the bar with it, a real click in the scroll bar's
// track pages, a real drag of its thumb to the end brings the last pictures into view,
// and a click on the last row shown takes the last picture.
TEST_P(X11ProgramDialogs, TheOpenDialogsScrollBarBringsTheLastOf38PicturesIntoView)
{
    if (!WithWindowManager(GetParam())) return;
    InCopyOf(ZUMLIST_DIR, "zumlist-bar");
    fs::create_directories("pictures");
    for (int i = 1; i <= 38; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pictures/pic%02d.png", i);
        fs::copy_file(i == 38 ? "Res/sk5.png" : "Res/sk2.png", name);
    }
    StartZumList();
    FStarted = true;
    Form1->Show();
    ASSERT_TRUE(Shown(Form1));

    vcl::TCustomForm* editor = nullptr;
    vcl::TCustomControl* list = nullptr;
    HWND bar = nullptr;
    auto scroll = [&] {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        if (!bar || !GetScrollInfo(bar, SB_CTL, &si)) si = SCROLLINFO{};
        return si;
    };
    auto barInfo = [&] {
        SCROLLBARINFO info;
        SendMessage(bar, SBM_GETSCROLLBARINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    };
    // The pointer moved by XTest, and where the window system has it.
    rtl::TPoint target;
    auto moveTo = [&](int x, int y) {
        target = {x, y};
        XTestFakeMotionEvent(Check(), 0, x, y, CurrentTime);
        XFlush(Check());
    };
    auto arrived = [&] {
        win::POINT at{};
        win::GetCursorPos(&at);
        return at.X == target.X && at.Y == target.Y;
    };
    auto button = [&](bool down) {
        XTestFakeButtonEvent(Check(), 1, down, CurrentTime);
        XFlush(Check());
    };
    int page = 0;
    auto thumbMiddle = [&] {
        const SCROLLBARINFO i = barInfo();
        return rtl::TPoint{(i.rcScrollBar.Left + i.rcScrollBar.Right) / 2,
                           i.rcScrollBar.Top + (i.xyThumbTop + i.xyThumbBottom) / 2};
    };
    TSteps open({
        ClickLoadPicture(editor),
        // Into the folder by its typed name.
        {[&] { return DialogUp() && DialogForm != editor; },
         [&] {
             list = dynamic_cast<vcl::TCustomControl*>(DialogForm->FindComponent(u"FileList"));
             bar = list ? GetWindow(list->Handle(), GW_CHILD) : nullptr;
             for (const char* c = "pictures"; *c; ++c) Press(XStringToKeysym(std::string(1, *c).c_str()));
             Press(XK_Return);
         }},
        // The list's keys: Page Down twice, End, Home.
        {[&] { return scroll().nMax == 38; },
         [&] {
             page = int(scroll().nPage);
             Press(XK_Tab);
             Press(XK_Next);
             Press(XK_Next);
         }},
        {[&] { return scroll().nPos == page - 1; }, [&] { Press(XK_End); }},
        {[&] { return scroll().nPos == 39 - page; }, [&] { Press(XK_Home); }},
        // A click in the track under the thumb: a page down.
        {[&] { return scroll().nPos == 0; },
         [&] {
             const SCROLLBARINFO i = barInfo();
             moveTo((i.rcScrollBar.Left + i.rcScrollBar.Right) / 2, i.rcScrollBar.Top + i.xyThumbBottom + 10);
         }},
        {arrived, [&] { button(true); button(false); }},
        // The thumb dragged down past the bar's end.
        {[&] { return scroll().nPos == page; }, [&] { moveTo(thumbMiddle().X, thumbMiddle().Y); }},
        {arrived, [&] { button(true); }},
        {[] { return true; }, [&] { moveTo(target.X, target.Y + 30); }},
        {arrived, [&] { moveTo(target.X, barInfo().rcScrollBar.Bottom + 60); }},
        {arrived, [&] { button(false); }},
        // The last row shown is the last picture.
        {[&] { return scroll().nPos == 39 - page; },
         [&] {
             const int row = list->Canvas()->TextHeight(u"Wg") + 4;
             const rtl::TPoint p = list->ClientToScreen({60, 2 + (page - 1) * row + row / 2});
             moveTo(p.X, p.Y);
         }},
        {arrived, [&] { button(true); button(false); }},
        {[] { return true; }, [&] { Press(XK_Return); }},
        {[&] { return ModalForm() == editor; }, [&] { editor->Close(); }},
    });
    kelskin::TKelFormSkinEditorForm::Execute(Form1, Form1->sknfrm1->SkinRes());
    EXPECT_TRUE(open.Finished()) << "steps done: " << open.Done() << "; page " << page << ", position "
                                 << scroll().nPos << "; " << DialogState();
    EXPECT_GT(page, 5);
    EXPECT_LT(page, 38);
    EXPECT_EQ(ReadAll("Skin/Custom/FormBg.png"), ReadAll("pictures/pic38.png")) << "the last picture was taken";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, X11ProgramDialogs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

} // namespace
