// The rich-text view and editor in a window: scroll information, scrolling,
// painting, selection and copying, editing keys.
#include "platform/richview/RichView.h"
#include "platform/vcl/Clipbrd.h"
#include "tests/support/CpuTime.h"
#include "tests/vcl/VclTestKit.h"

#include <functional>

using namespace richview;
using namespace win;
using rtl::String;

namespace {

class RVView : public vcltest::TVclTest {
protected:
    // A borderless 200 x 100 editor at (0, 0) of a form at (100, 100), in the test
    // font at 9 points (lines 12 high, characters 6 wide), black on white.
    TRichViewEdit* MakeEditor()
    {
        Form = vcltest::ShownForm(100, 100, 300, 200);
        Style = new TRVStyle(Form);
        Style->Color = vcl::clWhite;
        Style->TextStyles[0].FontName = String(text::TestFontName);
        Style->TextStyles[0].Size = 9;
        Style->TextStyles[0].Color = vcl::clBlack;
        auto* e = new TRichViewEdit(Form);
        e->SetStyle(Style);
        e->SetBorderStyle(vcl::bsNone);
        e->SetBounds(0, 0, 200, 100);
        e->SetParent(Form);
        return e;
    }
    static SCROLLINFO Info(TRichView* v, int bar)
    {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(v->Handle(), bar, &si));
        return si;
    }
    static void Lines(TRichView* v, int n)
    {
        for (int i = 0; i < n; ++i) v->AddNL(u"line", 0, 0);
        v->Format();
    }
    static std::vector<String> Paragraphs(TRichView* v)
    {
        std::vector<String> r;
        TRVDocument& d = v->Document();
        for (int i = 0; i < d.ItemCount(); ++i) {
            if (!d.Item(i).SameAsPrev || r.empty()) r.emplace_back();
            r.back() += d.Item(i).Kind == rvikText ? d.Item(i).Text : String(u"[pic]");
        }
        return r;
    }
    void Key(TRichView*, uint16_t vk, bool ctrl = false)
    {
        if (ctrl) Input().KeyDown(VK_CONTROL).Key(vk).KeyUp(VK_CONTROL);
        else Input().Key(vk);
        RunFor(20);
    }
    void Type(TRichView*, const std::u16string& s)
    {
        Input().Type(s);
        RunFor(20);
    }
    vcl::TForm* Form = nullptr;
    TRVStyle* Style = nullptr;
};

} // namespace

TEST_F(RVView, ScrollInformationFollowsFormatAndPosition)
{
    auto* v = MakeEditor();
    EXPECT_EQ(Info(v, SB_VERT).nMax, 9) << "an empty document: the margins";
    Lines(v, 40); // 480 + 10 margins
    SCROLLINFO si = Info(v, SB_VERT);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 489);
    EXPECT_EQ(si.nPage, 100u);
    EXPECT_EQ(si.nPos, 0);
    EXPECT_EQ(v->VScrollMax(), 390);
    v->SetVScrollPos(1000);
    EXPECT_EQ(v->VScrollPos(), 390) << "clamped to the last page";
    EXPECT_EQ(Info(v, SB_VERT).nPos, 390);
    v->SetVScrollPos(-5);
    EXPECT_EQ(v->VScrollPos(), 0);
    v->SetVScrollPos(200);
    v->Clear();
    v->Format();
    EXPECT_EQ(v->VScrollPos(), 0) << "a shorter document pulls the position back";
    EXPECT_EQ(Info(v, SB_VERT).nMax, 9);
    // Horizontally: the widest line and the margins against the client width.
    v->AddNL(String(50, u'w'), 0, 0);
    v->Format();
    EXPECT_EQ(Info(v, SB_HORZ).nMax, 309);
    EXPECT_EQ(Info(v, SB_HORZ).nPage, 200u);
    v->SetHScrollPos(500);
    EXPECT_EQ(v->HScrollPos(), 110);
    // The wheel scrolls three lines of the first style per notch.
    Lines(v, 40);
    SendMessage(v->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(v->VScrollPos(), 36);
}

