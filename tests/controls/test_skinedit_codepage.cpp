// The self-drawn edit of the search-list program, whose text is in the Chinese code
// page: characters arrive byte by byte and are paired, a double-byte character is one
// character to the cursor, deletion and measuring, the string interface (Text, SelText,
// window text) speaks the code page, and the clipboard and the input method convert.
#include "controls/uKelSkinEdit.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinImm.h"
#include "platform/win/WinNls.h"
#include "platform/win/WinSystem.h"
#include "tests/controls/EditKeySteps.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/CpuTime.h"
#include "tests/support/TestKit.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kelskin;
using namespace vcl;
using namespace win;
using testkit::K;
using testkit::T;

namespace {

std::string Hex(const std::string& s)
{
    std::string out;
    char buf[4];
    for (char b : s) {
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(b));
        out += buf;
    }
    return out;
}

// Code-page bytes as the edit's string interface gives them: one byte per unit.
rtl::String Units(const std::string& bytes)
{
    rtl::String units;
    for (char b : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(b));
    return units;
}

class CodePageEditTest : public testkit::TControlsTest {
protected:
    CodePageEditTest() : TControlsTest(vcl::TEdition::KelSearchDemo) {}

    // A shown form holding one focused edit in the test font (7 pixels a character),
    // with OnChange counted.
    TKelSkinEdit* FocusedEdit(int W = 200)
    {
        Form = CreateForm<TForm>(Application);
        Form->SetBounds(50, 50, 400, 200);
        auto* e = new TKelSkinEdit(Form);
        e->SetParent(Form);
        e->SetBounds(20, 20, W, 26);
        e->Font()->SetName(rtl::String(text::TestFontName));
        e->Font()->SetHeight(-14);
        e->OnChange = [this](TObject*) { ++Changes; };
        Form->Show();
        RunFor(50);
        e->SetFocus();
        RunFor(50);
        Changes = 0;
        return e;
    }
    // Bytes handed to the edit as the window system hands a code-page window its
    // characters: one WM_CHAR each.
    void SendBytes(TKelSkinEdit* e, const std::string& bytes)
    {
        for (char b : bytes) SendMessage(e->Handle(), WM_CHAR, static_cast<unsigned char>(b), 1);
    }
    rtl::TPoint At(TControl* c, int X, int Y) { return c->ClientToScreen(rtl::Point(X, Y)); }

    TForm* Form = nullptr;
    int Changes = 0;
};

} // namespace

TEST_F(CodePageEditTest, TheEditionTakesItsCharactersInTheCodePage)
{
    EXPECT_TRUE(EditionUsesCodePageText());
    EXPECT_EQ(GetACP(), 936u);
    auto* e = FocusedEdit();
    EXPECT_FALSE(IsWindowUnicode(e->Handle()));
    // The other editions keep UTF-16: a Unicode window and the Western code page.
    for (TEdition other : {TEdition::ZumList, TEdition::KelSkinDemo}) {
        RestartAs(other);
        EXPECT_FALSE(EditionUsesCodePageText());
        EXPECT_EQ(GetACP(), 1252u);
        auto* u = FocusedEdit();
        EXPECT_TRUE(IsWindowUnicode(u->Handle()));
        Input().Type(u"搜a");
        RunFor(50);
        EXPECT_EQ(u->Text(), u"搜a");
        EXPECT_EQ(u->CursorPos(), 2);
        EXPECT_EQ(Changes, 2);
    }
}

