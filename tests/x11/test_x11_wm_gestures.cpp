// What a window manager and a hurried hand do to the three programs on a live X
// server, with real XTest input, without a window manager and under openbox:
// - Alt+F4 on a secondary window (a message box, a chat window, the file chooser over
//   the skin editor): the text typed afterwards arrives whole and no mnemonic fires,
//   whoever took the release of Alt;
// - the friend list minimised by its caption button and brought back by the window
//   manager (a pager's map without one), with a chat open and without, and docked at
//   the top edge: the first click on a group row opens it;
// - a modal box reached by a rest on the button, by a quick move-and-click out of the
//   open suggestion list and after a click on the form behind it: the box is the
//   active window (_NET_ACTIVE_WINDOW under openbox, the X focus in any case) and
//   Enter closes it; the skin editor and the file chooser stay active over the window
//   they disable when that is clicked.
// The programs before any X header (Xlib defines KeyPress and None).
#include "apps/common/frmKelFormSkinEditor.h"
#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelsearchdemo/program/frmSearchList.h"
#include "apps/kelskindemo/frmMain.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "platform/win/Windows.h"

#include "LiveProgram.h"
#include "XProperty.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <sstream>

using namespace x11test;

namespace {

std::string Utf8(const std::u16string& s) { return rtl::StringToUtf8(s); }

bool Focused(vcl::TWinControl* c) { return c && c->HandleAllocated() && win::GetFocus() == c->Handle(); }

// The form a modal loop runs for now: the active form while it is modal.
vcl::TCustomForm* ModalForm()
{
    vcl::TCustomForm* f = vcl::Screen ? vcl::Screen->ActiveForm() : nullptr;
    return f && f->FormState().Contains(vcl::fsModal) ? f : nullptr;
}

std::u16string EditorText(richview::TRichViewEdit* e)
{
    std::u16string out;
    for (int i = 0; i < e->Document().ItemCount(); ++i)
        if (e->Document().Item(i).Kind == richview::rvikText) out += e->Document().Item(i).Text;
    return out;
}

rtl::TPoint Centre(vcl::TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); }

rtl::TRect WindowRect(vcl::TWinControl* c)
{
    win::RECT r{};
    win::GetWindowRect(c->Handle(), &r);
    return r;
}

class WmGestures : public TLiveProgramTest {
protected:
    void SetUp() override
    {
        // The toolkit's own file chooser, whatever the machine has.
        setenv("KELSKIN_FILE_CHOOSER", "toolkit", 1);
        TLiveProgramTest::SetUp();
    }
    void TearDown() override
    {
        TLiveProgramTest::TearDown();
        unsetenv("KELSKIN_FILE_CHOOSER");
    }

    bool UnderOpenbox() const { return GetParam() == TWmKind::Openbox; }

