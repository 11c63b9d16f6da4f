// Forms, the application, the screen, timers, dialogs and the start-up.
#include "tests/vcl/VclTestKit.h"

#include "platform/vcl/ExtCtrls.h"

using namespace vcl;
using namespace win;

namespace {

// A clickable windowed control.
class TButtonLike : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

// Records messages of one number that reach the control.
class TListener : public TWinControl {
public:
    using TWinControl::TWinControl;
    // The message number this listener counts; it defaults to WM_USER + 1, the number the nested
    // ProcessMessages test posts.
    UINT Watch = WM_USER + 1;
    int Got = 0;
    // Counts the message before passing it to the base dispatch, so every message with this number
    // is counted whatever the base class then does with it.
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == Watch) ++Got;
        TWinControl::Dispatch(m);
    }
};

// Records the flags of every WM_WINDOWPOSCHANGING the form's window gets.
class TMainForm : public TForm {
public:
    using TForm::TForm;
    std::vector<UINT> PosFlags;
    // Reads the flags through the WINDOWPOS that LParam points at, before the base form handles
    // the message, so a test can check how many position changes one command caused and what each
    // one asked for.
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_WINDOWPOSCHANGING) PosFlags.push_back(reinterpret_cast<WINDOWPOS*>(m.LParam)->flags);
        TForm::Dispatch(m);
    }
};

