// The self-drawn edit: text, selection and cursor under keys, mouse and the input
// method; the clipboard and the context menu; window-text messages; layout, scrolling,
// hit-testing and painting; the items inside the edit and the search edit.
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinSearchEdit.h"
#include "core/uKelSkinResManager.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinImm.h"
#include "platform/win/WinSystem.h"
#include "tests/controls/EditKeySteps.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;
using testkit::K;
using testkit::T;

namespace {

// Each test shows a white form with one focused edit in a fixed font, drives it with synthetic
// keys, mouse or input-method events, and checks text, cursor and selection.
class SkinEditTest : public testkit::TControlsTest {
protected:
    SkinEditTest() : TControlsTest(vcl::TEdition::ZumList) {}

    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBounds(50, 50, 400, 200);
        f->SetColor(0x00FFFFFF);
        return f;
    }
    template <class E = TKelSkinEdit>
    E* NewEdit(TForm* f, int X = 20, int Y = 20, int W = 120, int H = 26)
    {
        // The form is both owner and parent, so deleting the form frees the edit.
        auto* e = new E(f);
        e->SetParent(f);
        e->SetBounds(X, Y, W, H);
        // A fixed test font and a pixel height, so character widths and click positions are the
        // same on every run.
        e->Font()->SetName(rtl::String(text::TestFontName));
        e->Font()->SetHeight(-14);
        return e;
    }
    // A shown form holding one focused edit, with OnChange counted.
    TKelSkinEdit* FocusedEdit(int W = 120)
    {
        // Form is replaced on each call; loops delete the previous Form before asking for a new
        // edit.
        Form = NewForm();
        auto* e = NewEdit(Form, 20, 20, W);
        e->OnChange = [this](TObject*) { ++Changes; };
        Form->Show();
        RunFor(50);
        // The edit must hold the focus for queued keys to reach it; Changes is reset afterwards so
        // setup text does not count.
        e->SetFocus();
        RunFor(50);
        Changes = 0;
        return e;
    }
    // Screen point of an edit's client point.
    rtl::TPoint At(TControl* c, int X, int Y) { return c->ClientToScreen(rtl::Point(X, Y)); }

    TForm* Form = nullptr;
    int Changes = 0;
};

// One keyboard row: start text and cursor, input steps, then the expected text, cursor, selection
// start and length, and an optional length limit.
struct TKeyCase {
    const char* Name;
    std::u16string Start;
    int Cursor;
    std::vector<testkit::TEditStep> Steps;
    std::u16string Text;
    int CursorPos;
    int SelStart;
    int SelLength;
    // 0 means no limit; SetMaxLength(0) leaves the text as it is and negative values read back as
    // 0.
    int MaxLength = 0;
};

} // namespace

