// The suggestion list: where the typed text matches a phrase, how a row is drawn
// (focused and not, the match in its colour and as typed, the count at the right),
// and the fixed rows with the skinned bar they need.
#include "tests/kelsearchdemo/SearchDemoTest.h"

#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstdlib>

using namespace kelsearch;
using namespace vcl;

namespace {

class SearchListTest : public testkit::TSearchDemoTest {
protected:
    // A list shown the way the search form shows it, 422 wide, at (100, 100).
    TSearchListForm* ShowList(const rtl::String& typed)
    {
        auto* list = CreateForm<TSearchListForm>(Application);
        list->SetWidth(422);
        list->SetLeft(100);
        list->SetTop(100);
        list->SetHighlightText(typed);
        win::ShowWindow(list->Handle(), win::SW_SHOWNOACTIVATE);
        list->SetVisible(true);
        RunFor(50);
        return list;
    }
    // The tree's row `index` on the screen.
    gr32::TBitmap32 Row(TSearchListForm* list, int index)
    {
        const gr32::TBitmap32 tree = CaptureWindow(list->vdt1->Handle());
        gr32::TBitmap32 row;
        row.SetSize(tree.Width(), 25);
        tree.DrawTo(row, 0, 0, rtl::TRect{0, index * 25, tree.Width(), index * 25 + 25});
        return row;
    }
    // Pixels within `tolerance` of $RRGGBB in every channel, in the columns x0 to x1:
    // the glyphs' edges are blended with the row, their cores come close to the colour.
    static int Count(const gr32::TBitmap32& b, uint32_t rgb, int x0 = 0, int x1 = 1 << 30, int tolerance = 64)
    {
        int n = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, b.Width()); ++x) {
                const uint32_t c = b.Pixel(x, y);
                bool near = true;
                for (int shift : {0, 8, 16})
                    near = near && std::abs(int((c >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) <= tolerance;
                n += near;
            }
        return n;
    }
};

} // namespace

TEST_F(SearchListTest, TheTypedTextIsFoundWithoutCaseOfLatinLettersOnly)
{
    const struct {
        const char16_t* Typed;
        const char16_t* Phrase;
        int Pos;
    } cases[] = {
        {u"BC", u"abc123", 2},   {u"bc", u"ABC123", 2},       {u"", u"K10", 0},
        {u"K10 Pro X", u"K10 Pro", 0}, {u"q", u"K10", 0},     {u"手机", u"K10手机壳", 4},
        {u"x钢", u"Z8X钢化膜", 3}, {u"Ä", u"ä", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HighlightPos(c.Typed, c.Phrase), c.Pos) << rtl::StringToUtf8(c.Typed);
}

TEST_F(SearchListTest, RowsShowTheMatchInItsColourAndTheCountAtTheRight)
{
    TSearchListForm* list = ShowList(u"k");
    list->vdt1->SetFocusedNode(list->vdt1->GetFirst());
    RunFor(50);

    // Row 0, focused: dark red, white text, the match in light green.
    const gr32::TBitmap32 focused = Row(list, 0);
    EXPECT_PIXEL(focused, 1, 1, 0xB10000, 0);
    EXPECT_GT(Count(focused, 0x80FF00, 0, 20), 0) << "the match starts the row";
    EXPECT_GT(Count(focused, 0xFFFFFF), 0);
    EXPECT_EQ(Count(focused, 0x000000), 0);

    // Row 1 ("K10 Pro"): white, the match in dark red, the grey count in the right half.
    const gr32::TBitmap32 plain = Row(list, 1);
    EXPECT_PIXEL(plain, 1, 1, 0xFFFFFF, 0);
    EXPECT_GT(Count(plain, 0xB10000, 0, 20), 0);
    EXPECT_EQ(Count(plain, 0x80FF00), 0);
    EXPECT_GT(Count(plain, 0x999999, plain.Width() / 2, plain.Width(), 8), 0);
    EXPECT_GT(Count(plain, 0x999999, plain.Width() - 12, plain.Width() - 3, 8), 0) << "right-aligned";
    EXPECT_EQ(Count(plain, 0x999999, plain.Width() - 3, plain.Width(), 8), 0) << "3 px from the edge";

    // Row 2 ("Z8") has no match: one colour.
    EXPECT_EQ(Count(Row(list, 2), 0xB10000), 0);
}

TEST_F(SearchListTest, NineFixedRowsScrollThroughTheSkinnedBar)
{
    TSearchListForm* list = ShowList(u"z");
    std::vector<rtl::String> before;
    for (auto n = list->vdt1->GetFirst(); n; n = list->vdt1->GetNext(n))
        before.push_back(list->vdt1->GetNodeData<TSearchItemRec>(n)->Phrase);
    ASSERT_EQ(before.size(), SamplePhrases.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i], SamplePhrases[i]);
    for (auto n = list->vdt1->GetFirst(); n; n = list->vdt1->GetNext(n)) {
        const int count = list->vdt1->GetNodeData<TSearchItemRec>(n)->ResultCount;
        EXPECT_TRUE(count >= 0 && count < 2000) << count;
    }

    list->SetHighlightText(u"xyz");
    RunFor(20);
    EXPECT_EQ(list->vdt1->TotalCount(), 9u) << "typing never filters";
    EXPECT_LT(list->vdt1->ClientHeight(), 9 * 25);
    EXPECT_TRUE(list->sb1->Visible());
}