    // The window manager's active window; without one, the X focus.
    Window ActiveX()
    {
        if (!UnderOpenbox()) return XFocus();
        const std::vector<long> v = LongProperty(Check(), Root(), "_NET_ACTIVE_WINDOW");
        return v.empty() ? None : static_cast<Window>(v[0]);
    }
    // The form is the program's active window, holds the X focus and is the window
    // manager's active window.
    bool ActiveEverywhere(vcl::TCustomForm* f)
    {
        if (!f || !f->HandleAllocated()) return false;
        const Window x = XWin(f->Handle());
        return x && win::GetActiveWindow() == f->Handle() && XFocus() == x && ActiveX() == x;
    }
    std::string Where(vcl::TCustomForm* f)
    {
        std::ostringstream s;
        const Window x = f && f->HandleAllocated() ? XWin(f->Handle()) : 0;
        s << "form " << (f ? Utf8(f->ClassName()) : "none") << " X window " << x << ": active in the program "
          << (f && f->HandleAllocated() && win::GetActiveWindow() == f->Handle()) << ", X focus " << XFocus()
          << ", window manager's active " << ActiveX();
        return s.str();
    }
    // A point of the first of `behind` that `modal` does not cover (near its corners
    // and the middles of its sides).
    rtl::TPoint Uncovered(vcl::TWinControl* modal, std::initializer_list<vcl::TWinControl*> behind)
    {
        const rtl::TRect m = WindowRect(modal);
        for (vcl::TWinControl* w : behind) {
            const rtl::TRect o = WindowRect(w);
            const int cx = (o.Left + o.Right) / 2, cy = (o.Top + o.Bottom) / 2;
            for (const rtl::TPoint p : {rtl::TPoint{o.Left + 20, o.Bottom - 20}, rtl::TPoint{o.Right - 20, o.Bottom - 20},
                                        rtl::TPoint{o.Left + 20, cy}, rtl::TPoint{o.Right - 20, cy},
                                        rtl::TPoint{cx, o.Bottom - 20}, rtl::TPoint{cx, o.Top + 20}})
                if (!rtl::PtInRect(m, p)) return p;
        }
        ADD_FAILURE() << "the modal window covers all of the windows behind it";
        return {m.Left - 1, m.Top - 1};
    }
    // Alt+F4 whose Alt stays held: its release is to go elsewhere (ReleaseAltElsewhere).
    void AltF4HoldingAlt()
    {
        Display* d = Check();
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Alt_L), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_F4), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_F4), False, CurrentTime);
        XFlush(d);
    }
    // Alt is released while another client's window has the keyboard, as when a window
    // manager's grab or a window that went took the release: the program never hears it.
    void ReleaseAltElsewhere()
    {
        Display* d = Check();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const Window other = XCreateWindow(d, Root(), 0, 0, 16, 16, 0, CopyFromParent, InputOutput, CopyFromParent,
                                           CWOverrideRedirect, &attributes);
        XMapWindow(d, other);
        XSync(d, False);
        XSetInputFocus(d, other, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Alt_L), False, CurrentTime);
        XSync(d, False);
        XDestroyWindow(d, other);
        XSync(d, False);
    }
    // No modifier stays held in the program.
    ::testing::AssertionResult NoModifierHeld()
    {
        for (const int vk : {win::VK_MENU, win::VK_CONTROL, win::VK_SHIFT})
            if (win::GetKeyState(vk) < 0)
                return ::testing::AssertionFailure() << "virtual key " << vk << " is held in the program";
        return ::testing::AssertionSuccess();
    }
};

// ---- Alt+F4, then typing -------------------------------------------------------------