// Typed text and keys; positions count bytes, a double-byte character moves and goes
// as one. "搜" is CB D1 and "丂" 81 40: a trail byte may have the value of an ASCII
// character, and a byte of the lead range may be a trail byte.
TEST_F(CodePageEditTest, KeyboardTable)
{
    struct TCase {
        const char* Name;
        std::u16string Start;
        int Cursor;
        std::vector<testkit::TEditStep> Steps;
        std::string Bytes;
        int CursorPos;
        int SelStart;
        int SelLength;
        int MaxLength = 0;
    };
    const std::vector<TCase> cases = {
        {"typing", u"", 0, {T(u"搜索")}, "\xCB\xD1\xCB\xF7", 4, 4, 0},
        {"typing mixed", u"", 0, {T(u"K10手机")}, "K10\xCA\xD6\xBB\xFA", 7, 7, 0},
        {"backspace removes a whole character", u"搜索", 4, {K(VK_BACK)}, "\xCB\xD1", 2, 2, 0},
        {"backspace twice empties", u"搜索", 4, {K(VK_BACK), K(VK_BACK)}, "", 0, 0, 0},
        {"backspace after an ASCII byte that follows a pair", u"搜A", 3, {K(VK_BACK)}, "\xCB\xD1", 2, 2, 0},
        {"backspace after a pair whose trail is ASCII-valued", u"a丂", 3, {K(VK_BACK)}, "a", 1, 1, 0},
        {"delete removes a whole character", u"搜a", 0, {K(VK_DELETE)}, "a", 0, 0, 0},
        {"left steps over a pair", u"搜索", 4, {K(VK_LEFT)}, "\xCB\xD1\xCB\xF7", 2, 2, 0},
        {"left over ASCII after a pair", u"搜A", 3, {K(VK_LEFT), K(VK_LEFT)}, "\xCB\xD1" "A", 0, 0, 0},
        {"right steps over a pair", u"搜索", 0, {K(VK_RIGHT)}, "\xCB\xD1\xCB\xF7", 2, 2, 0},
        {"shift-left selects a pair", u"a搜", 3, {K(VK_LEFT, true)}, "a\xCB\xD1", 1, 1, 2},
        {"typing replaces a selected pair", u"a搜", 3, {K(VK_LEFT, true), T(u"索")}, "a\xCB\xF7", 3, 3, 0},
        {"insertion between characters", u"搜索", 2, {T(u"x")}, "\xCB\xD1x\xCB\xF7", 3, 3, 0},
        {"a pair never half fits", u"ab", 2, {T(u"搜")}, "ab", 2, 2, 0, 3},
        {"a pair fits", u"ab", 2, {T(u"搜")}, "ab\xCB\xD1", 4, 4, 0, 4},
        {"a character the code page lacks", u"", 0, {T(u"한")}, "?", 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* e = FocusedEdit();
        e->SetMaxLength(c.MaxLength);
        e->SetUnicodeText(c.Start);
        e->SetCursorPos(c.Cursor);
        testkit::QueueSteps(Input(), c.Steps);
        RunFor(100);
        EXPECT_EQ(Hex(e->AnsiText()), Hex(c.Bytes));
        EXPECT_EQ(e->CursorPos(), c.CursorPos);
        EXPECT_EQ(e->SelStart(), c.SelStart);
        EXPECT_EQ(e->SelLength(), c.SelLength);
        delete Form;
    }
}

TEST_F(CodePageEditTest, TypedCharactersChangeTheTextWhole)
{
    auto* e = FocusedEdit();
    std::vector<rtl::String> seen;
    e->OnChange = [&](TObject*) { seen.push_back(e->UnicodeText()); };
    Input().Type(u"搜索");
    RunFor(50);
    EXPECT_EQ(e->UnicodeText(), u"搜索");
    EXPECT_EQ(seen, (std::vector<rtl::String>{u"搜", u"搜索"}));
    // OnKeyPress sees the bytes, one each.
    std::vector<char16_t> keys;
    e->OnKeyPress = [&](TObject*, char16_t& Key) { keys.push_back(Key); };
    Input().Type(u"机");
    RunFor(50);
    EXPECT_EQ(keys, (std::vector<char16_t>{0xBB, 0xFA}));
    EXPECT_EQ(e->UnicodeText(), u"搜索机");
}

// Any order of bytes leaves whole characters: a lead byte waits for its trail byte
// and is dropped when something else comes.
TEST_F(CodePageEditTest, BytesInAnyOrder)
{
    struct TCase {
        const char* Name;
        std::string Sent;
        std::u16string Text;
    };
    const std::vector<TCase> cases = {
        {"a pair", "\xCB\xD1", u"搜"},
        {"a lone lead byte waits", "a\xCB", u"a"},
        {"a lead byte before ASCII that cannot trail", "\xCB a", u" a"},
        {"a lead byte before a byte that can trail", "\xCB" "A", u"\u8583"},
        {"a byte of the lead range trails a lead byte", "\xCB\xCB\xD1", u"\u6002"},
        {"a trail byte of the lead range starts a character", "\xD1\xCB\xD1", u"\u9609"},
        {"a byte that starts nothing", "\xFF" "b", u"?b"},
        {"the euro byte stands alone", "\x80", u"€"},
        {"a control character drops a waiting lead", "\xCB\x08x", u"x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* e = FocusedEdit();
        SendBytes(e, c.Sent);
        EXPECT_EQ(e->UnicodeText(), c.Text);
        EXPECT_EQ(e->CursorPos(), static_cast<int>(e->AnsiText().size()));
        delete Form;
    }
    // A character sent whole as UTF-16 is taken as it is; keys and clicks forget a
    // waiting lead byte.
    auto* e = FocusedEdit();
    SendMessage(e->Handle(), WM_CHAR, u'索', 1);
    EXPECT_EQ(e->UnicodeText(), u"索");
    SendBytes(e, "\xCB");
    Input().Key(VK_HOME);
    RunFor(20);
    SendBytes(e, "z");
    EXPECT_EQ(e->UnicodeText(), u"z索");
}

// GetCharWidth measures both bytes at a lead byte and nothing at a trail byte;
// GetTextWidthOf never ends a run inside a character, and lengthens a run only for
// its own last byte (from 3, one byte is "A" alone). The test font advances 7.
TEST_F(CodePageEditTest, Measuring)
{
    auto* e = FocusedEdit();
    e->SetUnicodeText(u"搜A丂");
    const rtl::String text = u"";
    struct TWidth {
        int Index;
        int Width;
    };
    for (const TWidth& c : std::vector<TWidth>{{0, 7}, {1, 7}, {2, 0}, {3, 7}, {4, 7}, {5, 0}}) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(e->GetCharWidth(c.Index, text), c.Width);
    }
    struct TRun {
        int Index;
        int Count;
        int Width;
    };
    for (const TRun& c : std::vector<TRun>{{1, 1, 7}, {1, 2, 7}, {1, 3, 14}, {1, 4, 21}, {3, 1, 7}, {3, 2, 14}, {1, 9, 21}}) {
        SCOPED_TRACE(std::to_string(c.Index) + "," + std::to_string(c.Count));
        EXPECT_EQ(e->GetTextWidthOf(c.Index, c.Count, text), c.Width);
    }
}

// A cursor move scrolls to the first character from which the run through the cursor
// fits, never to a trail byte; 100 KB of Chinese pasted, selected with Shift+Home and
// deleted take no time to speak of.
TEST_F(CodePageEditTest, ALongTextScrollsPastesAndDeletesWholeCharactersAtOnce)
{
    auto* e = FocusedEdit(150);
    e->Font()->SetName(u"Tahoma");
    const std::u16string pieces[] = {u"搜", u"索", u"a", u"W", u" ", u"丂", u"i"};
    std::mt19937 rng(936);
    std::u16string text;
    while (text.size() < 300) text += pieces[rng() % std::size(pieces)];
    e->SetUnicodeText(text);
    const std::string bytes = e->AnsiText();
    std::vector<bool> starts(bytes.size() + 1, false);
    for (size_t i = 0; i < bytes.size(); i += IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) ? 2 : 1) starts[i] = true;
    starts[bytes.size()] = true;
    const int room = e->Width() - 8;
    for (int step = 0; step < 300; ++step) {
        e->SetCursorPos(step % 2 ? int(rng() % (bytes.size() + 1)) : e->CursorPos() + int(rng() % 9) - 4);
        const int first = e->FirstDisplayChar(), cursor = e->CursorPos();
        ASSERT_TRUE(starts[size_t(first) - 1]) << "step " << step << ": drawing starts inside a character";
        ASSERT_LT(e->GetTextWidthOf(first, cursor - first + 1, u""), room) << "step " << step;
    }

    std::u16string paste;
    while (paste.size() < 50 * 1024) paste += u"搜索手机壳钢化膜保暖尖货双十一，";
    Clipboard()->SetAsText(paste);
    e->SetText(u"");
    double ms = testkit::ThreadCpuMs([&] {
        Input().KeyDown(VK_CONTROL).Key('V').KeyUp(VK_CONTROL);
        RunFor(20);
    });
    EXPECT_EQ(e->UnicodeText(), paste);
    EXPECT_EQ(e->CursorPos(), int(2 * paste.size()));
    EXPECT_LT(ms, 500) << "pasting 100 KB";
    const int first = e->FirstDisplayChar();
    EXPECT_LT(e->GetTextWidthOf(first, e->CursorPos() - first + 1, u""), room);
    EXPECT_GE(e->GetTextWidthOf(first - 2, e->CursorPos() - first + 3, u""), room);
    ms = testkit::ThreadCpuMs([&] {
        Input().KeyDown(VK_SHIFT).Key(VK_HOME).KeyUp(VK_SHIFT).Key(VK_BACK);
        RunFor(20);
    });
    EXPECT_EQ(e->Text(), u"");
    EXPECT_LT(ms, 500) << "Shift+Home and Backspace over 100 KB";
}

