// The edit's layout and painting (caret, selection, hint, scrolling, hit-testing), the
// items inside it and the search edit.
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinSearchEdit.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/CpuTime.h"
#include "tests/support/TestKit.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

using namespace kelskin;
using namespace vcl;
using namespace win;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kHighlight = 0x0078D7; // clHighlight of the default table, as RGB

class EditLayoutTest : public testkit::TControlsTest {
protected:
    EditLayoutTest() : TControlsTest(vcl::TEdition::ZumList, "kelskin_edit_") {}

    // A shown form with an edit in the test font (-14: 7 pixels a character, 14 high).
    template <class E = TKelSkinEdit>
    E* ShownEdit(int W = 120, int H = 26, bool Focus = true)
    {
        Form = CreateForm<TForm>(Application);
        Form->SetBounds(50, 50, 500, 200);
        Form->SetColor(0x00FFFFFF);
        auto* e = new E(Form);
        e->SetParent(Form);
        e->SetBounds(20, 20, W, H);
        e->Font()->SetName(rtl::String(text::TestFontName));
        e->Font()->SetHeight(-14);
        e->FontHint()->SetName(rtl::String(text::TestFontName));
        e->FontHint()->SetHeight(-14);
        e->SetBorderVisible(false);
        Form->Show();
        RunFor(50);
        // Without focus for the edit, a second control holds it.
        TWinControl* focus = e;
        if (!Focus) {
            auto* other = new TKelSkinEdit(Form);
            other->SetParent(Form);
            other->SetBounds(20, 150, 50, 26);
            focus = other;
        }
        focus->SetFocus();
        RunFor(20);
        return e;
    }
    gr32::TBitmap32 Shot(TWinControl* c)
    {
        RunFor(1);
        return CaptureWindow(c->Handle());
    }
    // A solid picture file of the given size and colour ($RRGGBB); its path.
    rtl::String Picture(const std::string& name, int W, int H, uint32_t rgb)
    {
        gr32::TBitmap32 p;
        p.SetSize(W, H);
        p.Clear(0xFF000000 | rgb);
        const auto bytes = codecs::EncodePng(p);
        const fs::path file = SkinFolder.Dir / (name + ".png");
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return rtl::Utf8ToString(file.string());
    }
    TKelEditItem* AddItem(TKelSkinPngEdit* e, TItemKind kind, TKelAlign align, int X, int Y, const rtl::String& image)
    {
        TKelEditItem* item = e->EdItems()->Add();
        item->SetKind(kind);
        item->Pos()->SetAlign(align);
        item->Pos()->SetX(X);
        item->Pos()->SetY(Y);
        item->SetImage(image);
        return item;
    }
    rtl::TPoint At(TControl* c, int X, int Y) { return c->ClientToScreen(rtl::Point(X, Y)); }

    TForm* Form = nullptr;
};

bool IsBlack(const gr32::TBitmap32& b, int x, int y) { return (b.Pixel(x, y) & 0xFFFFFF) == 0; }

} // namespace

TEST_F(EditLayoutTest, CaretBlinksAtTheComputedX)
{
    auto* e = ShownEdit();
    Input().Type(u"hello");
    RunFor(10);
    // Space.Left 4 + five characters of 7: the caret line at x 39 from the text top 6,
    // as high as the font (rows 6..19).
    EXPECT_EQ(e->CursorXPos(), 39);
    auto shot = Shot(e);
    EXPECT_TRUE(IsBlack(shot, 39, 6));
    EXPECT_TRUE(IsBlack(shot, 39, 19));
    EXPECT_FALSE(IsBlack(shot, 39, 20));
    RunFor(500);
    EXPECT_FALSE(IsBlack(Shot(e), 39, 10));
    RunFor(500);
    EXPECT_TRUE(IsBlack(Shot(e), 39, 10));
}

TEST_F(EditLayoutTest, SelectionHighlightAndDisabledText)
{
    auto* e = ShownEdit();
    e->SetText(u"hello");
    e->SetSelStart(1);
    e->SetSelLength(2);
    auto shot = Shot(e);
    // Character 2 spans x 11..17: glyph columns 11..16 in white, the gap column 17 shows
    // the highlight; character 1 (x 4..10) is unselected text on white.
    EXPECT_PIXEL(shot, 12, 10, 0xFFFFFF, 0);
    EXPECT_PIXEL(shot, 17, 10, kHighlight, 0);
    EXPECT_PIXEL(shot, 10, 10, 0xFFFFFF, 0);
    EXPECT_TRUE(IsBlack(shot, 5, 10));

    e->SetEnabled(false);
    shot = Shot(e);
    EXPECT_PIXEL(shot, 12, 10, 0xCCCCCC, 0);
    EXPECT_PIXEL(shot, 17, 10, 0xFFFFFF, 0);
}