TEST_F(SkinEditTest, KeyboardTable)
{
    // The character is outside the basic plane, so it takes two code units and positions count it
    // as 2: in "a" + pair + "b" it lies between 1 and 3.
    const std::u16string pair = u"\U0001F600"; // one character, two code units
    // CursorPos is the moving end and SelStart the lower end of the selection: shift-left twice
    // from 5 gives cursor 3 with selection 3 and length 2. Ctrl-left from 13 in "one two three"
    // stops at 8, the start of "three". With limit 5, typing "xyz" at 1 in "abcd" inserts only
    // "x". A selected character at the limit can still be replaced by typing.
    const std::vector<TKeyCase> cases = {
        {"typing", u"", 0, {T(u"hello")}, u"hello", 5, 5, 0},
        {"shift-left twice", u"", 0, {T(u"hello"), K(VK_LEFT, true), K(VK_LEFT, true)}, u"hello", 3, 3, 2},
        {"shift-right three from 1", u"abcdef", 1, {K(VK_RIGHT, true), K(VK_RIGHT, true), K(VK_RIGHT, true)},
         u"abcdef", 4, 1, 3},
        {"right collapses", u"abcdef", 1,
         {K(VK_RIGHT, true), K(VK_RIGHT, true), K(VK_RIGHT, true), K(VK_RIGHT)}, u"abcdef", 5, 5, 0},
        {"home and end", u"abc", 1, {K(VK_END), T(u"x"), K(VK_HOME), T(u"y")}, u"yabcx", 1, 1, 0},
        {"shift-home selects to start", u"abcd", 3, {K(VK_HOME, true)}, u"abcd", 0, 0, 3},
        {"backspace", u"abc", 3, {K(VK_BACK)}, u"ab", 2, 2, 0},
        {"backspace at 0", u"abc", 0, {K(VK_BACK)}, u"abc", 0, 0, 0},
        {"delete", u"abc", 1, {K(VK_DELETE)}, u"ac", 1, 1, 0},
        {"delete at end", u"abc", 3, {K(VK_DELETE)}, u"abc", 3, 3, 0},
        {"typing replaces selection", u"abcd", 4, {K(VK_LEFT, true), K(VK_LEFT, true), T(u"X")}, u"abX", 3, 3, 0},
        {"backspace deletes selection", u"abcd", 4, {K(VK_LEFT, true), K(VK_LEFT, true), K(VK_BACK)}, u"ab", 2, 2, 0},
        {"ctrl-left stops after a space", u"one two three", 13, {K(VK_LEFT, false, true)}, u"one two three", 8, 8, 0},
        {"ctrl-right stops after a space", u"one two three", 0, {K(VK_RIGHT, false, true)}, u"one two three", 4, 4, 0},
        {"ctrl-left without spaces runs to 0", u"abcdef", 6, {K(VK_LEFT, false, true)}, u"abcdef", 0, 0, 0},
        {"pair: left steps over it", u"a" + pair + u"b", 3, {K(VK_LEFT)}, u"a" + pair + u"b", 1, 1, 0},
        {"pair: right steps over it", u"a" + pair + u"b", 1, {K(VK_RIGHT)}, u"a" + pair + u"b", 3, 3, 0},
        {"pair: backspace deletes both", u"a" + pair, 3, {K(VK_BACK)}, u"a", 1, 1, 0},
        {"pair: delete deletes both", u"a" + pair + u"b", 1, {K(VK_DELETE)}, u"ab", 1, 1, 0},
        {"pair typed", u"", 0, {T(pair), T(u"z")}, pair + u"z", 3, 3, 0},
        {"full edit drops keys", u"abcde", 5, {T(u"x")}, u"abcde", 5, 5, 0, 5},
        {"full edit: typing replaces selection", u"abcde", 5, {K(VK_LEFT, true), T(u"x")}, u"abcdx", 5, 5, 0, 5},
        {"max length keeps the tail", u"abcd", 1, {T(u"xyz")}, u"axbcd", 2, 2, 0, 5},
        {"lone leading surrogate at the end", std::u16string(u"ab") + char16_t(0xD800), 3,
         {K(VK_LEFT), K(VK_RIGHT), K(VK_END)}, std::u16string(u"ab") + char16_t(0xD800), 3, 3, 0},
    };
    // Each row gets a fresh form and edit, deleted at the end, so no state carries from one row to
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* e = FocusedEdit();
        // The limit is set before the start text, so rows that have a limit start at or under it.
        e->SetMaxLength(c.MaxLength);
        e->SetText(c.Start);
        e->SetCursorPos(c.Cursor);
        // The steps are queued as synthetic input and played while RunFor runs.
        testkit::QueueSteps(Input(), c.Steps);
        RunFor(100);
        // Compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(rtl::StringToUtf8(e->Text()), rtl::StringToUtf8(c.Text));
        EXPECT_EQ(e->CursorPos(), c.CursorPos);
        EXPECT_EQ(e->SelStart(), c.SelStart);
        EXPECT_EQ(e->SelLength(), c.SelLength);
        delete Form;
    }
}