TEST_F(RVView, PaintsTextWhereTheLayoutPutsIt)
{
    auto* v = MakeEditor();
    v->AddNL(u"ab\tc", 0, 0);
    for (int i = 0; i < 20; ++i) v->AddNL(u"", 0, 0);
    v->AddNL(u"x", 0, 0);
    v->Format();
    v->Update();
    ProcessMessages();
    gr32::TBitmap32 s = Screen();
    // "a": columns 5..9, rows 5..13 of the client (margins 5); between glyphs white.
    EXPECT_PIXEL(s, 100 + 6, 100 + 6, 0x000000, 0);
    EXPECT_PIXEL(s, 100 + 10, 100 + 6, 0xFFFFFF, 0);
    EXPECT_PIXEL(s, 100 + 6, 100 + 15, 0xFFFFFF, 0) << "below the ascent";
    EXPECT_PIXEL(s, 100 + 30, 100 + 6, 0xFFFFFF, 0) << "the tab";
    EXPECT_PIXEL(s, 100 + 42, 100 + 6, 0x000000, 0) << "\"c\" after the tab's 24 pixels";
    // Scrolled to the end: "x" is at document y 252, on screen 257 - 174 = 83.
    v->SetVScrollPos(v->VScrollMax());
    EXPECT_EQ(v->VScrollPos(), 174);
    ProcessMessages();
    s = Screen();
    EXPECT_PIXEL(s, 100 + 6, 100 + 84, 0x000000, 0);
    EXPECT_PIXEL(s, 100 + 6, 100 + 6, 0xFFFFFF, 0) << "the first line scrolled away";
    // A selection fills its part of the line and shows its text in its own colour.
    v->SetVScrollPos(0);
    Style->SelColor = 0x800000;    // navy
    Style->SelTextColor = 0x00FFFF; // yellow
    v->SetSelection({0, 1}, {0, 4}); // "b\tc"
    v->Update();
    ProcessMessages();
    s = Screen();
    EXPECT_PIXEL(s, 100 + 6, 100 + 6, 0x000000, 0) << "\"a\" unselected";
    EXPECT_PIXEL(s, 100 + 12, 100 + 6, 0xFFFF00, 0) << "\"b\" in the selection's text colour";
    EXPECT_PIXEL(s, 100 + 17, 100 + 6, 0x000080, 0) << "between glyphs: the selection";
    EXPECT_PIXEL(s, 100 + 30, 100 + 6, 0x000080, 0) << "the tab";
    EXPECT_PIXEL(s, 100 + 42, 100 + 6, 0xFFFF00, 0) << "\"c\"";
    EXPECT_PIXEL(s, 100 + 48, 100 + 6, 0xFFFFFF, 0) << "past the selection";
}

TEST_F(RVView, EditingKeysChangeParagraphs)
{
    auto* v = MakeEditor();
    int changes = 0;
    v->OnChange = [&](vcl::TObject*) { ++changes; };
    v->SetFocus();
    Type(v, u"hello");
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"hello"}));
    Key(v, VK_LEFT);
    Key(v, VK_LEFT);
    Key(v, VK_RETURN);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"hel", u"lo"}));
    EXPECT_EQ(v->Caret(), (TRVPosition{1, 0}));
    Key(v, VK_BACK);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"hello"})) << "Backspace at a paragraph's start joins it";
    Key(v, VK_DELETE);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"helo"}));
    Key(v, VK_BACK);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"heo"}));
    Key(v, VK_TAB);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"heo"})) << "Tab only with rvoWantTabs";
    v->EditorOptions.Include(rvoWantTabs);
    Key(v, VK_TAB);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"he\to"}));
    EXPECT_GE(changes, 7);
    // A selection over paragraphs is replaced by what is typed.
    v->Clear();
    v->InsertText(u"one\r\ntwo\r\nthree");
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"one", u"two", u"three"}));
    // The caret keys: Home and End on the line, Up and Down between lines.
    EXPECT_EQ(v->Caret(), (TRVPosition{2, 5}));
    Key(v, VK_HOME);
    EXPECT_EQ(v->Caret(), (TRVPosition{2, 0}));
    Key(v, VK_UP);
    EXPECT_EQ(v->Caret(), (TRVPosition{1, 0}));
    Key(v, VK_END);
    EXPECT_EQ(v->Caret(), (TRVPosition{1, 3}));
    Key(v, VK_DOWN);
    EXPECT_EQ(v->Caret(), (TRVPosition{2, 3})) << "below x 18";
    v->SetSelection({0, 1}, {2, 2});
    Type(v, u"X");
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"oXree"}));
    // A picture is an item of its own; Backspace after it removes it.
    auto pic = std::make_unique<vcl::TBitmap>();
    pic->SetSize(10, 10);
    v->InsertPicture(u"", std::move(pic), rvvaBaseline);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"oX[pic]ree"}));
    Key(v, VK_BACK);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"oXree"}));
    // Deleting everything leaves one empty paragraph.
    v->SelectAll();
    Key(v, VK_DELETE);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u""}));
    EXPECT_EQ(v->DocumentHeight(), 12);
}