TEST_F(EditLayoutTest, HintShowsWhileEmptyAndUnfocused)
{
    auto* e = ShownEdit(120, 26, false);
    e->SetTextHint(u"Hint");
    ASSERT_FALSE(e->Focused());
    auto shot = Shot(e);
    EXPECT_PIXEL(shot, 5, 6, 0xB2B2B2, 0);
    e->SetFocus();
    shot = Shot(e);
    EXPECT_PIXEL(shot, 5, 6, 0xFFFFFF, 0);
    e->SetTextHintHideInKey(true);
    e->Invalidate();
    shot = Shot(e);
    EXPECT_PIXEL(shot, 5, 6, 0xB2B2B2, 0);
    Input().Type(u"a");
    RunFor(10);
    EXPECT_TRUE(IsBlack(Shot(e), 5, 6));
}

TEST_F(EditLayoutTest, TextTopWithoutSpace)
{
    auto* e = ShownEdit();
    e->Font()->SetHeight(-13);
    e->Space()->SetActive(false);
    e->SetText(u"x");
    auto shot = Shot(e);
    // (26 - 13) div 2 = 6; left margin 8.
    EXPECT_TRUE(IsBlack(shot, 8, 6));
    EXPECT_FALSE(IsBlack(shot, 8, 5));
}

TEST_F(EditLayoutTest, TypingPastTheEdgeScrollsAndHomeComesBack)
{
    auto* e = ShownEdit();
    Input().Type(u"abcdefghijklmnopqrst");
    RunFor(20);
    // Room 120 - 8: the run before the cursor must be narrower than 112, so it holds
    // at most 15 characters of 7 and the first drawn is the 6th.
    EXPECT_EQ(e->FirstDisplayChar(), 6);
    Input().Key(VK_HOME);
    RunFor(20);
    EXPECT_EQ(e->FirstDisplayChar(), 1);
}

// What stepping the first drawn character right a character at a time finds once the
// cursor moved (to the character before the cursor first when it moved left of it):
// the first from which the run through the cursor is narrower than the room, without
// passing the cursor or the text's end. Length gives the units of the character at a
// 1-based index, 0 for the second unit of one.
int SteppedFirst(TKelSkinPngEdit* e, int first, const std::function<int(int)>& Length)
{
    const int len = static_cast<int>(e->Text().size()), cursor = e->CursorPos();
    const int room = e->Width() - e->Space()->Left() - e->Space()->Right();
    if (cursor < first) {
        first = std::max(cursor, 1);
        if (Length(first) == 0) --first;
    }
    while (e->GetTextWidthOf(first, cursor - first + 1, e->Text()) >= room && first <= cursor && first < len)
        first += Length(first);
    return std::clamp(first, 1, std::max(len, 1));
}

// The first drawn character after a cursor move is the one that stepping a character
// at a time finds, for near and far moves either way, in a font of varied widths and
// over surrogate pairs; a 100 KB text pasted scrolls to its end at once.
TEST_F(EditLayoutTest, AMovedCursorScrollsToTheFirstCharacterThatLetsItShow)
{
    auto* e = ShownEdit(150);
    e->Font()->SetName(u"Tahoma");
    const std::u16string pieces[] = {u"i", u"W", u"m", u" ", u"\U0001F600", u"中", u"l", u"ab"};
    std::mt19937 rng(55);
    std::u16string text;
    while (text.size() < 400) text += pieces[rng() % std::size(pieces)];
    e->SetText(text);
    auto length = [&](int i) {
        const auto unit = [&](int k) { return k >= 1 && size_t(k) <= text.size() ? text[size_t(k) - 1] & 0xFC00 : 0; };
        if (unit(i) == 0xDC00 && unit(i - 1) == 0xD800) return 0;
        return unit(i) == 0xD800 && unit(i + 1) == 0xDC00 ? 2 : 1;
    };
    for (int step = 0; step < 300; ++step) {
        const int before = e->FirstDisplayChar();
        const int far = int(rng() % (text.size() + 1)), near = e->CursorPos() + int(rng() % 7) - 3;
        e->SetCursorPos(step % 2 ? far : near);
        ASSERT_EQ(e->FirstDisplayChar(), SteppedFirst(e, before, length)) << "step " << step << ", cursor "
                                                                           << e->CursorPos();
        ASSERT_NE(length(e->FirstDisplayChar()), 0) << "drawing starts inside a character, step " << step;
    }

    // 100 KB pasted from the clipboard: the edit shows its end at once.
    std::u16string paste;
    while (paste.size() < 100 * 1024) paste += u"a long pasted text of words ";
    vcl::Clipboard()->SetAsText(paste);
    e->SetText(u"");
    double ms = testkit::ThreadCpuMs([&] {
        Input().KeyDown(VK_CONTROL).Key('V').KeyUp(VK_CONTROL);
        RunFor(20);
    });
    EXPECT_EQ(e->Text().size(), paste.size());
    EXPECT_EQ(e->CursorPos(), int(paste.size()));
    EXPECT_LT(ms, 500) << "pasting 100 KB";
    ms = testkit::ThreadCpuMs([&] {
        Input().Key(VK_HOME).KeyDown(VK_SHIFT).Key(VK_END).KeyUp(VK_SHIFT);
        RunFor(20);
    });
    EXPECT_EQ(e->SelLength(), int(paste.size()));
    // The end shows, and one character more would not fit.
    const int first = e->FirstDisplayChar(), room = e->Width() - 8;
    EXPECT_LT(e->GetTextWidthOf(first, e->CursorPos() - first + 1, e->Text()), room);
    EXPECT_GE(e->GetTextWidthOf(first - 1, e->CursorPos() - first + 2, e->Text()), room);
    EXPECT_LT(ms, 500) << "Home, then Shift+End over 100 KB";
}