TEST_F(SkinEditTest, TypingCutAndPaste)
{
    auto* e = FocusedEdit();
    Input().Type(u"hello");
    RunFor(50);
    EXPECT_EQ(e->Text(), u"hello");
    EXPECT_EQ(e->CursorPos(), 5);
    // One OnChange per typed key: five for "hello".
    EXPECT_EQ(Changes, 5);
    Input().KeyDown(VK_SHIFT).Key(VK_LEFT).Key(VK_LEFT).KeyUp(VK_SHIFT);
    RunFor(50);
    EXPECT_EQ(e->SelStart(), 3);
    EXPECT_EQ(e->SelLength(), 2);
    // Ctrl+X cuts the selection 3..5, putting "lo" on the clipboard.
    Input().KeyDown(VK_CONTROL).Key('X').KeyUp(VK_CONTROL);
    RunFor(50);
    EXPECT_EQ(e->Text(), u"hel");
    EXPECT_EQ(vcl::Clipboard()->AsText(), u"lo");
    // The paste goes in at cursor 3, and the cursor ends after the two inserted characters at 5.
    Input().KeyDown(VK_CONTROL).Key('V').KeyUp(VK_CONTROL);
    RunFor(50);
    EXPECT_EQ(e->Text(), u"hello");
    EXPECT_EQ(e->CursorPos(), 5);
    // Copy leaves the text; a read-only edit copies but neither cuts nor pastes.
    e->SetSelStart(0);
    e->SetSelLength(2);
    e->CopyToClipboard();
    EXPECT_EQ(vcl::Clipboard()->AsText(), u"he");
    // A read-only edit leaves the text unchanged for both cut and paste.
    e->SetReadOnly(true);
    e->CutToClipboard();
    e->PasteFromClipboard();
    EXPECT_EQ(e->Text(), u"hello");
}

TEST_F(SkinEditTest, SelectionEndsStayInsideTheText)
{
    auto* e = FocusedEdit();
    e->SetText(u"abcde");
    // A double click selects all (SelectAll, then the cursor to the end with the button
    // down) and hides the caret.
    const rtl::TPoint p = At(e, 20, 12);
    // Two clicks 50 ms apart at the same point make a double click.
    Input().Click(p.X, p.Y).Wait(50).Click(p.X, p.Y);
    RunFor(60);
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), 5);
    EXPECT_EQ(e->CursorPos(), 5);
    // After the double click the caret is hidden until the next key.
    EXPECT_FALSE(e->CursorShowing());
    Input().Key(VK_LEFT);
    RunFor(20);
    EXPECT_TRUE(e->CursorShowing());
    // A negative or too long SelLength stays inside the text.
    e->SetSelStart(1);
    // A negative length selects backwards from SelStart and is clipped at 0: start 1 and length -7
    // become start 0 and length 1.
    e->SetSelLength(-7);
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), 1);
    // A too-long length is clipped at the text's end, so start plus length is 5.
    e->SetSelLength(99);
    EXPECT_EQ(e->SelStart() + e->SelLength(), 5);
    // The selection covers all five characters, so the whole text becomes "Z".
    e->SetSelText(u"Z");
    EXPECT_EQ(e->Text(), u"Z");
}

TEST_F(SkinEditTest, InsertionGoesToTheCursorAndTheCursorFollows)
{
    auto* e = FocusedEdit();
    e->SetText(u"hello");
    e->SetCursorPos(2);
    // The selection moves to 4, but the insertion still goes in at cursor 2, and the cursor
    // advances by the two inserted units to 4.
    e->SetSelStart(4); // moved away from the cursor by code
    e->SetSelText(u"XY");
    EXPECT_EQ(e->Text(), u"heXYllo");
    EXPECT_EQ(e->CursorPos(), 4);
}

TEST_F(SkinEditTest, TextAndMaxLength)
{
    auto* e = FocusedEdit();
    e->SetText(u"abcdef");
    // SetText fires OnChange only when the text differs, and puts the cursor at 0.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(e->CursorPos(), 0);
    e->SetText(u"abcdef");
    EXPECT_EQ(Changes, 1);
    e->SetCursorPos(6);
    // Lowering the limit below the length cuts the text to "abc" and moves the cursor from 6 to 0.
    e->SetMaxLength(3);
    EXPECT_EQ(e->Text(), u"abc");
    EXPECT_EQ(e->CursorPos(), 0);
    e->SetMaxLength(0);
    EXPECT_EQ(e->Text(), u"abc");
    e->SetMaxLength(-4);
    EXPECT_EQ(e->MaxLength(), 0);
    // Pasting past the limit at the end keeps what fits.
    e->SetText(u"abcd");
    e->SetMaxLength(5);
    e->SetCursorPos(4);
    // With one unit of room at the end, only "x" of "xyz" is kept and the cursor lands at 5.
    vcl::Clipboard()->SetAsText(u"xyz");
    e->PasteFromClipboard();
    EXPECT_EQ(e->Text(), u"abcdx");
    EXPECT_EQ(e->CursorPos(), 5);
}