TEST_P(WmGestures, AltF4OnTheSearchBoxThenTheEditTakesTheTextWhole)
{
    StartProgram("KelSearchDemo");
    auto* form = kelsearch::Form2;
    vcl::TCustomForm* box = nullptr;
    const std::string failed = RunSteps({
        {"show the search button's box", [&] { ClickAt(Centre(form->btn2)); },
         [&] { return (box = ModalForm()) && ActiveEverywhere(box); }},
        {"Alt+F4 on the box", [&] { AltF4HoldingAlt(); }, [&] { return !ModalForm(); }},
    });
    ASSERT_EQ(failed, "") << Where(box ? box : ModalForm());
    ReleaseAltElsewhere();

    kelskin::TKelSkinEdit* edit = form->edt1;
    ClickOn(edit);
    ASSERT_TRUE(PumpUntil([&] { return Focused(edit); }));
    Keyboard().Type(u"K1");
    EXPECT_TRUE(PumpUntil([&] { return edit->UnicodeText() == u"K1" && kelsearch::SearchListForm; }))
        << "the edit holds \"" << Utf8(edit->UnicodeText()) << "\", list " << (kelsearch::SearchListForm != nullptr);
    EXPECT_TRUE(NoModifierHeld());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// "s" would send the half-written message as Alt+S and "c" close the chat as Alt+C.
TEST_P(WmGestures, AltF4OnAChatThenTheNextChatTakesTheTextWhole)
{
    StartProgram("ZumList");
    TForm2* first = OpenChat();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Focused(first->rvWrite); }));
    Keyboard().Type(u"ab");
    ASSERT_TRUE(PumpUntil([&] { return EditorText(first->rvWrite) == u"ab"; }));
    AltF4HoldingAlt();
    auto chats = [] {
        int n = 0;
        for (int i = 0; i < Form1->ComponentCount(); ++i) n += dynamic_cast<TForm2*>(Form1->Components(i)) != nullptr;
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return chats() == 0; })) << "Alt+F4 did not close the chat";
    ReleaseAltElsewhere();

    TForm2* second = OpenChat();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Focused(second->rvWrite); }));
    const int before = second->rvOutput->Document().ItemCount();
    Keyboard().Type(u"sc");
    EXPECT_TRUE(PumpUntil([&] { return EditorText(second->rvWrite) == u"sc"; }))
        << "the input holds \"" << Utf8(EditorText(second->rvWrite)) << "\"";
    PumpFor(200);
    EXPECT_EQ(chats(), 1) << "the chat closed";
    if (chats() == 1) {
        EXPECT_EQ(second->rvOutput->Document().ItemCount(), before) << "a message was sent";
    }
    EXPECT_TRUE(NoModifierHeld());
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// The skin editor (a modal form) and its file chooser over it: each stays the active
// window when the window it disables is clicked; Alt+F4 on the chooser, then "50"
// typed into the hue box is 50; Alt+F4 on the editor leaves no Alt held either.
TEST_P(WmGestures, ModalFormAndChooserStayActiveAndAltF4LeavesTheirTypingWhole)
{
    auto* main = dynamic_cast<kelskindemo::TMainForm*>(StartProgram("KelSkinDemo"));
    ASSERT_NE(main, nullptr);
    kelskin::TKelFormSkinEditorForm* editor = nullptr;
    vcl::TCustomForm* chooser = nullptr;
    uint64_t clickedAt = 0;
    auto settledActive = [&](vcl::TCustomForm* f) {
        return display::MonotonicMilliseconds() - clickedAt > 400 && ActiveEverywhere(f);
    };
    std::string hue;
    const rtl::TRect mr = WindowRect(main);
    const rtl::TRect b = main->ncbtn1->ClientRect();
    const std::string failed = RunSteps({
        {"open the skin editor", [&] { ClickAt({mr.Left + (b.Left + b.Right) / 2, mr.Top + (b.Top + b.Bottom) / 2}); },
         [&] {
             editor = dynamic_cast<kelskin::TKelFormSkinEditorForm*>(ModalForm());
             return editor && ActiveEverywhere(editor);
         },
         true},
        {"click the main form behind the editor",
         [&] { ClickAt(Uncovered(editor, {main})); clickedAt = display::MonotonicMilliseconds(); },
         [&] { return settledActive(editor); }},
        {"open the file chooser", [&] { ClickAt(Centre(editor->btnLoadPicture)); },
         [&] {
             chooser = ModalForm();
             return chooser && chooser != editor && ActiveEverywhere(chooser);
         },
         true},
        {"click the editor behind the chooser",
         [&] { ClickAt(Uncovered(chooser, {editor, main})); clickedAt = display::MonotonicMilliseconds(); },
         [&] { return settledActive(chooser); }},
        {"Alt+F4 on the chooser", [&] { AltF4HoldingAlt(); }, [&] { return ModalForm() == editor; }},
        {"release Alt elsewhere", [&] { ReleaseAltElsewhere(); }, nullptr},
        {"focus the hue box", [&] { ClickAt(Centre(editor->edtH)); }, [&] { return Focused(editor->edtH); }, true},
        {"select its text", [&] { Keyboard().Key(XK_Home); Keyboard().Key(XK_End, {XK_Shift_L}); },
         [&] { return editor->edtH->SelLength() == int(editor->edtH->Text().size()); }},
        {"type 50", [&] { Keyboard().Type(u"50"); },
         [&] {
             hue = Utf8(editor->edtH->Text());
             return editor->edtH->Text() == u"50";
         }},
        {"Alt+F4 on the editor", [&] { AltF4HoldingAlt(); }, [&] { return !ModalForm(); }},
        {"release Alt elsewhere", [&] { ReleaseAltElsewhere(); }, nullptr},
    });
    EXPECT_EQ(failed, "") << Where(ModalForm()) << "; the hue box held " << hue;
    ClickAt({mr.Left + 20, mr.Bottom - 20});
    EXPECT_TRUE(PumpUntil([&] { return NoModifierHeld(); })) << NoModifierHeld().message();
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

// ---- Minimise and restore -------------------------------------------------------------

class WmMinimise : public WmGestures {
protected:
    // The list docks at the top of the screen and slides away while the pointer is
    // elsewhere: the pointer goes to its strip first, as a user's does.
    ::testing::AssertionResult BringOutTheList()
    {
        XTestFakeMotionEvent(Check(), -1, WindowRect(Form1).Left + Form1->Width() / 2, 0, CurrentTime);
        XFlush(Check());
        if (PumpUntil([&] {
                XWindowAttributes a{};
                const Window x = XWin(Form1->Handle());
                return WindowRect(Form1).Top == 0 && XGeometry(x).Top == 0 && XGetWindowAttributes(Check(), x, &a) &&
                       a.map_state == IsViewable;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the docked list never came out: top " << WindowRect(Form1).Top
                                             << " in the program, " << XGeometry(XWin(Form1->Handle())).Top << " on the server";
    }
    // The friend list minimised by its caption button, brought back as a window manager
    // or a task bar does, and clicked on a group row: the row opens or closes at once.
    // Docked (at the top edge away from the side edges), the list is a dock, which a
    // window manager neither iconifies nor lists in its task bar.
    void MinimiseRestoreAndClick(bool chatOpen, bool docked = false)
    {
        StartProgram("ZumList");
        TForm2* chat = chatOpen ? OpenChat() : nullptr;
        if (chatOpen) {
            ASSERT_NE(chat, nullptr);
        }
        vtree::TBaseVirtualTree* tree = Form1->vdtList;
        // The list's X window (made anew when the list docks or undocks).
        auto listX = [] (WmMinimise* t) { return t->XWin(Form1->Handle()); };
        if (docked) {
            // Put there as the end of a caption drag leaves it.
            rtl::TRect r{300, 0, 300 + Form1->Width(), Form1->Height()};
            Form1->SetBounds(r.Left, r.Top, r.Width(), r.Height());
            Form1->Perform(win::WM_MOVING, 0, reinterpret_cast<win::LPARAM>(&r));
            const long dock = long(XInternAtom(Check(), "_NET_WM_WINDOW_TYPE_DOCK", False));
            ASSERT_TRUE(PumpUntil([&] {
                const Window x = listX(this);
                return x && LongProperty(Check(), x, "_NET_WM_WINDOW_TYPE") == std::vector<long>{dock};
            })) << "the list did not dock";
        }

        ASSERT_TRUE(BringOutTheList());
        // The pointer rests on the minimise button (the server has the list there, and the
        // button has seen it come) before the click.
        const rtl::TRect b = Form1->btnMinimize->ClientRect();
        const rtl::TPoint onButton{WindowRect(Form1).Left + (b.Left + b.Right) / 2, WindowRect(Form1).Top + (b.Top + b.Bottom) / 2};
        XTestFakeMotionEvent(Check(), -1, onButton.X, onButton.Y, CurrentTime);
        XFlush(Check());
        auto serverHasListUnderPointer = [&] {
            Window w = Root(), root = 0, child = 0;
            int rx = 0, ry = 0, wx = 0, wy = 0;
            unsigned mask = 0;
            while (XQueryPointer(Check(), w, &root, &child, &rx, &ry, &wx, &wy, &mask) && child != None) {
                if (child == listX(this)) return true;
                w = child;
            }
            return false;
        };
        ASSERT_TRUE(PumpUntil([&] { return serverHasListUnderPointer() && Form1->btnMinimize->CursorEnter(); }))
            << "the pointer never rested on the minimise button";
        ClickAt(onButton);
        ASSERT_TRUE(PumpUntil([&] {
            XWindowAttributes a{};
            return !win::IsWindowVisible(Form1->Handle()) && XGetWindowAttributes(Check(), listX(this), &a) &&
                   a.map_state != IsViewable;
        })) << "the minimise button did not take the list away: visible " << win::IsWindowVisible(Form1->Handle())
             << ", viewable " << [&] {
                    XWindowAttributes a{};
                    return XGetWindowAttributes(Check(), listX(this), &a) && a.map_state == IsViewable;
                }() << ", the button " << int(Form1->btnMinimize->State());

        if (UnderOpenbox()) {
            // A task bar's or Alt+Tab's restore.
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = listX(this);
            e.xclient.message_type = XInternAtom(Check(), "_NET_ACTIVE_WINDOW", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2;
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(Check(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
            XMapWindow(Check(), listX(this)); // a pager's restore without a window manager
        }
        XFlush(Check());
        ASSERT_TRUE(PumpUntil([&] {
            XWindowAttributes a{};
            return win::IsWindowVisible(Form1->Handle()) && XGetWindowAttributes(Check(), listX(this), &a) &&
                   a.map_state == IsViewable && Form1->AlphaBlendValue() != 0;
        })) << "the list never came back (alpha " << int(Form1->AlphaBlendValue()) << ")";
        if (chatOpen) {
            EXPECT_TRUE(PumpUntil([&] { return win::IsWindowVisible(chat->Handle()) && chat->AlphaBlendValue() != 0; }))
                << "the chat: visible " << win::IsWindowVisible(chat->Handle()) << ", alpha " << int(chat->AlphaBlendValue())
                << ", minimised " << win::IsIconic(chat->Handle());
        }

        // The first click on a group row opens or closes it.
        ASSERT_TRUE(BringOutTheList());
        // The friend list is made up at random: the first group with members (a group
        // without any does not open) is above any that a chat opened, so in view.
        vtree::PVirtualNode group = nullptr;
        for (const auto& g : tree->RootNode()->Children)
            if (!group && g->ChildCount() > 0) group = g.get();
        ASSERT_NE(group, nullptr);
        const bool wasOpen = tree->Expanded(group);
        const rtl::TRect r = tree->GetDisplayRect(group);

        ClickOn(tree, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        EXPECT_TRUE(PumpUntil([&] { return tree->Expanded(group) != wasOpen; }, 2000)) << "the click had no effect";
        EXPECT_TRUE(PumpUntil([&] { return Form1->btnMinimize->State() == kelskin::bsNormal; }, 500))
            << "the minimise button stays " << (Form1->btnMinimize->State() == kelskin::bsHot ? "hot" : "pressed")
            << ", the pointer over it: " << Form1->btnMinimize->CursorEnter();
        EXPECT_EQ(win::GetCapture(), nullptr);
        EXPECT_TRUE(Errors.empty()) << Errors.front();
    }
};

TEST_P(WmMinimise, WithAChatOpenTheListAnswersTheFirstClickAfterARestore) { MinimiseRestoreAndClick(true); }
TEST_P(WmMinimise, WithoutAChatTheListAnswersTheFirstClickAfterARestore) { MinimiseRestoreAndClick(false); }
TEST_P(WmMinimise, DockedTheListComesBackFromTheTaskBar) { MinimiseRestoreAndClick(false, true); }

// ---- A modal box is the active window -------------------------------------------------

TEST_P(WmGestures, TheSearchBoxIsActiveHoweverItWasReached)
{
    StartProgram("KelSearchDemo");
    auto* form = kelsearch::Form2;
    vcl::TCustomForm* box = nullptr;
    uint64_t clickedAt = 0;
    auto boxUp = [&] { return (box = ModalForm()) && ActiveEverywhere(box); };
    auto closed = [&] { return !ModalForm() && ActiveEverywhere(form); };

    // A rest on the button, then the click.
    std::string why;
    ASSERT_TRUE(PointAt(form->btn2, {form->btn2->Width() / 2, form->btn2->Height() / 2}, &why)) << why;
    std::string failed = RunSteps({
        {"click the resting pointer", [&] { ClickAt(Centre(form->btn2)); }, boxUp},
        {"Enter", [&] { Keyboard().Key(XK_Return); }, closed},
    });
    EXPECT_EQ(failed, "") << "after a rest: " << Where(box ? box : ModalForm());

    // After a click on the form behind the box. (The press lands away from the first
    // one: the same place within the double-click time would be a double click.)
    const rtl::TPoint aside = form->btn2->ClientToScreen({form->btn2->Width() / 4, form->btn2->Height() / 2});
    ASSERT_TRUE(PointAt(form->btn2, form->btn2->ScreenToClient(aside), &why)) << why;
    failed = RunSteps({
        {"show the box", [&] { ClickAt(aside); }, boxUp},
        {"click the form behind it",
         [&] { ClickAt(Uncovered(box, {form})); clickedAt = display::MonotonicMilliseconds(); },
         [&] { return display::MonotonicMilliseconds() - clickedAt > 400 && boxUp(); }},
        {"Enter", [&] { Keyboard().Key(XK_Return); }, closed},
    });
    EXPECT_EQ(failed, "") << "after a click behind: " << Where(box ? box : ModalForm());

    // A quick move out of the open suggestion list and a click on the button at once:
    // the list goes, and when the click reaches the button (a list that took the
    // capture first eats it, then it is given again) the box comes up active.
    kelskin::TKelSkinEdit* edit = form->edt1;
    bool reached = false;
    for (int attempt = 0; attempt < 5 && !reached; ++attempt) {
        ClickOn(edit);
        ASSERT_TRUE(PumpUntil([&] { return Focused(edit); }));
        Keyboard().Key(XK_End);
        while (!edit->UnicodeText().empty()) {
            const size_t n = edit->UnicodeText().size();
            Keyboard().Key(XK_BackSpace);
            ASSERT_TRUE(PumpUntil([&] { return edit->UnicodeText().size() < n; }));
        }
        Keyboard().Type(u"K1");
        ASSERT_TRUE(PumpUntil([&] { return kelsearch::SearchListForm && XWin(kelsearch::SearchListForm->Handle()); }));
        auto* list = kelsearch::SearchListForm;
        // The pointer rests over the list (its watch gives the mouse back), then goes.
        ASSERT_TRUE(PointAt(list->vdt1, {list->vdt1->Width() / 2, list->vdt1->Height() / 2}, &why)) << why;
        PumpFor(100);
        bool boxCame = false;
        failed = RunSteps({
            {"move to the button and click at once",
             [&] {
                 const rtl::TPoint p = Centre(form->btn2);
                 XTestFakeMotionEvent(Check(), -1, p.X, p.Y, CurrentTime);
                 XTestFakeButtonEvent(Check(), 1, True, CurrentTime);
                 XTestFakeButtonEvent(Check(), 1, False, CurrentTime);
                 XFlush(Check());
                 clickedAt = display::MonotonicMilliseconds();
             },
             [&] { return boxUp() || (!kelsearch::SearchListForm && display::MonotonicMilliseconds() - clickedAt > 600); }},
            {"the list goes and the box stays active", [] {},
             [&] {
                 boxCame = ModalForm() != nullptr;
                 return !kelsearch::SearchListForm && (!boxCame || boxUp());
             }},
            {"Enter", [&] { if (boxCame) Keyboard().Key(XK_Return); }, closed},
        });
        EXPECT_EQ(failed, "") << "after a quick click: " << Where(box ? box : ModalForm());
        reached = boxCame;
        // A second click within the double-click time would be a double click.
        PumpFor(600);
    }
    EXPECT_TRUE(reached) << "no quick click reached the button";
    EXPECT_TRUE(Errors.empty()) << Errors.front();
}

const auto WmKinds = ::testing::Values(TWmKind::Bare, TWmKind::Openbox);
auto WmKindName = [](const ::testing::TestParamInfo<TWmKind>& i) { return WmName(i.param); };
INSTANTIATE_TEST_SUITE_P(Wm, WmGestures, WmKinds, WmKindName);
INSTANTIATE_TEST_SUITE_P(Wm, WmMinimise, WmKinds, WmKindName);

} // namespace
