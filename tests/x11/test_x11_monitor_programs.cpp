// The programs on a desktop of two monitors (Xephyr: two screens joined by Xinerama),
// driven by the X server with XTest, without a window manager and under openbox:
//   - forms placed at the screen's centre (a chat, KelSkinDemo and its skin editor,
//     KelSearchDemo) are centred on the primary monitor, not across the seam;
//   - a chat on the second monitor maximised by the program itself covers that
//     monitor, not the whole root;
//   - ZumList dragged to the second monitor docks to that monitor's top edge (the
//     right monitor 100 pixels lower than the left one, so its edge is its own);
//   - a chat's face picker dropped on the second monitor stays on it;
//   - a message box and the toolkit's file chooser over a chat mostly on the second
//     monitor show on that monitor.
// The programs before any X header (Xlib defines KeyPress and None).
#include "apps/common/frmKelFormSkinEditor.h"
#include "apps/kelskindemo/frmMain.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "apps/zumlist/Unit3.h"
#include "form/uKelSkinNCCtrlBase.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/win/Windows.h"

#include "LiveProgram.h"
#include "XephyrServer.h"

#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <sstream>

using namespace x11test;

namespace {

const rtl::TRect LeftMonitor = rtl::Rect(0, 0, 1280, 800);

rtl::TRect WindowRect(vcl::TWinControl* c)
{
    win::RECT r{};
    win::GetWindowRect(c->Handle(), &r);
    return r;
}

std::string Text(const rtl::TRect& r)
{
    std::ostringstream s;
    s << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
    return s.str();
}

// Where a form of that size stands centred on the area.
rtl::TRect CentredOn(const rtl::TRect& area, const rtl::TRect& form)
{
    return rtl::Bounds(area.Left + (area.Width() - form.Width()) / 2, area.Top + (area.Height() - form.Height()) / 2,
                       form.Width(), form.Height());
}

class TwoMonitorPrograms : public TLiveProgramTest {
protected:
    bool EnsureServer(std::string& name, std::string& reason) override { return Use(Server(), name, reason); }
    virtual TXephyr& Server() { return SharedXephyr(); }
    void SetUp() override
    {
        TLiveProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A test before may have left the pointer on the right screen.
        PointerTo({640, 400});
    }

    // Moves the pointer. Xephyr moves it by XTest only within the screen it is on
    // (Xinerama joins its screens, the pointer stays on its own): onto the other screen
    // it is warped, which the server reports as motion all the same.
    void PointerTo(rtl::TPoint p)
    {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(Check(), Root(), &root, &child, &x, &y, &wx, &wy, &mask);
        if ((x < Seam) == (p.X < Seam)) XTestFakeMotionEvent(Check(), -1, p.X, p.Y, CurrentTime);
        else XWarpPointer(Check(), None, Root(), 0, 0, 0, 0, p.X, p.Y);
        XFlush(Check());
    }
    static constexpr int Seam = 1280;