TEST_F(SkinEditTest, InputMethodResult)
{
    auto* e = FocusedEdit();
    e->SetText(u"ab");
    e->SetCursorPos(1);
    // The result goes in at cursor 1, and the cursor moves past its two units to 3.
    ImeComposeResult(u"中文");
    RunFor(20);
    EXPECT_EQ(e->Text(), u"a中文b");
    EXPECT_EQ(e->CursorPos(), 3);
    // The composition window follows the caret, in the edit's font.
    HIMC imc = ImmGetContext(e->Handle());
    ASSERT_NE(imc, nullptr);
    COMPOSITIONFORM cf;
    ASSERT_TRUE(ImmGetCompositionWindow(imc, &cf));
    // The composition rectangle spans the edit's full size.
    EXPECT_EQ(cf.dwStyle, CFS_RECT);
    EXPECT_EQ(cf.rcArea.Right, e->Width());
    EXPECT_EQ(cf.rcArea.Bottom, e->Height());
    ImmReleaseContext(e->Handle(), imc);

    // While DisableIME is set, a composed result is dropped; after it is cleared the same result
    // is inserted.
    e->SetDisableIME(true);
    ImeComposeResult(u"字");
    RunFor(20);
    EXPECT_EQ(e->Text(), u"a中文b");
    e->SetDisableIME(false);
    ImeComposeResult(u"字");
    RunFor(20);
    EXPECT_EQ(e->Text(), u"a中文字b");

    // What the display's input method commits arrives the same way, in one change.
    display::TInputEvent committed;
    committed.Kind = display::TInputKind::Composition;
    committed.Text = u"输入";
    Changes = 0;
    Desktop().QueueInput(committed);
    RunFor(20);
    EXPECT_EQ(e->Text(), u"a中文字输入b");
    // The two-character commit gives one OnChange, not one per character.
    EXPECT_EQ(Changes, 1);
}

TEST_F(SkinEditTest, DisableIMELetsNothingComposedInWhileTypedKeysStillCount)
{
    // The display's input method still commits for the edit whose context is removed;
    // none of it is inserted, in any edition (the search program's window takes bytes).
    display::TInputEvent committed;
    committed.Kind = display::TInputKind::Composition;
    committed.Text = u"输入";
    for (TEdition edition : {TEdition::ZumList, TEdition::KelSkinDemo, TEdition::KelSearchDemo}) {
        SCOPED_TRACE(int(edition));
        RestartAs(edition);
        auto* e = FocusedEdit();
        e->SetDisableIME(true);
        Desktop().QueueInput(committed);
        RunFor(20);
        // Nothing composed goes in and no OnChange fires, yet typed keys still insert.
        EXPECT_EQ(e->Text(), u"");
        EXPECT_EQ(Changes, 0);
        Input().Type(u"ab");
        RunFor(20);
        EXPECT_EQ(e->Text(), u"ab");

        e->SetDisableIME(false);
        Desktop().QueueInput(committed);
        RunFor(20);
        // Checked through UnicodeText, since in the search edition Text counts code-page bytes.
        EXPECT_EQ(e->UnicodeText(), u"ab输入");
    }
}

