// Mouse capture, clicks, enter and leave; the key pipeline: dialog keys, focus moves,
// accelerators and key preview. Input arrives as the window messages the window
// system delivers, sent or posted to the controls' windows.
#include "tests/vcl/VclTestKit.h"

#include <string>

using namespace vcl;
using namespace win;

namespace {

using TLog = std::vector<std::string>;

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* o) : TCustomControl(o) { ControlStyle.Include(csAcceptsControls); }
};

class TSpot : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

// An edit-like control: a tab stop that answers WM_GETDLGCODE with DlgCode.
class TEditLike : public TCustomControl {
public:
    explicit TEditLike(TComponent* o) : TCustomControl(o)
    {
        SetTabStop(true);
        OnKeyDown = [this](TObject*, uint16_t& k, TShiftState) { Downs.push_back(k); };
        OnKeyPress = [this](TObject*, char16_t& c) { Typed += c; };
    }
    LRESULT DlgCode = 0;
    std::vector<uint16_t> Downs;
    std::u16string Typed;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        SetFocus();
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_GETDLGCODE) {
            m.Result = DlgCode;
            return;
        }
        TCustomControl::Dispatch(m);
    }
};

// A button that takes Enter as the default button and its accelerator.
class TAccelButton : public TCustomControl {
public:
    explicit TAccelButton(TComponent* o) : TCustomControl(o)
    {
        SetTabStop(true);
        OnClick = [this](TObject*) { ++Clicks; };
    }
    int Clicks = 0;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_DIALOGKEY && m.WParam == WPARAM(VK_RETURN)) {
            Click();
            m.Result = 1;
            return;
        }
        if (m.Msg == CM_DIALOGCHAR && IsAccel(m.WParam, Caption()) && CanFocus()) {
            Click();
            m.Result = 1;
            return;
        }
        TCustomControl::Dispatch(m);
    }
};

void Track(TControl* c, const char* name, TLog& log)
{
    c->OnMouseEnter = [&log, name](TObject*) { log.push_back(std::string(name) + "+"); };
    c->OnMouseLeave = [&log, name](TObject*) { log.push_back(std::string(name) + "-"); };
}

void Send(TWinControl* c, UINT msg, int x, int y, WPARAM keys = 0)
{
    SendMessage(c->Handle(), msg, keys, MAKELPARAM(x, y));
}

} // namespace

class InputTest : public vcltest::TVclTest {};