    // The form stands at `want` in the window system and on the server.
    ::testing::AssertionResult StandsAt(vcl::TCustomForm* f, const rtl::TRect& want)
    {
        const bool there = PumpUntil([&] { return WindowRect(f) == want && XGeometry(XWin(f->Handle())) == want; });
        if (there) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << rtl::StringToUtf8(f->Name()) << " stands at " << Text(WindowRect(f))
                                             << " (on the server " << Text(XGeometry(XWin(f->Handle())))
                                             << "), not at " << Text(want);
    }
    // The middle of a caption control of the form on the screen.
    static rtl::TPoint MiddleOf(vcl::TCustomForm* f, kelskin::TKelSkinNCCtrlBase* c)
    {
        const rtl::TRect b = c->ClientRect();
        const rtl::TRect w = WindowRect(f);
        return {w.Left + (b.Left + b.Right) / 2, w.Top + (b.Top + b.Bottom) / 2};
    }
    // A click on a caption control of the form, once the pointer rests on it.
    void ClickCaptionControl(vcl::TCustomForm* f, kelskin::TKelSkinNCCtrlBase* c)
    {
        const rtl::TPoint at = MiddleOf(f, c);
        PointerTo(at);
        EXPECT_TRUE(PumpUntil([&] { return c->CursorEnter(); })) << "the pointer never rested on the control";
        ClickAt(at);
    }
    // The form the application shows modally now.
    static vcl::TCustomForm* ModalForm()
    {
        vcl::TCustomForm* f = vcl::Screen ? vcl::Screen->ActiveForm() : nullptr;
        return f && f->FormState().Contains(vcl::fsModal) ? f : nullptr;
    }
};

// ---- Centred on the primary monitor ----------------------------------------------------

TEST_P(TwoMonitorPrograms, AChatIsCentredOnThePrimaryMonitor)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(StandsAt(chat, CentredOn(LeftMonitor, WindowRect(chat))));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// KelSkinDemo's main form, then the skin editor its menu button opens (a modal form).
TEST_P(TwoMonitorPrograms, KelSkinDemoAndItsSkinEditorAreCentredOnThePrimaryMonitor)
{
    auto* main = dynamic_cast<kelskindemo::TMainForm*>(StartProgram("KelSkinDemo"));
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(StandsAt(main, CentredOn(LeftMonitor, WindowRect(main))));
    vcl::TCustomForm* editor = nullptr;
    bool centred = false;
    const std::string failed = RunSteps({
        {"point at the menu button", [&] { PointerTo(MiddleOf(main, main->ncbtn1)); },
         [&] { return main->ncbtn1->CursorEnter(); }},
        {"click it", [&] { ClickAt(MiddleOf(main, main->ncbtn1)); },
         [&] {
             editor = dynamic_cast<kelskin::TKelFormSkinEditorForm*>(ModalForm());
             return editor && XWin(editor->Handle()) != 0;
         }},
        {"find the editor centred", nullptr,
         [&] {
             const rtl::TRect want = CentredOn(LeftMonitor, WindowRect(editor));
             return centred = WindowRect(editor) == want && XGeometry(XWin(editor->Handle())) == want;
         }},
        {"close the editor", [&] { editor->Close(); }, [&] { return !ModalForm(); }},
    });
    EXPECT_EQ(failed, "");
    EXPECT_TRUE(centred) << "the editor stands at " << (editor ? Text(WindowRect(editor)) : "nowhere");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_P(TwoMonitorPrograms, KelSearchDemoIsCentredOnThePrimaryMonitor)
{
    vcl::TForm* main = StartProgram("KelSearchDemo");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(StandsAt(main, CentredOn(LeftMonitor, WindowRect(main))));
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// ---- On the second monitor ----------------------------------------------------------

const rtl::TRect RightMonitor = rtl::Rect(1280, 0, 2560, 800);

// A chat on the second monitor, maximised with its own button (without a window
// manager the program sizes it, under openbox openbox does): it covers that monitor
// (its work area: no panel here), and comes back to its place restored.
TEST_P(TwoMonitorPrograms, AChatMaximisedCoversItsOwnMonitor)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr);
    const rtl::TRect normal = rtl::Bounds(1500, 150, chat->Width(), chat->Height());
    chat->SetBounds(normal.Left, normal.Top, normal.Width(), normal.Height());
    ASSERT_TRUE(StandsAt(chat, normal));
    ClickCaptionControl(chat, chat->btnMaxmize);
    EXPECT_TRUE(StandsAt(chat, RightMonitor)) << "maximised";
    EXPECT_EQ(chat->WindowState(), vcl::wsMaximized);
    ClickCaptionControl(chat, chat->btnMaxmize);
    EXPECT_TRUE(StandsAt(chat, normal)) << "restored";
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The face picker of a chat on the second monitor drops under its button there, not
// across on the primary monitor.
TEST_P(TwoMonitorPrograms, TheFacePickerOfAChatOnTheSecondMonitorStaysOnIt)
{
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr);
    chat->SetBounds(1500, 150, chat->Width(), chat->Height());
    ASSERT_TRUE(StandsAt(chat, WindowRect(chat)));
    vcl::TControl* button = chat->btnInsertFace;
    PointerTo(button->ClientToScreen({button->Width() / 2, button->Height() / 2}));
    ClickOn(button);
    ASSERT_TRUE(PumpUntil([&] {
        TForm3* p = chat->FacePicker();
        return p && p->Visible() && XWin(p->Handle()) && XGeometry(XWin(p->Handle())) == WindowRect(p);
    })) << "no picker came";
    const rtl::TRect picker = WindowRect(chat->FacePicker());
    const rtl::TPoint under = button->ClientToScreen({0, button->Height() + 1});
    EXPECT_EQ(picker, rtl::Bounds(under.X, under.Y, picker.Width(), picker.Height())) << "at " << Text(picker);
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// A message box and the toolkit's save dialog over a chat that lies across the seam,
// mostly on the second monitor: each is centred over the chat as far as the chat's
// monitor lets it, kept on that monitor rather than across the seam.
TEST_P(TwoMonitorPrograms, DialogsOverAChatAcrossTheSeamShowOnItsMonitor)
{
    setenv("KELSKIN_FILE_CHOOSER", "toolkit", 1);
    unsetenv("KELSKIN_SAVE_FILE");
    StartProgram("ZumList");
    TForm2* chat = OpenChat();
    ASSERT_NE(chat, nullptr);
    chat->SetBounds(Seam - chat->Width() / 2 + 10, 200, chat->Width(), chat->Height());
    const rtl::TRect at = WindowRect(chat);
    ASSERT_TRUE(StandsAt(chat, at));
    struct Dialog {
        const char* What;
        std::function<void()> Show;
    };
    const Dialog dialogs[] = {
        {"message box", [] { vcl::ShowMessage(u"On which monitor?"); }},
        {"save dialog",
         [] {
             vcl::TSaveDialog save(nullptr);
             save.Execute();
         }},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.What);
        vcl::TCustomForm* box = nullptr;
        rtl::TRect shown;
        auto* timer = new vcl::TTimer(chat);
        timer->SetInterval(10);
        timer->OnTimer = [&](vcl::TObject*) {
            timer->SetEnabled(false);
            d.Show();
        };
        const std::string failed = RunSteps({
            {"wait for the dialog", nullptr,
             [&] {
                 box = ModalForm();
                 return box && XWin(box->Handle()) != 0 &&
                        XGeometry(XWin(box->Handle())) == (shown = WindowRect(box));
             }},
            {"close it", [&] { box->SetModalResult(vcl::mrCancel); }, [&] { return !ModalForm(); }},
        });
        timer->Free();
        ASSERT_EQ(failed, "");
        const rtl::TRect centred = CentredOn(at, shown);
        ASSERT_LT(centred.Left, Seam) << "centred over the chat it would not cross the seam";
        EXPECT_EQ(shown, rtl::Bounds(Seam, centred.Top, shown.Width(), shown.Height()))
            << "not on the chat's monitor: " << Text(shown);
    }
    unsetenv("KELSKIN_FILE_CHOOSER");
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// ---- Docked to the second monitor's top edge ----------------------------------------

// The right monitor 100 pixels lower than the left one: its top edge is its own.
TXephyr& SteppedXephyr()
{
    SharedXephyr(); // made first, so the shared one is stopped after this one
    static TXephyr server({"-screen", "1280x800", "-origin", "1280,100", "-screen", "1280x800"});
    return server;
}

class SteppedMonitorsProgram : public TwoMonitorPrograms {
protected:
    TXephyr& Server() override { return SteppedXephyr(); }
};

// The friend list dragged by its caption from the left monitor's top edge to the right
// monitor and up against that monitor's top edge (y 100; the pointer goes no higher
// there): it stops at that edge, slides out to a 2-pixel strip there while the pointer
// is elsewhere, and comes back when the pointer touches the strip.
TEST_P(SteppedMonitorsProgram, ZumListDocksToTheSecondMonitorsTopEdge)
{
    const int top = 100;
    StartProgram("ZumList");
    TForm1* list = Form1;
    // Out of its dock at the left monitor's top, where it starts.
    PointerTo({list->Width() / 2, 0});
    ASSERT_TRUE(PumpUntil([&] { return WindowRect(list).Top == 0 && XGeometry(XWin(list->Handle())).Top == 0; }))
        << "the list never came out: " << Text(WindowRect(list));
    const rtl::TRect start = WindowRect(list);
    // Pressed on the caption's bare part left of its buttons, moved at a hand's pace;
    // each step waits until the list has followed.
    const rtl::TPoint grip{start.Left + 100, start.Top + 10};
    std::vector<TStep> drag;
    drag.push_back({"point at the caption", [&] { PointerTo(grip); }, [&] { return X().CursorPos() == grip; }});
    drag.push_back({"press",
                    [&] {
                        XTestFakeButtonEvent(Check(), 1, True, CurrentTime);
                        XFlush(Check());
                    },
                    [&] { return (win::GetKeyState(win::VK_LBUTTON) & 0x8000) != 0; }});
    const rtl::TPoint path[] = {{125, 110}, {500, 110}, {900, 110}, {1270, 110}, {1300, 110}, {1600, 110}, {1600, 100}};
    for (const rtl::TPoint p : path) {
        drag.push_back({"drag to " + std::to_string(p.X) + ", " + std::to_string(p.Y), [&, p] { PointerTo(p); },
                        [&, p] {
                            return X().CursorPos() == p && WindowRect(list).Left == start.Left + p.X - grip.X;
                        }});
    }
    drag.push_back({"release",
                    [&] {
                        XTestFakeButtonEvent(Check(), 1, False, CurrentTime);
                        XFlush(Check());
                    },
                    [&] { return (win::GetKeyState(win::VK_LBUTTON) & 0x8000) == 0; }});
    ASSERT_EQ(RunSteps(drag), "") << "the list is at " << Text(WindowRect(list));
    const rtl::TRect docked = rtl::Bounds(start.Left + 1600 - grip.X, top, start.Width(), start.Height());
    ASSERT_TRUE(StandsAt(list, docked));

    PointerTo({600, 400});
    rtl::TRect strip = docked;
    rtl::OffsetRect(strip, 0, 2 - docked.Height());
    EXPECT_TRUE(StandsAt(list, strip)) << "slid out";
    PointerTo({docked.Left + 100, top});
    EXPECT_TRUE(StandsAt(list, docked)) << "back";
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

const auto WmKinds = ::testing::Values(TWmKind::Bare, TWmKind::Openbox);
auto WmKindName = [](const ::testing::TestParamInfo<TWmKind>& i) { return WmName(i.param); };
INSTANTIATE_TEST_SUITE_P(Wm, TwoMonitorPrograms, WmKinds, WmKindName);
INSTANTIATE_TEST_SUITE_P(Wm, SteppedMonitorsProgram, WmKinds, WmKindName);

} // namespace