// A click anywhere never puts the cursor inside a character; a drag selects whole ones.
TEST_F(CodePageEditTest, ClicksLandBetweenCharacters)
{
    auto* e = FocusedEdit();
    e->SetUnicodeText(u"搜索a搜索");
    RunFor(20);
    std::vector<int> boundaries = {0, 2, 4, 5, 7, 9};
    for (int x = 0; x < 60; ++x) {
        SCOPED_TRACE(x);
        const rtl::TPoint p = At(e, x, 12);
        Input().Click(p.X, p.Y);
        RunFor(600); // past the double-click time: every click is a single one
        EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), e->CursorPos()), boundaries.end());
    }
    const rtl::TPoint from = At(e, 2, 12), to = At(e, 16, 12);
    Input().PressAt(from.X, from.Y).Wait(20).MoveTo(to.X, to.Y).Wait(20).ReleaseAt(to.X, to.Y);
    RunFor(300);
    EXPECT_EQ(e->SelText(), Units("\xCB\xD1\xCB\xF7"));
}

// The string interface is the code page, as positions are: Text, SelText, the window
// text and the length limit count bytes; the clipboard, which holds text, converts.
TEST_F(CodePageEditTest, TheStringInterfaceSpeaksTheCodePage)
{
    auto* e = FocusedEdit();
    const HWND h = e->Handle();
    e->SetText(Units("\xCB\xAB" "11\xB1\xA3\xC5\xAF")); // 双11保暖
    EXPECT_EQ(e->UnicodeText(), u"双11保暖");
    EXPECT_EQ(e->Text(), Units("\xCB\xAB" "11\xB1\xA3\xC5\xAF"));
    EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 8);
    char16_t buf[6] = {};
    EXPECT_EQ(SendMessage(h, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(buf)), 5);
    EXPECT_EQ(std::u16string(buf), Units("\xCB\xAB" "11\xB1"));
    SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Units("\xCB\xD1\xCB\xF7").c_str()));
    EXPECT_EQ(e->AnsiText(), "\xCB\xD1\xCB\xF7");
    EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 4);
    // A value that is no code-page string is made one: UTF-16 characters are converted
    // and a lead byte without its trail byte is the default character.
    e->SetText(u"搜a\xCB");
    EXPECT_EQ(e->AnsiText(), "\xCB\xD1" "a?");
    e->SetText(Units("\xCB\xD1\xCB\xF7"));

    // The clipboard.
    e->SetSelStart(2);
    e->SetSelLength(2);
    EXPECT_EQ(e->SelText(), Units("\xCB\xF7"));
    e->CopyToClipboard();
    EXPECT_EQ(vcl::Clipboard()->AsText(), u"索");
    vcl::Clipboard()->SetAsText(u"暖한");
    e->PasteFromClipboard();
    EXPECT_EQ(e->UnicodeText(), u"搜暖?");
    EXPECT_EQ(e->CursorPos(), 5);

    // MaxLength counts bytes and cuts between characters.
    e->SetUnicodeText(u"搜索a");
    e->SetMaxLength(3);
    EXPECT_EQ(e->UnicodeText(), u"搜");
    e->SetMaxLength(0);
    e->SetUnicodeText(u"a搜索");
    e->SetMaxLength(4);
    EXPECT_EQ(e->UnicodeText(), u"a搜");
}