// A wrapped paragraph: a selection inside a later line is painted over its own
// characters, a click there puts the caret at the character clicked; a paragraph of
// 100 KB is pasted, selected with Ctrl+A and with Ctrl+Shift+Home, shown selected and
// deleted, each taking no time to speak of.
TEST_F(RVView, ALongParagraphIsSelectedAndPaintedALineAtATime)
{
    auto* v = MakeEditor();
    Style->SelColor = 0x800000;     // navy
    Style->SelTextColor = 0x00FFFF; // yellow
    v->SetFocus();
    // Words of 4 and a space: 6 words (180 pixels) to a 190-pixel line, 30 characters.
    String words;
    for (int i = 0; i < 40; ++i) words += String(4, char16_t(u'a' + i % 26)) + u" ";
    v->InsertText(words);
    ASSERT_GE(v->DocumentHeight(), 5 * 12);
    v->SetSelection({0, 62}, {0, 68}); // the third line's characters 2 to 7
    v->Update();
    ProcessMessages();
    gr32::TBitmap32 s = Screen();
    const int line3 = 100 + 5 + 2 * 12;
    EXPECT_PIXEL(s, 100 + 5 + 2 * 6 - 1, line3 + 2, 0xFFFFFF, 0) << "before the selection";
    EXPECT_PIXEL(s, 100 + 5 + 2 * 6 + 1, line3 + 2, 0xFFFF00, 0) << "its first character";
    EXPECT_PIXEL(s, 100 + 5 + 5 * 6 - 1, line3 + 2, 0x000080, 0) << "the space inside it";
    EXPECT_PIXEL(s, 100 + 5 + 8 * 6 + 1, line3 + 2, 0x000000, 0) << "after it";
    EXPECT_PIXEL(s, 100 + 5 + 2 * 6 + 1, line3 - 12 + 2, 0x000000, 0) << "the line above";
    Input().Click(100 + 5 + 3 * 6 + 1, 100 + 5 + 3 * 12 + 6);
    RunFor(50);
    EXPECT_EQ(v->Caret(), (TRVPosition{0, 93})) << "the fourth line's character 3";

    String paste;
    while (paste.size() < 100 * 1024) paste += u"a long pasted paragraph of words ";
    vcl::Clipboard()->SetAsText(paste);
    v->Clear();
    v->Format();
    auto timed = [&](const std::function<void()>& keys) {
        return testkit::ThreadCpuMs([&] {
            keys();
            RunFor(20);
        });
    };
    EXPECT_LT(timed([&] { Input().KeyDown(VK_CONTROL).Key('V').KeyUp(VK_CONTROL); }), 500) << "the paste";
    EXPECT_EQ(v->Document().Item(0).Text, paste);
    EXPECT_LT(timed([&] { Input().KeyDown(VK_CONTROL).Key('A').KeyUp(VK_CONTROL); }), 500) << "Ctrl+A";
    EXPECT_EQ(v->GetSelText().size(), paste.size());
    EXPECT_PIXEL(Screen(), 100 + 5 + 1, 100 + 5 + 2, 0xFFFF00, 0) << "shown selected";
    EXPECT_LT(timed([&] { Input().KeyDown(VK_CONTROL).Key(VK_END).KeyUp(VK_CONTROL); }), 500) << "Ctrl+End";
    EXPECT_LT(timed([&] { Input().KeyDown(VK_CONTROL).KeyDown(VK_SHIFT).Key(VK_HOME).KeyUp(VK_SHIFT).KeyUp(VK_CONTROL); }),
              500)
        << "Ctrl+Shift+Home";
    EXPECT_EQ(v->GetSelText().size(), paste.size());
    EXPECT_LT(timed([&] { Input().Key(VK_BACK); }), 500) << "Backspace";
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u""}));
}