TEST_F(SkinEditTest, KelSkinDemoDropsAnyErrorOfTheInputMethodHandlers)
{
    struct TCase {
        const char* Name;
        TEdition Edition;
        std::function<void()> Raise;
        bool ReachesTheLoop;
    };
    // In KelSkinDemo, anything thrown from OnChange during a commit is dropped whatever its type.
    // In ZumList a standard exception reaches Application->OnException once.
    const TCase cases[] = {
        {"toolkit error", TEdition::KelSkinDemo, [] { throw EInvalidOperation(u"refused"); }, false},
        {"standard error", TEdition::KelSkinDemo, [] { throw std::runtime_error("refused"); }, false},
        {"other error", TEdition::KelSkinDemo, [] { throw 42; }, false},
        {"standard error, no guard", TEdition::ZumList, [] { throw std::runtime_error("refused"); }, true},
    };
    display::TInputEvent committed;
    committed.Kind = display::TInputKind::Composition;
    committed.Text = u"字";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        RestartAs(c.Edition);
        auto* e = FocusedEdit();
        int reached = 0;
        Application->OnException = [&](TObject*, const std::exception&) { ++reached; };
        e->OnChange = [&](TObject*) { c.Raise(); };
        Desktop().QueueInput(committed);
        EXPECT_NO_THROW(RunFor(20));
        EXPECT_EQ(reached, c.ReachesTheLoop ? 1 : 0);
        // The text is inserted before OnChange runs, so it stays when the handler raises.
        EXPECT_EQ(e->Text(), u"字"); // inserted before the handler raised
        // Reset so that the next case starts without this counter attached.
        Application->OnException = nullptr;
    }
}

TEST_F(SkinEditTest, EmptyCompositionInsertsNothing)
{
    auto* e = FocusedEdit();
    e->SetText(u"ab");
    Changes = 0;
    // No composition is running: the result string reads as empty or fails.
    SendMessage(e->Handle(), WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    EXPECT_EQ(e->Text(), u"ab");
    EXPECT_EQ(Changes, 0);
}

TEST_F(SkinEditTest, WindowTextMessages)
{
    auto* e = FocusedEdit();
    const HWND h = e->Handle();
    SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"hello"));
    EXPECT_EQ(e->Text(), u"hello");
    EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 5);
    char16_t buf[4] = {u'?', u'?', u'?', u'?'};
    // With a buffer of 4, three characters are copied plus the terminator, and the count returned
    // is 3.
    EXPECT_EQ(SendMessage(h, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buf)), 3);
    EXPECT_EQ(std::u16string(buf), u"hel");
    // A zero size and a null buffer both return 0.
    EXPECT_EQ(SendMessage(h, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buf)), 0);
    EXPECT_EQ(SendMessage(h, WM_GETTEXT, 10, 0), 0);
    // WM_SETTEXT with a null pointer returns 0 and clears the text.
    EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, 0), 0);
    EXPECT_EQ(e->Text(), u"");
    e->SetText(u"abc");
    // With BlockWinMsg set, the text length reads 0 and WM_SETTEXT is ignored.
    e->SetBlockWinMsg(true);
    EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
    SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"zz"));
    EXPECT_EQ(e->Text(), u"abc");
    EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), 0x81);
}