// Sends rather than posts the press and the release, so the click and its handlers have run when
// ClickAt returns. The default point 5,5 lies inside the 60 by 20 button that AddButton makes.
void ClickAt(TWinControl* c, int x = 5, int y = 5)
{
    SendMessage(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessage(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The parent is also the owner, so the button appears in the parent's window and is freed together
// with it; the tests never free it themselves.
TButtonLike* AddButton(TWinControl* parent)
{
    auto* b = new TButtonLike(parent);
    b->SetBounds(10, 10, 60, 20);
    b->SetParent(parent);
    return b;
}

} // namespace

class FormsTest : public vcltest::TVclTest {};

TEST_F(FormsTest, FirstFormBecomesMainAndNamesReachAcrossForms)
{
    TDataModule* dm = nullptr;
    // CreateForm takes a reference to the pointer and fills it. The data module is created before
    // any form, yet the main form is still the first TForm (checked below).
    Application->CreateForm(dm);
    dm->SetName(u"MainSkinRes");
    auto* res = new TComponent(dm);
    res->SetName(u"kelsknrs1");
    TForm* first = nullptr;
    TForm* second = nullptr;
    Application->CreateForm(first);
    Application->CreateForm(second);
    first->SetName(u"MainForm");

    EXPECT_EQ(Application->MainForm(), first);
    EXPECT_TRUE(first->HandleAllocated());
    // Path lookups ignore case in both parts, and a missing part on either side gives nullptr
    // rather than an exception.
    EXPECT_EQ(FindComponentByPath(u"MainSkinRes.kelsknrs1"), res);
    EXPECT_EQ(FindComponentByPath(u"mainskinres.KELSKNRS1"), res);
    EXPECT_EQ(FindComponentByPath(u"MainSkinRes.missing"), nullptr);
    EXPECT_EQ(FindComponentByPath(u"Nowhere.kelsknrs1"), nullptr);
    EXPECT_EQ(FindGlobalComponent(u"MainForm"), first);
    // Data modules are counted apart from forms: one module here against two forms.
    EXPECT_EQ(vcl::Screen->DataModuleCount(), 1);
    EXPECT_EQ(vcl::Screen->FormCount(), 2);

    // The main form's window is owned by the hidden application window.
    EXPECT_EQ(GetWindow(first->Handle(), GW_OWNER), Application->Handle());
    // Freeing a form removes it from the screen's list at once, with no message pump in between.
    second->Free();
    EXPECT_EQ(vcl::Screen->FormCount(), 1);
}

TEST_F(FormsTest, CreateFiresOnCreateAndRunEndsWhenTheMainFormCloses)
{
    // OnCreate is assigned before the child control exists, yet the handler finds the child under
    // Controls(0); so OnCreate fires only after the whole constructor body has run.
    class TCreated : public TForm {
    public:
        explicit TCreated(TComponent* o) : TForm(o)
        {
            OnCreate = [this](TObject*) { Created = Controls(0)->Name() == u"Inner"; };
            auto* c = new TWinControl(this);
            c->SetName(u"Inner");
            c->SetParent(this);
        }
        bool Created = false;
    };
    TCreated* main = nullptr;
    Application->CreateForm(main);
    EXPECT_TRUE(main->Created);
    // Posted before Run, so it is waiting in the queue when the loop starts; closing the main form
    // is what ends Run.
    PostMessage(main->Handle(), WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    // Ending the run through the main form's close leaves its Visible property true.
    EXPECT_TRUE(main->Visible());
}

TEST_F(FormsTest, ShowModalLoopsUntilModalResult)
{
    TForm* owner = vcltest::ShownForm();
    auto* dlg = CreateForm<TForm>(Application);
    dlg->SetBounds(50, 50, 100, 80);
    // Owned by the dialog, so the timer is freed with it. Its handler is the only thing that sets
    // ModalResult, and it records the owner's and dialog's window state from inside the modal
    // loop, because by the time ShowModal returns both have been put back.
    auto* timer = new TTimer(dlg);
    timer->SetInterval(50);
    bool ownerDisabled = false, dlgShown = false;
    timer->OnTimer = [&](TObject*) {
        ownerDisabled = !IsWindowEnabled(owner->Handle());
        dlgShown = IsWindowVisible(dlg->Handle());
        dlg->SetModalResult(mrOk);
    };
    const uint64_t start = Now();
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    // At least one 50 ms interval must have passed, because nothing but the timer ends the loop.
    EXPECT_GE(Now() - start, 50u);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(dlgShown);
    EXPECT_FALSE(dlg->Visible());
    EXPECT_FALSE(IsWindowVisible(dlg->Handle()));
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    owner->Show();
    // After Show, the owner is already visible, and ShowModal on a visible form throws.
    EXPECT_THROW(owner->ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, AnExceptionInOnCloseLeavesTheDialogClosableNextTime)
{
    auto* dlg = CreateForm<TForm>(Application);
    int closes = 0;
    // Only the first close throws. That failure is shown as a dialog, the loop keeps running, and
    // the timer's next tick sets mrCancel again, so the second close succeeds and closes ends at
    // 2.
    dlg->OnClose = [&](TObject*, TCloseAction&) {
        if (++closes == 1) throw EInvalidOperation(u"first close fails");
    };
    auto* timer = new TTimer(dlg);
    timer->SetInterval(20);
    timer->OnTimer = [&](TObject*) { dlg->SetModalResult(mrCancel); };
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    EXPECT_EQ(closes, 2);
    // The reported text is the exception message with a period added.
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"first close fails."});
    EXPECT_FALSE(dlg->Visible());
}

TEST_F(FormsTest, ReleaseFromInsideOnClickFreesAfterTheHandlerReturns)
{
    TForm* form = vcltest::ShownForm();
    TButtonLike* button = AddButton(form);
    bool destroyed = false, aliveAfterRelease = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    // Release only queues the free: the form and its button stay usable for the rest of the
    // handler, and OnDestroy runs only during the later ProcessMessages.
    button->OnClick = [&](TObject*) {
        form->Release();
        button->SetCaption(u"still here");
        aliveAfterRelease = !destroyed && button->Caption() == u"still here";
    };
    // The form count is taken before the click, so the check after the pump shows that exactly
    // this form left the screen's list.
    const int forms = vcl::Screen->FormCount();
    ClickAt(button);
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_FALSE(destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(vcl::Screen->FormCount(), forms - 1);
}

TEST_F(FormsTest, ProcessMessagesInsideAHandlerDeliversWhatWaits)
{
    TForm* form = vcltest::ShownForm();
    TButtonLike* button = AddButton(form);
    auto* listener = new TListener(form);
    listener->SetParent(form);
    int seenInside = -1;
    // The nested ProcessMessages delivers the posted message before the handler reads the count,
    // so seenInside is 1. The outer pump then leaves Got at 1, so the message is not delivered a
    // second time.
    button->OnClick = [&](TObject*) {
        PostMessage(listener->Handle(), WM_USER + 1, 0, 0);
        Application->ProcessMessages();
        seenInside = listener->Got;
    };
    // The click itself arrives through the loop, so the loop runs nested.
    PostMessage(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessage(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // This pump delivers the posted press and release; the release runs OnClick, which pumps again
    // from inside.
    Application->ProcessMessages();
    EXPECT_EQ(seenInside, 1);
    EXPECT_EQ(listener->Got, 1);
    form->Free();
}

TEST_F(FormsTest, MinimisingTheMainFormGoesThroughTheApplicationWindow)
{
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    // No border, so the form's position changes come only from the minimise and restore below.
    main->SetBorderStyle(bsNone);
    main->SetBounds(100, 100, 200, 150);
    main->Show();
    ASSERT_TRUE(IsWindowVisible(main->Handle()));
    std::vector<UINT> hooked;
    struct THook {
        std::vector<UINT>* Log;
        // Returns false so that each message still goes on to its normal handling; the hook only
        // logs the command in WParam.
        bool Hook(TMessage& m)
        {
            if (m.Msg == WM_SYSCOMMAND) Log->push_back(static_cast<UINT>(m.WParam));
            return false;
        }
    } hook{&hooked};
    // HookMainWindow sees the application window's messages. SC_MINIMIZE is sent to the form, so
    // finding it in the log shows that the form passed the command on to the application window.
    Application->HookMainWindow(TWindowHook(&hook, &THook::Hook));
    // Clears the flags recorded while the form was shown, so only the minimise's position changes
    // are counted.
    main->PosFlags.clear();

    // After this, the application window is iconic while the form's window is hidden but not
    // iconic, and its Visible property stays true.
    SendMessage(main->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(Application->Handle()));
    EXPECT_FALSE(IsWindowVisible(main->Handle()));
    EXPECT_FALSE(IsIconic(main->Handle()));
    EXPECT_TRUE(main->Visible());
    // Exactly one position change reaches the form during the minimise.
    ASSERT_EQ(main->PosFlags.size(), 1u);
    EXPECT_EQ(main->PosFlags[0], 0x97u);
    EXPECT_EQ(hooked, std::vector<UINT>{UINT(SC_MINIMIZE)});

    // Once unhooked, the restore is not logged, so hooked keeps its single entry.
    Application->UnhookMainWindow(TWindowHook(&hook, &THook::Hook));
    SendMessage(Application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(Application->Handle()));
    EXPECT_TRUE(IsWindowVisible(main->Handle()));
    // Restoring puts the form back at the bounds set before it was shown.
    EXPECT_EQ(main->BoundsRect(), rtl::Bounds(100, 100, 200, 150));
    EXPECT_EQ(hooked.size(), 1u);
}

// The state asked for before the form shows is the state it shows in, whether the
// window is made before or after: the sizes a hidden window reports change nothing.
TEST_F(FormsTest, AFormAskedToBeMaximisedShowsMaximisedOnTheWorkArea)
{
    // Runs once with the window created before the state is set and once after, with the same
    // expectations for both.
    for (const bool windowFirst : {false, true}) {
        SCOPED_TRACE(windowFirst ? "window made first" : "state set first");
        auto* form = CreateForm<TForm>(Application);
        form->SetBounds(60, 70, 300, 200);
        if (windowFirst) form->HandleNeeded();
        form->SetWindowState(wsMaximized);
        if (!windowFirst) form->HandleNeeded();
        // A hidden frame recalculation reports the normal size.
        SetWindowPos(form->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The state set before showing survives the frame recalculation above.
        EXPECT_EQ(form->WindowState(), wsMaximized);
        form->Show();
        EXPECT_TRUE(IsZoomed(form->Handle()));
        EXPECT_EQ(form->WindowState(), wsMaximized);
        RECT r;
        GetWindowRect(form->Handle(), &r);
        // A maximised form covers exactly the screen's work area.
        EXPECT_EQ(r, vcl::Screen->WorkAreaRect());

        // Restoring shows it at the bounds it was given; hiding keeps the state.
        SendMessage(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_EQ(form->WindowState(), wsNormal);
        EXPECT_EQ(form->BoundsRect(), rtl::Bounds(60, 70, 300, 200));
        // Setting the state while hidden and showing again brings the form back maximised.
        form->SetWindowState(wsMaximized);
        form->Hide();
        form->Show();
        EXPECT_TRUE(IsZoomed(form->Handle()));
        form->Free();
    }
}

TEST_F(FormsTest, ExceptionsInWindowProceduresReachHandleException)
{
    TForm* form = vcltest::ShownForm();
    TButtonLike* button = AddButton(form);
    // The exception does not leave ClickAt. With no OnException handler the failure is shown as a
    // message box whose text is the message plus a period.
    button->OnClick = [](TObject*) { throw EConvertError(u"bad click"); };
    EXPECT_NO_THROW(ClickAt(button));
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"bad click."});
    EXPECT_EQ(Dialogs[0].Kind, TDialogKind::MessageBox);

    std::string seen;
    TObject* sender = nullptr;
    // Once OnException is set it gets the exception in place of the dialog, with the button whose
    // handler threw as the sender.
    Application->OnException = [&](TObject* s, const std::exception& e) {
        seen = e.what();
        sender = s;
    };
    EXPECT_NO_THROW(ClickAt(button));
    EXPECT_EQ(seen, "bad click");
    EXPECT_EQ(sender, button);
    // Abort raises EAbort, which reaches neither OnException nor a dialog.
    button->OnClick = [](TObject*) { Abort(); };
    seen.clear();
    ClickAt(button);
    EXPECT_EQ(seen, ""); // EAbort is silent
    // Still one dialog: neither the reported click nor the abort added another.
    EXPECT_EQ(Dialogs.size(), 1u);
    form->Free();
}

// Nothing leaves a window procedure: a report that fails in turn goes to stderr,
// and a paint that fails before it validates is reported once, not with every pump.
TEST_F(FormsTest, FailingReportsAndPaintsStayInsideTheLoop)
{
    TForm* form = vcltest::ShownForm();
    TButtonLike* button = AddButton(form);
    button->OnClick = [](TObject*) { throw EConvertError(u"bad click"); };
    // The reporter itself throws, so a second failure comes up while the first is being reported;
    // both end up on stderr.
    Application->OnException = [](TObject*, const std::exception&) { throw EInvalidOperation(u"report failed"); };
    // gtest captures stderr until GetCapturedStderr, so the texts written by the failing reports
    // can be searched.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(ClickAt(button));
    // The application window's own procedure, through a hook that throws.
    struct THook {
        bool Hook(TMessage& m)
        {
            if (m.Msg == WM_USER + 77) throw EConvertError(u"bad hook");
            return false;
        }
    } hook;
    Application->HookMainWindow(TWindowHook(&hook, &THook::Hook));
    // The hook throws inside the application window's procedure, and the exception stays there as
    // well.
    EXPECT_NO_THROW(SendMessage(Application->Handle(), WM_USER + 77, 0, 0));
    Application->UnhookMainWindow(TWindowHook(&hook, &THook::Hook));
    const std::string err = testing::internal::GetCapturedStderr();
    // All three texts must appear: the click's, the hook's, and the reporter's own failure.
    for (const char* text : {"bad click", "bad hook", "report failed"})
        EXPECT_NE(err.find(text), std::string::npos) << err;

    // A control whose paint throws before it validates its window.
    struct TFailingPaint : TCustomControl {
        using TCustomControl::TCustomControl;
        // Throws before the base dispatch, so the control never validates its window and the
        // update region stays invalid after the paint.
        void Dispatch(TMessage& m) override
        {
            if (m.Msg == WM_PAINT) throw EConvertError(u"paint failed");
            TCustomControl::Dispatch(m);
        }
    };
    auto* failing = new TFailingPaint(form);
    failing->SetBounds(10, 40, 50, 20);
    failing->SetParent(form);
    int reports = 0;
    Application->OnException = [&](TObject*, const std::exception&) { ++reports; };
    InvalidateRect(failing->Handle(), nullptr, TRUE);
    // 200 pumps give a paint that stays invalid many chances to arrive again, yet only one report
    // is counted.
    for (int i = 0; i < 200; ++i) Application->ProcessMessages();
    EXPECT_EQ(reports, 1);
    form->Free();
}

TEST_F(FormsTest, CloseActions)
{
    struct TCase {
        TCloseAction Action;
        bool Visible;
        bool Freed;
        TWindowState State;
    };
    // Each row gives the action OnClose returns and the expected outcome: caNone changes nothing,
    // caHide hides, caMinimize minimises while Visible stays true, and caFree frees the form.
    const TCase cases[] = {
        {caNone, true, false, wsNormal},
        {caHide, false, false, wsNormal},
        {caMinimize, true, false, wsMinimized},
        {caFree, true, true, wsNormal},
    };
    for (const TCase& c : cases) {
        TForm* form = vcltest::ShownForm();
        bool freed = false;
        form->OnDestroy = [&](TObject*) { freed = true; };
        form->OnClose = [&](TObject*, TCloseAction& a) { a = c.Action; };
        form->Close();
        // The checks come after a pump, so a free carried out through the message queue is already
        // counted.
        Application->ProcessMessages();
        // Streaming the action into the failure message shows which row failed.
        EXPECT_EQ(freed, c.Freed) << c.Action;
        // A freed form must not be touched again, so its row ends here without Free.
        if (freed) continue;
        EXPECT_EQ(form->Visible(), c.Visible) << c.Action;
        EXPECT_EQ(form->WindowState(), c.State) << c.Action;
        form->Free();
    }
}

TEST_F(FormsTest, AHookSeesShowingChangedBeforeTheWindowAppears)
{
    auto* form = CreateForm<TForm>(Application);
    form->SetBounds(10, 10, 100, 100);
    int shows = 0;
    form->OnShow = [&](TObject*) { ++shows; };
    struct THook {
        TForm* Form;
        int* Shows;
        vcl::TWndMethod Old;
        bool VisibleBefore = true, VisibleAfter = false;
        int ShowsBefore = -1;
        // Forwards every message through the saved WindowProc. For CM_SHOWINGCHANGED while Showing
        // is true, it samples the window's visibility and the OnShow count before and after, which
        // shows that both the window appearing and OnShow happen inside the base handling.
        void Hook(TMessage& m)
        {
            if (m.Msg == CM_SHOWINGCHANGED && Form->Showing()) {
                VisibleBefore = IsWindowVisible(Form->Handle());
                ShowsBefore = *Shows;
                Old(m);
                VisibleAfter = IsWindowVisible(Form->Handle());
                return;
            }
            Old(m);
        }
    } hook{form, &shows, form->WindowProc};
    // Replacing WindowProc puts the hook in front of all of the form's messages; the saved
    // procedure is put back before Free.
    form->WindowProc = vcl::TWndMethod(&hook, &THook::Hook);
    form->Show();
    EXPECT_FALSE(hook.VisibleBefore);
    EXPECT_EQ(hook.ShowsBefore, 0);
    EXPECT_TRUE(hook.VisibleAfter);
    EXPECT_EQ(shows, 1);
    // Showing makes the form active and the screen's ActiveForm.
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(vcl::Screen->ActiveForm(), form);
    form->WindowProc = hook.Old;
    form->Free();
}

// A form whose window never takes the activation (a drop-down list under an edit)
// shows without taking it from the active form, also through Visible.
TEST_F(FormsTest, AFormThatNeverActivatesShowsWithoutTakingTheActivation)
{
    struct TDropDown : TForm {
        using TForm::TForm;
        // Adds WS_EX_NOACTIVATE to the parameters the base form builds, so the window is created
        // unable to take the activation.
        void CreateParams(TCreateParams& Params) override
        {
            TForm::CreateParams(Params);
            Params.ExStyle |= WS_EX_NOACTIVATE;
        }
    };
    auto* main = CreateForm<TForm>(Application);
    main->SetBounds(10, 10, 200, 150);
    main->Show();
    ASSERT_EQ(GetActiveWindow(), main->Handle());
    auto* list = CreateForm<TDropDown>(Application);
    list->SetBounds(20, 160, 100, 80);
    // The window is shown without activation first, so SetVisible(true) only brings the property
    // in line; the check below shows that this path leaves main active as well.
    ShowWindow(list->Handle(), SW_SHOWNOACTIVATE);
    list->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(list->Handle()));
    EXPECT_EQ(GetActiveWindow(), main->Handle());
    // Hiding and showing again through the form's own methods still leaves the activation with
    // main.
    list->Hide();
    list->Show();
    EXPECT_EQ(GetActiveWindow(), main->Handle());
    list->Free();
    main->Free();
}

TEST_F(FormsTest, StyleLayeringPositionAndMonitor)
{
    auto* form = CreateForm<TForm>(Application);
    form->SetBounds(0, 0, 200, 100);
    // Stay-on-top becomes WS_EX_TOPMOST, and alpha blending makes the window layered with the
    // given alpha.
    form->SetFormStyle(fsStayOnTop);
    form->SetAlphaBlend(true);
    form->SetAlphaBlendValue(128);
    form->SetPosition(poScreenCenter);
    form->Show();
    EXPECT_TRUE(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 128);
    // Centred on the 1280 by 800 screen checked below: (1280 - 200) / 2 = 540 and (800 - 100) / 2
    // = 350.
    EXPECT_EQ(form->Left(), (1280 - 200) / 2);
    EXPECT_EQ(form->Top(), (800 - 100) / 2);
    // Changing the value after the form is shown updates the window's layered attribute directly.
    form->SetAlphaBlendValue(200);
    GetLayeredWindowAttributes(form->Handle(), nullptr, &alpha, &flags);
    EXPECT_EQ(alpha, 200);

    TMonitor* m = form->Monitor();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Primary());
    EXPECT_EQ(m->MonitorNum(), 0);
    EXPECT_EQ(m->WorkareaRect(), vcl::Screen->WorkAreaRect());
    EXPECT_EQ(vcl::Screen->Width(), 1280);
    EXPECT_EQ(vcl::Screen->Height(), 800);
    EXPECT_EQ(vcl::Screen->MonitorCount(), 1);
    // Screen->Cursors maps the cursor constants to the system cursors LoadCursor returns.
    EXPECT_EQ(vcl::Screen->Cursors(crIBeam), LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_EQ(vcl::Screen->Cursors(crHandPoint), LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(vcl::Screen->Cursors(crDefault), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(crHandPoint, -21);
    EXPECT_EQ(crDrag, -12);
    form->Free();
}

TEST_F(FormsTest, TimerTicksOnTheClockAndRestartsOnlyOnAnIntervalChange)
{
    // Created without an owner, so the test frees it itself. It ticks without SetEnabled, so a new
    // timer starts enabled.
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(30);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    RunFor(100); // 30, 60, 90
    EXPECT_EQ(ticks, 3);
    timer->SetEnabled(true); // no change: the tick at 120 stays
    RunFor(20);
    EXPECT_EQ(ticks, 4);
    timer->SetInterval(50); // restarts at 120: next at 170
    RunFor(40);
    EXPECT_EQ(ticks, 4);
    RunFor(10);
    EXPECT_EQ(ticks, 5);
    timer->SetEnabled(false);
    RunFor(200);
    EXPECT_EQ(ticks, 5);
    timer->OnTimer = [](TObject*) { throw EInvalidOperation(u"tick failed"); };
    // The interval is still 50, so the 50 ms run gives one tick; its exception becomes a single
    // dialog instead of leaving RunFor.
    timer->SetEnabled(true);
    RunFor(50);
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"tick failed."});
    timer->Free();
}

TEST_F(FormsTest, DialogsGoThroughThePresenter)
{
    // The title becomes the caption of the dialogs that follow.
    Application->SetTitle(u"KelSkin");
    ShowMessage(u"hello");
    // Until replaced, the presenter in effect answers this yes/no question with mrYes.
    EXPECT_EQ(MessageDlg(u"sure?", mtConfirmation, mbYesNo), mrYes);
    SetDialogPresenter([](const TDialogRequest&) { return int(mrNo); });
    EXPECT_EQ(MessageDlg(u"sure?", mtConfirmation, mbYesNo), mrNo);
    // Two entries: ShowMessage and the first MessageDlg. The request answered by the replacing
    // presenter is not recorded in Dialogs.
    ASSERT_EQ(Dialogs.size(), 2u);
    EXPECT_EQ(Dialogs[0].Caption, u"KelSkin");
    EXPECT_EQ(Dialogs[1].Buttons, mbYesNo);
}

TEST_F(FormsTest, UnitsInitializeInOrderAndFinalizeInReverse)
{
    // Shuts down first so that the units registered below take part in a fresh start.
    ShutDown();
    std::vector<std::string> order;
    // Each unit appends "name+" when it initialises and "name-" when it finalises; with fail set,
    // its initialiser throws before appending.
    auto unit = [&](const char* name, bool fail = false) {
        RegisterUnit(Utf8ToString(name),
                     [&order, name, fail] {
                         if (fail) throw EInvalidOperation(u"init failed");
                         order.push_back(std::string(name) + "+");
                     },
                     [&order, name] { order.push_back(std::string(name) + "-"); });
    };
    unit("A");
    unit("B");
    StartUp();
    EXPECT_EQ(order, (std::vector<std::string>{"A+", "B+"}));
    ShutDown();
    EXPECT_EQ(order, (std::vector<std::string>{"A+", "B+", "B-", "A-"}));
    // Shutting down also clears the Application pointer.
    EXPECT_EQ(Application, nullptr);

    // A failing initialization undoes the units before it.
    order.clear();
    // The units registered earlier no longer run by now: the order has only the new units'
    // entries.
    unit("A");
    unit("B", true);
    EXPECT_THROW(StartUp(), EInvalidOperation);
    // B's failing initialiser adds nothing, and only A, which had initialised, is finalised.
    EXPECT_EQ(order, (std::vector<std::string>{"A+", "A-"}));
    EXPECT_FALSE(Started());
    EXPECT_EQ(Application, nullptr);
    // Shuts down and starts again, so the program is left started, as the test found it.
    ShutDown();
    StartUp();
}

// A program selects its edition once, before it starts; without a selection it runs
// the first program's. The shut-down ends the run, so the next may select again.
TEST_F(FormsTest, TheEditionIsSelectedOnceBeforeStartUp)
{
    // The program is already started here, so selecting an edition throws.
    EXPECT_THROW(SelectEdition(TEdition::KelSkinDemo), EInvalidOperation) << "after start-up";
    EXPECT_EQ(Edition(), TEdition::ZumList) << "nothing selected";
    EXPECT_FALSE(EditionSelected());
    ShutDown();

    SelectEdition(TEdition::KelSearchDemo);
    EXPECT_TRUE(EditionSelected());
    // A second selection throws even when it names the same edition.
    EXPECT_THROW(SelectEdition(TEdition::KelSearchDemo), EInvalidOperation) << "twice, even the same";
    EXPECT_EQ(Edition(), TEdition::KelSearchDemo);
    StartUp();
    EXPECT_EQ(Edition(), TEdition::KelSearchDemo);
    // Resetting is refused while the program is started.
    EXPECT_THROW(ResetEdition(), EInvalidOperation);
    ShutDown();
    // Shutting down drops the selection, so Edition() is back to the default.
    EXPECT_EQ(Edition(), TEdition::ZumList);
    SelectEdition(TEdition::KelSkinDemo);
    EXPECT_EQ(Edition(), TEdition::KelSkinDemo);
    // Before start-up, ResetEdition clears a selection; the final StartUp runs with none.
    ResetEdition();
    EXPECT_FALSE(EditionSelected());
    StartUp();
}