TEST_F(InputTest, ALeftPressCapturesAndAReleaseInsideClicks)
{
    TForm* form = vcltest::ShownForm();
    auto* button = new TPanel(form);
    button->SetBounds(10, 10, 60, 20);
    button->SetParent(form);
    int clicks = 0;
    std::vector<std::string> events;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        events.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                         (s.Contains(ssLeft) ? " left" : "") + (s.Contains(ssShift) ? " shift" : ""));
    };

    Send(button, WM_LBUTTONDOWN, 5, 6, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(GetCaptureControl(), button);
    EXPECT_TRUE(button->MouseCapture());
    Send(button, WM_LBUTTONUP, 7, 8);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"down 0 5,6 left shift"});

    // Released outside: no click, and the capture still ends.
    Send(button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    Send(button, WM_LBUTTONUP, 100, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetCaptureControl(), nullptr);

    // Right presses neither capture nor click.
    Send(button, WM_RBUTTONDOWN, 5, 5, MK_RBUTTON);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Send(button, WM_RBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 1);

    // Without csCaptureMouse and csClickEvents a press is only a press.
    button->ControlStyle -= TControlStyle{csCaptureMouse, csClickEvents};
    Send(button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Send(button, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(clicks, 1);
    form->Free();
}

TEST_F(InputTest, ANonWindowedChildGetsItsPressesAndTheCapture)
{
    TForm* form = vcltest::ShownForm();
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 10, 100, 50);
    panel->SetParent(form);
    auto* spot = new TSpot(form);
    spot->SetBounds(20, 10, 20, 20);
    spot->SetParent(panel);
    int spotClicks = 0, panelClicks = 0;
    rtl::TPoint at;
    spot->OnClick = [&](TObject*) { ++spotClicks; };
    panel->OnClick = [&](TObject*) { ++panelClicks; };
    spot->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { at = {x, y}; };

    Send(panel, WM_LBUTTONDOWN, 25, 15, MK_LBUTTON);
    EXPECT_EQ(at, rtl::Point(5, 5));
    EXPECT_EQ(GetCaptureControl(), spot);
    Send(panel, WM_LBUTTONUP, 30, 12); // still over the spot
    EXPECT_EQ(spotClicks, 1);
    EXPECT_EQ(panelClicks, 0);

    Send(panel, WM_LBUTTONDOWN, 25, 15, MK_LBUTTON);
    Send(panel, WM_LBUTTONUP, 80, 40); // the capture sends it to the spot, outside it
    EXPECT_EQ(spotClicks, 1);
    EXPECT_EQ(panelClicks, 0);

    // A disabled child lets the press through to its parent.
    spot->SetEnabled(false);
    Send(panel, WM_LBUTTONDOWN, 25, 15, MK_LBUTTON);
    Send(panel, WM_LBUTTONUP, 25, 15);
    EXPECT_EQ(spotClicks, 1);
    EXPECT_EQ(panelClicks, 1);
    form->Free();
}

TEST_F(InputTest, EnterAndLeaveFollowThePointer)
{
    TForm* form = vcltest::ShownForm();
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 10, 100, 50);
    panel->SetParent(form);
    auto* a = new TSpot(form);
    a->SetBounds(0, 0, 20, 20);
    a->SetParent(panel);
    auto* b = new TSpot(form);
    b->SetBounds(30, 0, 20, 20);
    b->SetParent(panel);
    TLog log;
    Track(panel, "P", log);
    Track(a, "A", log);
    Track(b, "B", log);
    std::vector<LPARAM> panelHeard;
    struct THook {
        std::vector<LPARAM>* Heard;
        vcl::TWndMethod Old;
        void Hook(TMessage& m)
        {
            if (m.Msg == CM_MOUSEENTER && m.LParam) Heard->push_back(m.LParam);
            Old(m);
        }
    } hook{&panelHeard, panel->WindowProc};
    panel->WindowProc = vcl::TWndMethod(&hook, &THook::Hook);

    Send(panel, WM_MOUSEMOVE, 5, 5);
    Send(panel, WM_MOUSEMOVE, 6, 5);
    Send(panel, WM_MOUSEMOVE, 35, 5);
    Send(panel, WM_MOUSEMOVE, 70, 30);
    EXPECT_EQ(log, (TLog{"A+", "A-", "B+", "B-", "P+"}));
    EXPECT_EQ(MouseControl(), panel);
    // Parents hear of a child's enter with the child in lParam.
    EXPECT_EQ(panelHeard, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b)}));
    // The window system's WM_MOUSELEAVE ends it when the pointer leaves the window.
    SendMessage(panel->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(log.back(), "P-");
    EXPECT_EQ(MouseControl(), nullptr);
    panel->WindowProc = hook.Old;
    form->Free();
}

// Disabled controls get no mouse messages (the window system gives them to the enabled
// parent), but the pointer over them is over them: they enter and leave like the rest,
// a disabled windowed one and a non-windowed one alike, and the deepest control inside
// a disabled panel is the one under the pointer.
TEST_F(InputTest, DisabledControlsUnderThePointerEnterAndLeaveToo)
{
    TForm* form = vcltest::ShownForm(100, 100, 300, 200);
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 10, 100, 50);
    panel->SetParent(form);
    auto* inner = new TSpot(form);
    inner->SetBounds(60, 10, 20, 20);
    inner->SetParent(panel);
    auto* spot = new TSpot(form);
    spot->SetBounds(150, 10, 20, 20);
    spot->SetParent(form);
    panel->SetEnabled(false);
    spot->SetEnabled(false);
    TLog log;
    Track(form, "F", log);
    Track(panel, "P", log);
    Track(inner, "I", log);
    Track(spot, "S", log);
    std::vector<std::string> moves, presses;
    form->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        moves.push_back(std::to_string(x) + "," + std::to_string(y));
    };
    panel->OnMouseMove = [&](TObject*, TShiftState, int, int) { moves.push_back("panel"); };
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { presses.push_back("form"); };
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { presses.push_back("panel"); };

    const auto at = [&](int x, int y) {
        Input().MoveTo(100 + x, 100 + y);
        RunFor(10);
    };
    at(5, 5);
    at(20, 20);   // over the disabled panel
    at(75, 25);   // over the label-like child inside it
    at(160, 15);  // over the disabled spot
    at(250, 150); // the form again
    EXPECT_EQ(log, (TLog{"F+", "F-", "P+", "P-", "I+", "I-", "S+", "S-", "F+"}));
    // The moves themselves all went to the form, as before.
    EXPECT_EQ(moves, (std::vector<std::string>{"5,5", "20,20", "75,25", "160,15", "250,150"}));
    Input().Click(120, 120);
    RunFor(10);
    EXPECT_EQ(presses, std::vector<std::string>{"form"});

    // Leaving the window from over a disabled control ends its stay.
    log.clear();
    at(160, 15);
    Input().MoveTo(700, 700);
    RunFor(10);
    EXPECT_EQ(log, (TLog{"P-", "S+", "S-"}));
    EXPECT_EQ(MouseControl(), nullptr);
    form->Free();
}