TEST_F(SkinEditTest, TheStringInterfaceCountsInTheUnitsOfThePositions)
{
    // Text, SelText, the window text and the positions share one unit in every edition:
    // UTF-16 code units, or in the search program's the code page's bytes.
    struct TCase {
        TEdition Edition;
        int Length;    // of "搜索x"
        int FirstChar; // units of "搜"
    };
    // In the search edition each Chinese character takes two bytes and "x" one: 2 + 2 + 1 = 5,
    // with the first character 2 units.
    const TCase cases[] = {
        {TEdition::ZumList, 3, 1},
        {TEdition::KelSkinDemo, 3, 1},
        {TEdition::KelSearchDemo, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Edition));
        RestartAs(c.Edition);
        auto* e = FocusedEdit();
        const HWND h = e->Handle();
        e->SetUnicodeText(u"搜索x");
        EXPECT_EQ(int(e->Text().size()), c.Length);
        EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), c.Length);
        std::u16string buf(16, u'?');
        // WM_GETTEXT returns the same unit count as Text and WM_GETTEXTLENGTH.
        EXPECT_EQ(SendMessage(h, WM_GETTEXT, 16, reinterpret_cast<LPARAM>(buf.data())), c.Length);
        EXPECT_EQ(std::u16string(buf.c_str()), e->Text());

        // Each selection, made by keys, is the text's run at SelStart.
        for (int from = 0; from < 3; ++from) {
            for (int n = 1; from + n <= 3; ++n) {
                Input().Key(VK_HOME);
                for (int i = 0; i < from; ++i) Input().Key(VK_RIGHT);
                Input().KeyDown(VK_SHIFT);
                for (int i = 0; i < n; ++i) Input().Key(VK_RIGHT);
                Input().KeyUp(VK_SHIFT);
                RunFor(20);
                SCOPED_TRACE(std::to_string(from) + "+" + std::to_string(n));
                ASSERT_GT(e->SelLength(), 0);
                EXPECT_EQ(e->Text().substr(e->SelStart(), e->SelLength()), e->SelText());
                char16_t sel[16] = {};
                EXPECT_EQ(e->GetSelTextBuf(sel, 16), e->SelLength());
                EXPECT_EQ(std::u16string(sel), e->SelText());
            }
        }
        // The first character: its units, its text on the clipboard, the cursor after it.
        Input().Key(VK_HOME).KeyDown(VK_SHIFT).Key(VK_RIGHT).KeyUp(VK_SHIFT);
        RunFor(20);
        EXPECT_EQ(e->SelLength(), c.FirstChar);
        EXPECT_EQ(e->CursorPos(), c.FirstChar);
        e->CopyToClipboard();
        // The clipboard gets the character itself in every edition.
        EXPECT_EQ(vcl::Clipboard()->AsText(), u"搜");
        // The length limit counts the same units.
        e->SetMaxLength(c.FirstChar);
        EXPECT_EQ(e->UnicodeText(), u"搜");
        EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), c.FirstChar);
        e->SetMaxLength(0);
        // Text given back is taken as it was given.
        const rtl::String text = e->Text();
        // Text read back and set again gives the same characters.
        e->SetText(u"");
        e->SetText(text);
        EXPECT_EQ(e->UnicodeText(), u"搜");
    }
}

TEST_F(SkinEditTest, ContextMenuByLocale)
{
    const std::vector<std::u16string> english = {u"Cut", u"Copy", u"Paste", u"Delete", u"-", u"Select All"};
    const std::vector<std::u16string> chinese = {u"剪切", u"复制", u"粘贴", u"删除", u"-", u"全选"};
    struct TCase {
        LCID Lcid;          // fixed, or 0: from the process's locale
        const char* Lang;   // then LANG
        std::vector<std::u16string> Captions;
    };
    // Only 2052 and zh_CN.UTF-8 give Chinese captions here; the other rows give English.
    const std::vector<TCase> cases = {
        {1033, nullptr, english},
        {2052, nullptr, chinese},
        {1028, nullptr, english},
        {0, "zh_CN.UTF-8", chinese},
        {0, "zh_TW.UTF-8", english},
        {0, "C", english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lang ? c.Lang : std::to_string(c.Lcid));
        std::optional<testkit::TProcessLocale> locale;
        // The locale object lives for one iteration only.
        if (c.Lang) locale.emplace(c.Lang);
        else SetSystemDefaultLCID(c.Lcid);
        auto* e = FocusedEdit();
        e->SetText(u"hello");
        vcl::Clipboard()->Clear();
        TPopupMenu* menu = e->GetPopupMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->Items()->Count(), 6);
        std::vector<bool> enabled;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(menu->Items()->Items(i)->Caption(), c.Captions[i]);
            enabled.push_back(menu->Items()->Items(i)->Enabled());
        }
        // Nothing selected, clipboard empty: Cut and Select All only.
        EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false, false, true}));
        delete Form;
    }
    // Reset to the first row's value, so the rest of the test sees English captions.
    SetSystemDefaultLCID(1033);
    auto* e = FocusedEdit();
    e->SetText(u"hello");
    e->SetSelStart(1);
    e->SetSelLength(2);
    e->SetReadOnly(true);
    vcl::Clipboard()->SetAsText(u"x");
    TPopupMenu* menu = e->GetPopupMenu();
    std::vector<bool> enabled;
    for (int i = 0; i < 6; ++i) enabled.push_back(menu->Items()->Items(i)->Enabled());
    // Read-only, with a selection and clipboard text: only Copy and Select All are enabled.
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, false, false, true}));
    // Select All through the menu.
    e->SetReadOnly(false);
    // The menu is fetched again after the read-only change, before its items are clicked.
    menu = e->GetPopupMenu();
    menu->Items()->Items(5)->Click();
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), 5);
    // Cut removes the whole selection made by Select All and puts "hello" on the clipboard.
    menu->Items()->Items(0)->Click(); // Cut
    EXPECT_EQ(e->Text(), u"");
    EXPECT_EQ(vcl::Clipboard()->AsText(), u"hello");
}

