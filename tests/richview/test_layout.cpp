// The rich-text document without a window: paragraphs and styles, wrapping,
// pictures inline, tables, and the incremental re-layout.
#include "platform/richview/RVTable.h"
#include "platform/vcl/SysUtils.h"
#include "tests/richview/RVTestKit.h"
#include "tests/vcl/VclTestKit.h"

using namespace richview;
using rtl::String;

namespace {

// The test font at 9 points: cell 12, ascent 9, descent 3, every character 6 wide.
class RVLayout : public vcltest::TVclTest {
protected:
    void SetUp() override
    {
        TVclTest::SetUp();
        Style = rvtest::TestStyle();
        TFontInfo big = Style->TextStyles[0];
        big.Size = 18; // cell 24, ascent 18, descent 6, 12 wide
        Style->TextStyles.push_back(big);
        TParaInfo centre;
        centre.Alignment = rvaCenter;
        Style->ParaStyles.push_back(centre);
    }
    static std::unique_ptr<vcl::TBitmap> Picture(int w, int h)
    {
        auto b = std::make_unique<vcl::TBitmap>();
        b->SetSize(w, h);
        return b;
    }
    // Each draw item as "item:offs+len@left,top wxh" with "|" before a new line.
    static std::string Dump(TRVDocument& d)
    {
        std::string r;
        for (const TRVDrawItem& x : d.DrawItems()) {
            if (x.FromNewLine) r += "|";
            r += std::to_string(x.ItemNo) + ":" + std::to_string(x.Offs) + "+" + std::to_string(x.Length) + "@" +
                 std::to_string(x.Left) + "," + std::to_string(x.Top) + " " + std::to_string(x.Width) + "x" +
                 std::to_string(x.Height) + " ";
        }
        return r;
    }
    std::unique_ptr<TRVStyle> Style;
};

} // namespace

TEST_F(RVLayout, TextWrapsAtSpacesAndBetweenIdeographs)
{
    struct Case {
        const char16_t* text;
        int width;
        const char* expected;
        int docWidth;
    } cases[] = {
        // "aaa " fits, "bbb" ends at 42, "ccc" would end at 66: next line.
        {u"aaa bbb ccc", 50, "|0:0+8@0,0 48x12 |0:8+3@0,12 18x12 ", 42},
        // Trailing spaces take no room: "aaa   " still fits 18 pixels.
        {u"aaa   bbb", 18, "|0:0+6@0,0 36x12 |0:6+3@0,12 18x12 ", 18},
        // A word wider than the line stays whole on a line of its own.
        {u"a bbbbbbbbbb c", 30, "|0:0+2@0,0 12x12 |0:2+11@0,12 66x12 |0:13+1@0,24 6x12 ", 60},
        // Ideographs break anywhere: three to a line of 20 pixels.
        {u"\u4E2D\u6587\u5B57\u7B26", 20, "|0:0+3@0,0 18x12 |0:3+1@0,12 6x12 ", 18},
        // Latin text glued to an ideograph breaks before it.
        {u"ab\u4E2Dcd", 20, "|0:0+3@0,0 18x12 |0:3+2@0,12 12x12 ", 18},
        // A tab is four spaces wide.
        {u"a\tb", 0, "|0:0+3@0,0 36x12 ", 36},
        // No width: no wrapping.
        {u"aaa bbb ccc", 0, "|0:0+11@0,0 66x12 ", 66},
    };
    for (const Case& c : cases) {
        TRVDocument d;
        d.AddNL(c.text, 0, 0);
        d.Format(Style.get(), c.width);
        EXPECT_EQ(Dump(d), c.expected) << rtl::StringToUtf8(c.text) << " at " << c.width;
        EXPECT_EQ(d.DocumentWidth(), c.docWidth) << rtl::StringToUtf8(c.text);
    }
}

TEST_F(RVLayout, ParagraphsStylesAndBreaksStackLines)
{
    TRVDocument d;
    d.AddNL(u"ab", 0, 0);
    d.Add(u"CD", 1);           // same paragraph, bigger font: one line, shared baseline
    d.AddNL(u"x\r\ny", 0, 1);  // two right-aligned paragraphs
    d.AddNL(u"", 0, 0);        // an empty paragraph keeps its line
    d.AddNL(u"mid", 0, 2);
    d.AddBreak();
    d.Add(u"z", 0);
    EXPECT_EQ(d.ItemCount(), 8);
    d.Format(Style.get(), 100);
    // Line 1: ascent 18 + descent 6; the small text's baseline sits at 18 too.
    EXPECT_EQ(Dump(d), "|0:0+2@0,0 12x24 1:0+2@12,0 24x24 |2:0+1@94,24 6x12 |3:0+1@94,36 6x12 "
                       "|4:0+0@0,48 0x12 |5:0+3@41,60 18x12 |6:0+0@47,72 0x12 7:0+1@47,72 6x12 ");
    EXPECT_EQ(d.DrawItems()[0].Baseline, 18);
    EXPECT_EQ(d.DocumentHeight(), 84);
    EXPECT_EQ(d.ParaNoOf(3), 1) << "each line of the text is a paragraph in the given style";
    EXPECT_EQ(d.ParaOf(7), 5) << "a break does not start a paragraph";
}