TEST_F(RVView, ReadOnlySelectsAndCopiesButDoesNotEdit)
{
    auto* v = MakeEditor();
    v->SetReadOnly(true);
    v->AddNL(u"first line", 0, 0);
    v->AddNL(u"second", 0, 0);
    v->Format();
    v->SetFocus();
    Type(v, u"zz");
    Key(v, VK_BACK);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"first line", u"second"}));
    // Dragging from inside "first" to inside "second" selects and copies on release.
    vcl::Clipboard()->SetAsText(u"");
    Input().PressAt(100 + 5 + 6 * 6, 100 + 6).Wait(10).MoveTo(100 + 5 + 3 * 6, 100 + 18).Wait(10).ReleaseAt(
        100 + 5 + 3 * 6, 100 + 18);
    RunFor(50);
    EXPECT_EQ(v->GetSelText(), u"line\r\nsec");
    EXPECT_EQ(vcl::Clipboard()->AsText(), u"line\r\nsec");
    Key(v, 'A', true);
    Key(v, 'C', true);
    EXPECT_EQ(vcl::Clipboard()->AsText(), u"first line\r\nsecond");
    Key(v, 'X', true);
    Key(v, 'V', true);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"first line", u"second"})) << "read-only: no cut, no paste";
    // A double click selects the word under the pointer.
    Input().Click(100 + 5 + 8 * 6, 100 + 8).Wait(50).Click(100 + 5 + 8 * 6, 100 + 8);
    RunFor(100);
    EXPECT_EQ(v->GetSelText(), u"line");
    // Editable: cut and paste move text.
    v->SetReadOnly(false);
    Key(v, 'X', true);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"first ", u"second"}));
    v->SetCaret({1, 6});
    Key(v, 'V', true);
    EXPECT_EQ(Paragraphs(v), (std::vector<String>{u"first ", u"secondline"}));
}

TEST_F(RVView, RandomEditingKeepsTheDocumentWhole)
{
    auto* v = MakeEditor();
    v->SetFocus();
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto place = [&]() {
        TRVDocument& d = v->Document();
        const int i = static_cast<int>(next(static_cast<uint32_t>(d.ItemCount())));
        const TRVItem& it = d.Item(i);
        const int len = it.Kind == rvikText ? static_cast<int>(it.Text.size()) : 1;
        return TRVPosition{i, static_cast<int>(next(static_cast<uint32_t>(len + 1)))};
    };
    v->InsertText(u"start");
    for (int step = 0; step < 3000; ++step) {
        switch (next(20)) {
        case 0: case 1: case 2: case 3: case 4: v->InsertText(String(1, char16_t(u'a' + next(26)))); break;
        case 5: v->InsertText(u"\u4E2D"); break;
        case 6: case 7: v->InsertEnter(); v->Format(); break;
        case 8: case 9: v->DeleteBack(); break;
        case 10: v->DeleteForward(); break;
        case 11: case 12: v->SetCaret(place()); break;
        case 13:
            if (next(6) == 0) {
                v->SetSelection(place(), place());
                v->DeleteSelection();
                v->Format();
            }
            break;
        case 14: case 15: {
            auto pic = std::make_unique<vcl::TBitmap>();
            pic->SetSize(4 + int(next(20)), 4 + int(next(20)));
            v->InsertPicture(u"", std::move(pic), rvvaBaseline);
            break;
        }
        default: v->SetSelection(place(), place()); (void)v->GetSelText(); v->Deselect(); break;
        }
        TRVDocument& d = v->Document();
        ASSERT_GE(d.ItemCount(), 1) << "step " << step;
        ASSERT_FALSE(d.Item(0).SameAsPrev) << "step " << step;
        const TRVPosition c = v->Caret();
        ASSERT_TRUE(c.ItemNo >= 0 && c.ItemNo < d.ItemCount()) << "step " << step;
        // The layout covers every item, in order.
        int lastItem = -1;
        for (const TRVDrawItem& di : v->DrawItems()) {
            ASSERT_GE(di.ItemNo, lastItem) << "step " << step;
            lastItem = di.ItemNo;
        }
        ASSERT_EQ(lastItem, d.ItemCount() - 1) << "step " << step;
    }
    EXPECT_GT(v->Document().ItemCount(), 20) << "the steps built something";
    // Laid out from scratch, the document looks the same as after all the small steps.
    const int height = v->DocumentHeight();
    v->SetMaxTextWidth(150);
    v->Format();
    v->SetMaxTextWidth(0);
    v->Format();
    EXPECT_EQ(v->DocumentHeight(), height);
}