TEST_F(CodePageEditTest, InputMethodResultIsConverted)
{
    auto* e = FocusedEdit();
    e->SetUnicodeText(u"ab");
    e->SetCursorPos(1);
    Changes = 0;
    ImeComposeResult(u"中文");
    RunFor(20);
    EXPECT_EQ(Hex(e->AnsiText()), Hex("a\xD6\xD0\xCE\xC4" "b"));
    EXPECT_EQ(e->UnicodeText(), u"a中文b");
    EXPECT_EQ(e->CursorPos(), 5);
    EXPECT_EQ(Changes, 1);
    // The composition font was given in the code page's form and reads back the same.
    HIMC imc = ImmGetContext(e->Handle());
    ASSERT_NE(imc, nullptr);
    LOGFONTW lf;
    ASSERT_TRUE(ImmGetCompositionFontW(imc, &lf));
    EXPECT_EQ(std::u16string(lf.lfFaceName), rtl::String(text::TestFontName));
    EXPECT_EQ(lf.lfHeight, -14);
    ImmReleaseContext(e->Handle(), imc);
    // What the display's input method commits arrives the same way, in one change.
    display::TInputEvent committed;
    committed.Kind = display::TInputKind::Composition;
    committed.Text = u"输入한";
    Changes = 0;
    Desktop().QueueInput(committed);
    RunFor(20);
    EXPECT_EQ(e->UnicodeText(), u"a中文输入?b");
    EXPECT_EQ(e->CursorPos(), 10);
    EXPECT_EQ(Changes, 1);
    // With the input method switched off nothing it commits goes in.
    e->SetDisableIME(true);
    Desktop().QueueInput(committed);
    RunFor(20);
    EXPECT_EQ(e->UnicodeText(), u"a中文输入?b");
}