TEST_F(RVLayout, PicturesSitInlineByTheirAlignment)
{
    struct Case {
        TRVVAlign align;
        int picTop, lineHeight;
    } cases[] = {
        {rvvaBaseline, 0, 33}, // the picture rises 30 above the baseline; descent 3 below
        {rvvaAbsTop, 0, 30},   // from the text's top down
        {rvvaMiddle, 0, 30},   // centred on the text: (9 - 3) / 2 = 3 above the baseline
    };
    for (const Case& c : cases) {
        TRVDocument d;
        d.AddNL(u"ab ", 0, 0);
        d.AddPictureEx(u"pic", Picture(20, 30), -1, c.align);
        d.Add(u" cd", 0);
        d.Format(Style.get(), 200);
        const auto& di = d.DrawItems();
        ASSERT_EQ(di.size(), 3u);
        EXPECT_EQ(di[1].Left, 18);
        EXPECT_EQ(di[1].Width, 20);
        EXPECT_EQ(di[1].Top, c.picTop) << int(c.align);
        EXPECT_EQ(d.DocumentHeight(), c.lineHeight) << int(c.align);
        EXPECT_EQ(di[2].Left, 38);
    }
    // A picture that does not fit the rest of the line goes to the next.
    TRVDocument d;
    d.AddNL(u"abcdef", 0, 0);
    d.AddPictureEx(u"pic", Picture(20, 10), -1, rvvaBaseline);
    d.Format(Style.get(), 50);
    ASSERT_EQ(d.DrawItems().size(), 2u);
    EXPECT_TRUE(d.DrawItems()[1].FromNewLine);
}

TEST_F(RVLayout, ATypedCharacterReLaysOneParagraph)
{
    TRVDocument d;
    for (int i = 0; i < 2000; ++i) d.AddNL(u"line of some words " + vcl::IntToStr(i), 0, 0);
    d.Format(Style.get(), 80);
    EXPECT_EQ(d.LastFormattedParagraphs(), 2000);
    d.Item(1999).Text += u" more words";
    d.MarkChanged(1999);
    d.Format(Style.get(), 80);
    EXPECT_EQ(d.LastFormattedParagraphs(), 1);
    const std::string incremental = Dump(d);
    const int height = d.DocumentHeight();
    d.Format(Style.get(), 81); // another width lays out everything
    d.Format(Style.get(), 80);
    EXPECT_EQ(d.LastFormattedParagraphs(), 2000);
    EXPECT_EQ(Dump(d), incremental);
    EXPECT_EQ(d.DocumentHeight(), height);
    // Inserting and deleting a paragraph in the middle re-lays only around it.
    auto it = std::make_unique<TRVItem>();
    it->Text = u"new";
    d.InsertItem(1000, std::move(it));
    d.Format(Style.get(), 80);
    EXPECT_LE(d.LastFormattedParagraphs(), 2);
    d.DeleteItems(1000, 1);
    d.Format(Style.get(), 80);
    EXPECT_LE(d.LastFormattedParagraphs(), 1);
    EXPECT_EQ(Dump(d), incremental);
}

TEST_F(RVLayout, TableColumnsTakeBestWidthsAndTheRestIsShared)
{
    auto t = std::make_unique<TRVTableItemInfo>(3, 3);
    t->BorderWidth = 0;
    t->CellVSpacing = t->CellHSpacing = t->BorderVSpacing = t->BorderHSpacing = 0;
    t->Options = {rvtoIgnoreContentWidth, rvtoIgnoreContentHeight};
    t->BestWidth = 50 + 48;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t->Cells(r, c).BestWidth = 16;
    t->Cells(1, 1).BestWidth = 50 + 6;
    t->Cells(1, 1).Document().AddNL(u"hello", 0, 0);
    TRVTableItemInfo* table = t.get();
    TRVDocument d;
    auto item = std::make_unique<TRVItem>();
    item->Kind = rvikTable;
    item->Table = std::move(t);
    d.AddItem(std::move(item));
    d.Format(Style.get(), 300);
    EXPECT_EQ(table->Width(), 98);
    // 16 + 56 + 16 = 88; the 10 left over: 3 each, 1 more for the last.
    EXPECT_EQ(table->CellRect(1, 1), (rtl::TRect{19, 1, 78, 13})) << "the centre cell holds one line";
    EXPECT_EQ(table->CellRect(2, 2).Left, 78);
    EXPECT_EQ(table->CellRect(2, 2).Right, 98);
    EXPECT_EQ(table->Height(), 14) << "empty rows are 1 pixel high";
    EXPECT_EQ(d.DocumentHeight(), 14);
    EXPECT_EQ(d.DocumentWidth(), 98);
    EXPECT_THROW(table->Cells(3, 0), rtl::EArgumentOutOfRangeException);
}