TEST_F(SkinEditTest, RightClickOpensTheSharedMenu)
{
    auto* e = FocusedEdit();
    e->SetText(u"hello");
    bool opened = false;
    // The menu is shared by edits, so the hook is cleared at the end.
    KelEditPopupMenu()->OnPopup = [&](TObject*) { opened = true; };
    const rtl::TPoint p = At(e, 30, 10);
    // Escape closes the menu so the run can continue.
    Input().MoveTo(p.X, p.Y).Press(display::TMouseButton::Right).Release(display::TMouseButton::Right).Wait(50).Key(
        VK_ESCAPE);
    RunFor(100);
    EXPECT_TRUE(opened);
    KelEditPopupMenu()->OnPopup = nullptr;
}

TEST_F(SkinEditTest, DisablingGreysTheFontAndFiresOnChange)
{
    auto* e = FocusedEdit();
    const TColor before = e->Font()->Color();
    e->SetEnabled(false);
    // Disabling greys the font to 0xCCCCCC and fires OnChange; enabling brings back the earlier
    // colour.
    EXPECT_EQ(e->Font()->Color(), TColor(0xCCCCCC));
    EXPECT_GE(Changes, 1);
    e->SetEnabled(true);
    EXPECT_EQ(e->Font()->Color(), before);
}

TEST_F(SkinEditTest, ItemAndItemsClassesMakeTheEditsOwnKinds)
{
    auto* f = NewForm();
    auto* e = NewEdit<TKelSkinSearchEdit>(f);
    // A collection of the edit's class starts empty, belongs to the edit and makes
    // items of the edit's item class; the edit's own collection is untouched.
    std::unique_ptr<TKelEditItems> items = e->GetItemsClass()(e);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(items->Edit(), e);
    EXPECT_EQ(items->GetOwner(), e);
    EXPECT_NE(dynamic_cast<TKelEditItem*>(items->Add()), nullptr);
    // Both Add and the item-class factory put an item into this collection, so it counts 2.
    EXPECT_NE(dynamic_cast<TKelEditItem*>(e->GetItemClass()(items.get())), nullptr);
    EXPECT_EQ(items->Count(), 2);
    // The search edit already holds one item.
    EXPECT_EQ(e->EdItems()->Count(), 1); // the search icon
    // CreateNewItem appends to the edit's own collection.
    TKelEditItem* made = e->CreateNewItem();
    EXPECT_EQ(e->EdItems()->Count(), 2);
    EXPECT_EQ(e->EdItems()->Items(1), made);
    items.reset();
    delete f;
}

TEST_F(SkinEditTest, CheckBoxItemDeletedFromItems)
{
    auto* e = FocusedEdit();
    e->SetShowCheckBox(true);
    ASSERT_NE(e->CheckItem(), nullptr);
    // Deleting the check item from the collection clears CheckItem.
    e->EdItems()->Delete(e->CheckItem()->Index());
    EXPECT_EQ(e->CheckItem(), nullptr);
    e->SetChecked(true);
    e->SetShowCheckBox(false);
    // Showing the check box again makes a new item, whose image follows the Checked state set
    // while it was absent.
    e->SetShowCheckBox(true);
    ASSERT_NE(e->CheckItem(), nullptr);
    EXPECT_EQ(e->CheckItem()->Image(), u"KelSkinCheckedCheckbox_18");
    // Lets the edit repaint with the new item.
    RunFor(20);
}