TEST_F(EditLayoutTest, EditNarrowerThanItsMarginsDoesNotHang)
{
    auto* e = ShownEdit(6, 26);
    Input().Type(u"abcdef");
    RunFor(20);
    EXPECT_EQ(e->Text(), u"abcdef");
    EXPECT_LE(e->FirstDisplayChar(), 6);
}

TEST_F(EditLayoutTest, ClickPlacesTheCursor)
{
    auto* e = ShownEdit();
    e->SetText(u"abcdef");
    const struct {
        int X;
        int Cursor;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {14, 1}, {15, 2}, {21, 2}, {22, 3}, {60, 6}, {110, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        const rtl::TPoint p = At(e, c.X, 12);
        Input().Click(p.X, p.Y).Wait(600); // apart, so no double click
        RunFor(700);
        EXPECT_EQ(e->CursorPos(), c.Cursor);
        EXPECT_EQ(e->SelLength(), 0);
    }
}

TEST_F(EditLayoutTest, DragSelects)
{
    auto* e = ShownEdit();
    e->SetText(u"abcdef");
    const rtl::TPoint a = At(e, 8, 12), b = At(e, 29, 12);
    Input().MoveTo(a.X, a.Y).Press().Wait(20).MoveTo(b.X, b.Y).Wait(20).Release();
    RunFor(100);
    EXPECT_EQ(e->SelStart(), 1);
    EXPECT_EQ(e->SelLength(), 3);
    EXPECT_EQ(e->CursorPos(), 4);
}

TEST_F(EditLayoutTest, ItemsTakeRoomBesideTheText)
{
    auto* e = ShownEdit(422, 36, false);
    const rtl::String w20 = Picture("w20", 20, 18, 0x00FF00);
    const rtl::String w16 = Picture("w16", 16, 18, 0x0000FF);
    TKelEditItem* first = AddItem(e, ikImage, agLeft, 5, 2, w20);
    AddItem(e, ikImage, agLeft, 30, 2, w16);
    TKelEditItem* right = AddItem(e, ikButton, agRight, 25, 2, w16);
    auto shot = Shot(e);
    EXPECT_EQ(e->LeftOffset(), 46);
    EXPECT_EQ(e->RightOffset(), 25);
    EXPECT_PIXEL(shot, 5, 2, 0x00FF00, 0);
    EXPECT_PIXEL(shot, 397, 2, 0x0000FF, 0);
    // The text starts after the left room.
    e->SetText(u"x");
    shot = Shot(e);
    EXPECT_TRUE(IsBlack(shot, 46 + 4, 6));

    // The room shrinks only through hidden items: deleting one keeps it; hiding the
    // 20-wide item at X 5 gives back 25 at the next paint.
    e->EdItems()->Delete(1);
    Shot(e);
    EXPECT_EQ(e->LeftOffset(), 46);
    first->SetVisible(false);
    Shot(e);
    EXPECT_EQ(e->LeftOffset(), 21);

    // A right item whose picture is missing takes no room.
    right->SetImage(u"NoSuchPicture");
    e->Invalidate();
    Shot(e);
    EXPECT_EQ(e->RightOffset(), 25); // the room shrinks only through hidden items
    auto* other = ShownEdit(200, 26, false);
    AddItem(other, ikButton, agRight, 25, 2, u"NoSuchPicture");
    Shot(other);
    EXPECT_EQ(other->RightOffset(), 0);
}

TEST_F(EditLayoutTest, ButtonItemHoverPressAndClick)
{
    auto* e = ShownEdit(422, 36, false);
    e->SetText(u"abc");
    AddItem(e, ikImage, agLeft, 4, 5, Picture("search", 16, 14, 0x808080));
    TKelEditItem* clear = AddItem(e, ikButton, agRight, 25, 10, Picture("clear", 16, 16, 0x0000FF));
    clear->SetImageHot(Picture("clear_h", 16, 16, 0x00FF00));
    clear->SetImagePress(Picture("clear_p", 16, 16, 0xFF0000));
    clear->SetCurosor(crHandPoint);
    int clicks = 0;
    clear->OnClick = [&](TObject*) { ++clicks; };
    Shot(e);

    const rtl::TPoint over = At(e, 400, 15), away = At(e, 200, 15);
    Input().MoveTo(away.X, away.Y).Wait(20).MoveTo(over.X, over.Y);
    RunFor(50);
    EXPECT_EQ(e->EdItems()->HotIndex, 1);
    EXPECT_EQ(e->Cursor(), crHandPoint);
    EXPECT_PIXEL(Shot(e), 400, 15, 0x00FF00, 0);
    Input().Press();
    RunFor(20);
    EXPECT_PIXEL(Shot(e), 400, 15, 0xFF0000, 0);
    Input().Release();
    RunFor(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(e->CursorPos(), 3); // an item right of the text: the end
    Input().MoveTo(away.X, away.Y);
    RunFor(20);
    EXPECT_EQ(e->EdItems()->HotIndex, -1);
    EXPECT_EQ(e->Cursor(), crIBeam);
    EXPECT_PIXEL(Shot(e), 400, 15, 0x0000FF, 0);

    // A left button item puts the cursor at the start; a picture item is never clicked.
    TKelEditItem* left = AddItem(e, ikButton, agLeft, 4, 5, Picture("left", 16, 14, 0x00FFFF));
    int leftClicks = 0;
    left->OnClick = [&](TObject*) { ++leftClicks; };
    e->SetCursorPos(2);
    Shot(e);
    const rtl::TPoint l = At(e, 8, 8);
    Input().Wait(600).Click(l.X, l.Y);
    RunFor(700);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(e->CursorPos(), 0);
}

TEST_F(EditLayoutTest, ItemNotifications)
{
    auto* e = ShownEdit(200, 26, false);
    TKelEditItem* image = AddItem(e, ikImage, agLeft, 0, 0, u"");
    TKelEditItem* text = AddItem(e, ikText, agLeft, 0, 0, u"");
    int imageChanges = 0, textChanges = 0;
    image->OnChanged = [&](TObject*) { ++imageChanges; };
    text->OnChanged = [&](TObject*) { ++textChanges; };
    image->SetText(u"a");
    text->SetText(u"a");
    text->SetText(u"a");
    EXPECT_EQ(imageChanges, 0);
    EXPECT_EQ(textChanges, 1);
    image->Pos()->SetX(3);
    EXPECT_EQ(imageChanges, 1);
    // AddItem with no item and no edit gives nothing.
    TKelEditItems loose(nullptr);
    EXPECT_EQ(loose.AddItem(nullptr, 0), nullptr);
    EXPECT_EQ(loose.Count(), 0);
    // Inserting puts the new item at its place.
    TKelEditItem* inserted = e->EdItems()->Insert(0);
    EXPECT_EQ(inserted->Index(), 0);
    EXPECT_EQ(e->EdItems()->Count(), 3);
}

TEST_F(EditLayoutTest, SearchEditDefaults)
{
    auto* e = ShownEdit<TKelSkinSearchEdit>(140, 26, false);
    EXPECT_EQ(e->TextHint(), u"Search");
    ASSERT_EQ(e->EdItems()->Count(), 1);
    EXPECT_EQ(e->EdItems()->Items(0)->Kind(), ikImage);
    EXPECT_EQ(e->EdItems()->Items(0)->Image(), u"KelSkinSearch_icon");
    auto shot = Shot(e);
    EXPECT_EQ(e->LeftOffset(), 20);
    // The hint starts at x 24 (a test-font glyph covers its first column).
    EXPECT_PIXEL(shot, 24, 6, 0xB2B2B2, 0);
    EXPECT_PIXEL(shot, 23, 6, 0xFFFFFF, 0);
    e->SetFocus();
    Input().Type(u"a");
    RunFor(20);
    shot = Shot(e);
    EXPECT_TRUE(IsBlack(shot, 25, 6));
    EXPECT_FALSE(IsBlack(shot, 23, 6));
    auto* fresh = new TKelSkinSearchEdit(Form);
    EXPECT_EQ(fresh->Width(), 140);
}