// What a storm of input does: random bytes in any order, editing keys, selections and
// composition results, with and without a length limit. The text stays whole
// characters of the code page and the cursor and selection stay on their boundaries.
TEST_F(CodePageEditTest, RandomInputKeepsWholeCharacters)
{
    auto* e = FocusedEdit();
    const HWND h = e->Handle();
    std::mt19937 rng(936);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const uint16_t keys[] = {VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT, VK_HOME, VK_END};
    const std::u16string results[] = {u"搜索", u"手机壳", u"a中b", u"한", u"€", u"\U0001F600"};
    for (int step = 0; step < 3000; ++step) {
        const int what = pick(10);
        if (what < 5) {
            SendMessage(h, WM_CHAR, static_cast<WPARAM>(pick(4) == 0 ? 0x20 + pick(0x60) : 0x80 + pick(0x80)), 1);
        } else if (what < 7) {
            SendMessage(h, WM_KEYDOWN, keys[pick(6)], 1);
        } else if (what == 7) {
            Input().KeyDown(VK_SHIFT).Key(pick(2) ? VK_LEFT : VK_RIGHT).KeyUp(VK_SHIFT);
            RunFor(1);
        } else if (what == 8) {
            ImeComposeResult(results[pick(6)]);
        } else {
            e->SetMaxLength(pick(3) == 0 ? 5 + pick(20) : 0);
        }
        const std::string bytes = e->AnsiText();
        // Where characters begin and end.
        std::vector<bool> boundary(bytes.size() + 1, false);
        for (size_t i = 0; i < bytes.size();) {
            boundary[i] = true;
            const auto b = static_cast<BYTE>(bytes[i]);
            ASSERT_NE(b, 0xFF) << step;
            if (IsDBCSLeadByte(b)) {
                ASSERT_LT(i + 1, bytes.size()) << "a lone lead byte at the end, step " << step;
                ASSERT_TRUE(IsDBCSTrailByteEx(CP_ACP, static_cast<BYTE>(bytes[i + 1]))) << step;
                i += 2;
            } else {
                ++i;
            }
        }
        boundary[bytes.size()] = true;
        ASSERT_TRUE(boundary[static_cast<size_t>(e->CursorPos())]) << step;
        ASSERT_TRUE(boundary[static_cast<size_t>(e->SelStart())]) << step;
        ASSERT_TRUE(boundary[static_cast<size_t>(e->SelStart() + e->SelLength())]) << step;
        if (e->MaxLength() > 0) {
            ASSERT_LE(static_cast<int>(bytes.size()), e->MaxLength()) << step;
        }
        ASSERT_EQ(e->Text(), Units(bytes)) << step;
    }
}