TEST_F(RVView, ClickingHypertextJumps)
{
    auto* v = MakeEditor();
    TFontInfo jump = Style->TextStyles[0];
    jump.Jump = true;
    Style->TextStyles.push_back(jump);
    v->AddNL(u"see ", 0, 0);
    v->Add(u"here", 1); // x 5 + 24 .. 5 + 48
    v->Format();
    std::vector<int> jumps;
    v->OnJump = [&](vcl::TObject*, int item) { jumps.push_back(item); };
    auto click = [&](int x, bool ctrl) {
        if (ctrl) Input().KeyDown(VK_CONTROL);
        Input().Click(100 + x, 100 + 8);
        if (ctrl) Input().KeyUp(VK_CONTROL);
        RunFor(700); // apart, so no two clicks make a double click
    };
    click(5 + 30, false);
    click(5 + 10, false);
    click(5 + 60, false);
    EXPECT_EQ(jumps, std::vector<int>{1}) << "only the link, not plain text or empty room";
    v->EditorOptions.Include(rvoCtrlJumps);
    click(5 + 30, false);
    EXPECT_EQ(jumps.size(), 1u) << "the editor wants Ctrl";
    click(5 + 30, true);
    EXPECT_EQ(jumps, (std::vector<int>{1, 1}));
}

TEST_F(RVView, BackgroundTilesAndAStyleMayDieFirst)
{
    auto* v = MakeEditor();
    v->AddNL(u"text", 0, 0);
    v->Format();
    auto tile = std::make_unique<vcl::TBitmap>();
    tile->SetSize(3, 3);
    tile->Canvas()->Brush()->SetColor(vcl::clRed);
    tile->Canvas()->FillRect(rtl::TRect{0, 0, 3, 3});
    tile->Canvas()->Brush()->SetColor(vcl::clBlue);
    tile->Canvas()->FillRect(rtl::TRect{0, 0, 1, 1});
    v->SetBackgroundBitmap(std::move(tile));
    v->Update();
    ProcessMessages();
    gr32::TBitmap32 s = Screen();
    EXPECT_PIXEL(s, 100 + 150, 100 + 90, 0x0000FF, 0) << "tile origin at (150, 90)";
    EXPECT_PIXEL(s, 100 + 151, 100 + 90, 0xFF0000, 0);
    EXPECT_PIXEL(s, 100 + 6, 100 + 6, 0x000000, 0) << "text above the background";
    // The style goes first: the view falls back to a style of its own and still works.
    Style->Free();
    Style = nullptr;
    EXPECT_NE(v->Style(), nullptr);
    v->AddNL(u"more", 0, 0);
    v->Format();
    v->Update();
    ProcessMessages();
    EXPECT_GT(v->DocumentHeight(), 0);
}

// A picture item with nothing to show (an empty picture, or none) takes the room of the
// style's InvalidPicture and shows it; without one it takes no room.
TEST_F(RVView, APictureThatCannotBeShownDrawsTheStylesInvalidPicture)
{
    auto* v = MakeEditor();
    auto invalid = std::make_unique<vcl::TBitmap>();
    invalid->SetSize(8, 10);
    invalid->Canvas()->Brush()->SetColor(vcl::clRed);
    invalid->Canvas()->FillRect(rtl::TRect{0, 0, 8, 10});
    Style->InvalidPicture = std::move(invalid);
    v->AddNL(u"ab", 0, 0);
    v->AddPictureEx(u"empty", std::make_unique<vcl::TBitmap>(), -1, rvvaBaseline);
    v->AddPictureEx(u"none", nullptr, -1, rvvaBaseline);
    v->AddNL(u"cd", 0, 0);
    v->Format();
    v->Update();
    ProcessMessages();
    const auto& di = v->Document().DrawItems();
    ASSERT_EQ(di.size(), 4u);
    for (int i : {1, 2}) {
        EXPECT_EQ(di[i].Width, 8) << i;
        EXPECT_EQ(di[i].Height, 10) << i;
    }
    // "ab" is 12 wide; the two pictures follow it.
    EXPECT_EQ(di[1].Left, 12);
    EXPECT_EQ(di[2].Left, 20);
    const gr32::TBitmap32 s = Screen();
    for (int i : {1, 2})
        EXPECT_PIXEL(s, 100 + v->LeftMargin + di[i].Left + 4, 100 + v->TopMargin + di[i].Top + 5, 0xFF0000, 0) << i;

    // Without the style's picture the items take no room.
    Style->InvalidPicture.reset();
    v->Document().MarkChanged(0);
    v->Format();
    EXPECT_EQ(v->Document().DrawItems()[1].Width, 0);
}