TEST_F(InputTest, WhileCapturedOnlyTheCapturingControlEntersAndLeaves)
{
    TForm* form = vcltest::ShownForm();
    auto* panel = new TPanel(form);
    panel->SetBounds(10, 10, 100, 50);
    panel->SetParent(form);
    auto* a = new TSpot(form);
    a->SetBounds(0, 0, 20, 20);
    a->SetParent(panel);
    auto* b = new TSpot(form);
    b->SetBounds(30, 0, 20, 20);
    b->SetParent(panel);
    auto* other = new TPanel(form);
    other->SetBounds(150, 10, 50, 50);
    other->SetParent(form);
    TLog log;
    Track(a, "A", log);
    Track(b, "B", log);
    Track(other, "O", log);

    Send(panel, WM_MOUSEMOVE, 5, 5);
    Send(panel, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    ASSERT_EQ(GetCaptureControl(), a);
    Send(panel, WM_MOUSEMOVE, 35, 5, MK_LBUTTON); // over B, but A holds the capture
    Send(other, WM_MOUSEMOVE, 5, 5, MK_LBUTTON);  // another window: no enter either
    Send(panel, WM_MOUSEMOVE, 5, 5, MK_LBUTTON);  // back inside A
    Send(panel, WM_MOUSEMOVE, 35, 5, MK_LBUTTON);
    EXPECT_EQ(log, (TLog{"A+", "A-", "A+", "A-"}));
    Send(panel, WM_LBUTTONUP, 35, 5);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Send(panel, WM_MOUSEMOVE, 36, 5); // free again: B gets its enter
    EXPECT_EQ(log, (TLog{"A+", "A-", "A+", "A-", "B+"}));
    form->Free();
}

class KeysTest : public vcltest::TVclTest {
protected:
    void SetUp() override
    {
        TVclTest::SetUp();
        Form = vcltest::ShownForm();
        Edit = new TEditLike(Form);
        Edit->SetBounds(10, 10, 100, 20);
        Edit->SetParent(Form);
        Button = new TAccelButton(Form);
        Button->SetBounds(10, 40, 100, 20);
        Button->SetCaption(u"&Save");
        Button->SetParent(Form);
        Edit2 = new TEditLike(Form);
        Edit2->SetBounds(10, 70, 100, 20);
        Edit2->SetParent(Form);
        Edit->SetFocus();
    }
    void TearDown() override
    {
        Form->Free();
        TVclTest::TearDown();
    }
    void Post(TWinControl* c, UINT msg, WPARAM w, LPARAM l = 0)
    {
        PostMessage(c->Handle(), msg, w, l);
        Application->ProcessMessages();
    }
    TForm* Form = nullptr;
    TEditLike* Edit = nullptr;
    TAccelButton* Button = nullptr;
    TEditLike* Edit2 = nullptr;
};

TEST_F(KeysTest, DialogKeyIsConsumedByTheControlThatAnswers)
{
    ASSERT_TRUE(Edit->Focused());
    Post(Edit, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(Button->Clicks, 1);
    EXPECT_TRUE(Edit->Downs.empty());
    // Nobody answers Esc: it reaches the edit.
    Post(Edit, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(Edit->Downs, std::vector<uint16_t>{VK_ESCAPE});
    // A control that wants every key keeps Enter for itself.
    Edit->DlgCode = DLGC_WANTALLKEYS;
    Post(Edit, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(Button->Clicks, 1);
    EXPECT_EQ(Edit->Downs, (std::vector<uint16_t>{VK_ESCAPE, VK_RETURN}));
    // Ordinary keys go to the control.
    Post(Edit, WM_KEYDOWN, 'A');
    EXPECT_EQ(Edit->Downs.back(), 'A');
}

TEST_F(KeysTest, TabMovesTheFocusWithEnterExitAndFocusChanged)
{
    TLog log;
    Edit->OnEnter = [&](TObject*) { log.push_back("edit enter"); };
    Edit->OnExit = [&](TObject*) { log.push_back("edit exit"); };
    Button->OnEnter = [&](TObject*) { log.push_back("button enter"); };
    Button->OnExit = [&](TObject*) { log.push_back("button exit"); };
    class TWatcher : public TWinControl {
    public:
        using TWinControl::TWinControl;
        std::vector<LPARAM> Changes;
        void Dispatch(TMessage& m) override
        {
            if (m.Msg == CM_FOCUSCHANGED) Changes.push_back(m.LParam);
            TWinControl::Dispatch(m);
        }
    };
    auto* watcher = new TWatcher(Form);
    watcher->SetParent(Form);

    Post(Edit, WM_KEYDOWN, VK_TAB);
    EXPECT_TRUE(Button->Focused());
    EXPECT_EQ(Form->ActiveControl(), Button);
    EXPECT_EQ(log, (TLog{"edit exit", "button enter"}));
    EXPECT_EQ(watcher->Changes, std::vector<LPARAM>{reinterpret_cast<LPARAM>(Button)});
    EXPECT_TRUE(Edit->Downs.empty());

    // Shift+Tab goes back; the key state comes from the keys as the window system saw them.
    Input().KeyDown(VK_SHIFT).Key(VK_TAB).KeyUp(VK_SHIFT);
    Application->ProcessMessages();
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(log, (TLog{"edit exit", "button enter", "button exit", "edit enter"}));
    Post(Edit, WM_KEYDOWN, VK_TAB);
    Post(Button, WM_KEYDOWN, VK_TAB);
    EXPECT_TRUE(Edit2->Focused());
    Post(Edit2, WM_KEYDOWN, VK_UP); // arrows move within the parent, without tab stops
    EXPECT_TRUE(Button->Focused());
    Edit->SetFocus();

    // A control that wants Tab gets it as a key.
    Edit->DlgCode = DLGC_WANTTAB;
    Post(Edit, WM_KEYDOWN, VK_TAB);
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->Downs.back(), VK_TAB);
}

TEST_F(KeysTest, AcceleratorsAnswerDialogChar)
{
    Post(Edit, WM_CHAR, 's');
    EXPECT_EQ(Button->Clicks, 1);
    EXPECT_EQ(Edit->Typed, u"");
    Post(Edit, WM_CHAR, 'x');
    EXPECT_EQ(Edit->Typed, u"x");
    // A control that wants characters keeps them ...
    Edit->DlgCode = DLGC_WANTCHARS;
    Post(Edit, WM_CHAR, 'S');
    EXPECT_EQ(Button->Clicks, 1);
    EXPECT_EQ(Edit->Typed, u"xS");
    // ... but Alt+letter always reaches the accelerators.
    Post(Edit, WM_SYSCHAR, 'S', 0x20000000);
    EXPECT_EQ(Button->Clicks, 2);

    struct TCase {
        const char16_t* Caption;
        char16_t Key;
        bool Accel;
    };
    const TCase cases[] = {
        {u"&Save", u's', true}, {u"&Save", u'S', true},  {u"Sa&ve", u'v', true},  {u"&&Save", u's', false},
        {u"Save", u's', false}, {u"A&&B&c", u'C', true}, {u"&Save", u'a', false}, {u"End&", u'&', false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsAccel(c.Key, c.Caption), c.Accel) << rtl::StringToUtf8(c.Caption) << " " << char(c.Key);
}

TEST_F(KeysTest, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst)
{
    std::vector<uint16_t> formKeys;
    Form->KeyPreview = true;
    Form->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) {
        formKeys.push_back(k);
        if (k == 'X') k = 0;
    };
    Post(Edit, WM_KEYDOWN, 'A');
    Post(Edit, WM_KEYDOWN, 'X');
    EXPECT_EQ(formKeys, (std::vector<uint16_t>{'A', 'X'}));
    EXPECT_EQ(Edit->Downs, std::vector<uint16_t>{'A'});
}

TEST_F(KeysTest, AFormIsClickedAndTypedIntoByScriptedInput)
{
    // The form lies at (100, 100) on the screen.
    TLog log;
    Track(Button, "B", log);
    Input().MoveTo(115, 145).Click(115, 145);
    Application->ProcessMessages();
    EXPECT_EQ(Button->Clicks, 1);
    EXPECT_EQ(log, TLog{"B+"});
    EXPECT_EQ(GetCaptureControl(), nullptr);

    Input().Click(115, 175).Type(u"hi");
    Application->ProcessMessages();
    EXPECT_TRUE(Edit2->Focused());
    EXPECT_EQ(Edit2->Typed, u"hi");
    EXPECT_EQ(log, (TLog{"B+", "B-"}));

    // Without DLGC_WANTCHARS an accelerator's letter clicks; with it, it is typed.
    Input().Type(u"s");
    Application->ProcessMessages();
    EXPECT_EQ(Button->Clicks, 2);
    Edit2->DlgCode = DLGC_WANTCHARS;
    Input().Type(u"s").Key(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(Edit2->Typed, u"his");
    EXPECT_EQ(Button->Clicks, 3); // Enter is the button's dialog key

    Input().MoveTo(115, 145).MoveTo(600, 600);
    Application->ProcessMessages();
    EXPECT_EQ(log, (TLog{"B+", "B-", "B+", "B-"}));
}
