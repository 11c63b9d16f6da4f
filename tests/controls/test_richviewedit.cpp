// The rich-text editor scrolled through skinned scroll bars: no non-client area, the
// bars follow the editor's content and position, the editor follows the bars, and
// either may die first.
#include "controls/uKelRichViewEdit.h"
#include "controls/uKelSkinScrollBar.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ControlsTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

class RichViewEditTest : public testkit::TControlsTest {
protected:
    RichViewEditTest() : TControlsTest(vcl::TEdition::ZumList) {}

    // A borderless form 310 x 249 at (100, 100): a 10-wide bar aligned right, the
    // editor filling the rest, in the test font (lines of 12 pixels).
    void Build()
    {
        Form = CreateForm<TForm>(Application);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 310, 249);
        Bar = new TKelSkinScrollBar(Form);
        Bar->SetKind(sbVertical);
        Bar->SetWidth(10);
        Bar->SetAlign(alRight);
        Bar->SetParent(Form);
        Style = new richview::TRVStyle(Form);
        Style->Color = clWhite;
        Style->TextStyles[0].FontName = rtl::String(text::TestFontName);
        Style->TextStyles[0].Size = 9;
        Style->TextStyles[0].Color = clBlack;
        Edit = new TKelRichViewEdit(Form);
        Edit->SetStyle(Style);
        Edit->SetParent(Form);
        Form->Show();
    }
    TForm* Form = nullptr;
    TKelSkinScrollBar* Bar = nullptr;
    richview::TRVStyle* Style = nullptr;
    TKelRichViewEdit* Edit = nullptr;
};

} // namespace

TEST_F(RichViewEditTest, ANewEditorIsAllClientArea)
{
    Build();
    EXPECT_EQ(Edit->Width(), 300);
    EXPECT_EQ(Edit->Height(), 249);
    EXPECT_EQ(Edit->BorderStyle(), bsNone);
    EXPECT_EQ(Edit->ClientRect(), (rtl::TRect{0, 0, 300, 249}));
    // Even a border style asking for an edge gets none: WM_NCCALCSIZE answers 0
    // without touching the rectangle, which leaves client = window.
    Edit->SetBorderStyle(bsSingle);
    EXPECT_NE(GetWindowLongPtr(Edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(Edit->ClientRect(), (rtl::TRect{0, 0, 300, 249}));
}

TEST_F(RichViewEditTest, TheBarFollowsTheTextAndTheTextTheBar)
{
    Build();
    int earlier = 0;
    Bar->OnChange = [&](TObject*) { ++earlier; };
    Edit->SetVScrollBar(Bar);
    EXPECT_FALSE(Bar->Visible()) << "hidden as soon as it is bound";
    EXPECT_TRUE(Bar->AutoHide());
    EXPECT_EQ(Bar->SmallChange(), 20);
    EXPECT_EQ(Bar->BindingWinControl(), nullptr) << "the editor sets no binding";

    Edit->SetFocus();
    for (int i = 0; i < 40; ++i) Edit->InsertText(i ? u"\rline" : u"line");
    EXPECT_TRUE(Bar->Visible());
    EXPECT_EQ(Bar->Max(), 40 * 12 + 10 - 1);
    EXPECT_EQ(Bar->PageSize(), 249);
    EXPECT_EQ(Bar->Position(), Edit->VScrollPos()) << "typing keeps the caret in view";
    EXPECT_EQ(Edit->VScrollPos(), 40 * 12 + 5 - 249) << "the last line just in view";

    // Moving the bar moves the text and does not write the bar back: a range the
    // editor would overwrite stays while the bar moves it.
    Bar->SetRange(0, 5000, Bar->Position(), 249);
    Bar->SetPosition(120);
    EXPECT_EQ(Edit->VScrollPos(), 120);
    EXPECT_EQ(Bar->Max(), 5000) << "not rewritten during the drag";
    EXPECT_EQ(earlier, 0) << "the bar's earlier handler was replaced";
    Edit->Update();
    gr32::TBitmap32 s = Screen();
    // Line 10 (document y 125..137) at client y 5: its "l" is black at (106, 106).
    EXPECT_PIXEL(s, 100 + 6, 100 + 6, 0x000000, 0);
    // The editor's own next change brings the bar back to the editor's figures.
    Edit->SetVScrollPos(0);
    EXPECT_EQ(Bar->Max(), 489);
    EXPECT_EQ(Bar->Position(), 0);

    // Deleting the text hides the bar.
    Edit->SelectAll();
    Edit->DeleteSelection();
    Edit->InsertText(u"");
    EXPECT_FALSE(Bar->Visible());
    EXPECT_EQ(Bar->PageSize(), 0);
}

TEST_F(RichViewEditTest, TheThumbDragsTheText)
{
    Build();
    Edit->SetVScrollBar(Bar);
    for (int i = 0; i < 200; ++i) Edit->AddNL(u"line", 0, 0);
    Edit->Format();
    RunFor(60);
    EXPECT_TRUE(Bar->Visible());
    Input().MoveTo(405, 110).Wait(20).PressAt(405, 110).Wait(20).MoveTo(405, 200).Wait(20).ReleaseAt(405, 200);
    RunFor(100);
    EXPECT_GT(Edit->VScrollPos(), 500);
    EXPECT_EQ(Edit->VScrollPos(), Bar->Position());
}

TEST_F(RichViewEditTest, DisabledEditorDisabledBarsAndHorizontalOverflow)
{
    Build();
    auto* hbar = new TKelSkinScrollBar(Form);
    hbar->SetKind(sbHorizontal);
    hbar->SetParent(Form);
    Edit->SetVScrollBar(Bar);
    Edit->SetHScrollBar(hbar);
    Edit->SetMaxTextWidth(1000);
    // 300 pixels of client: 290 of text and the margins fit exactly; one more shows the bar.
    Edit->AddNL(rtl::String(48, u'w'), 0, 0);
    Edit->Format();
    EXPECT_EQ(hbar->PageSize(), 0) << "content 298 of 300";
    Edit->Clear();
    Edit->AddNL(rtl::String(60, u'w'), 0, 0);
    Edit->Format();
    EXPECT_EQ(hbar->Max(), 369);
    EXPECT_EQ(hbar->PageSize(), 300);
    hbar->SetPosition(50);
    EXPECT_EQ(Edit->HScrollPos(), 50);
    for (int i = 0; i < 40; ++i) Edit->AddNL(u"line", 0, 0);
    Edit->Format();
    EXPECT_TRUE(Bar->Enabled());
    Edit->SetEnabled(false);
    EXPECT_FALSE(Bar->Enabled());
    EXPECT_FALSE(hbar->Enabled());
}

TEST_F(RichViewEditTest, BarsThatAreReplacedOrOutliveTheEditorNoLongerMoveIt)
{
    Build();
    Edit->SetVScrollBar(Bar);
    for (int i = 0; i < 100; ++i) Edit->AddNL(u"line", 0, 0);
    Edit->Format();
    auto* other = new TKelSkinScrollBar(Form);
    other->SetKind(sbVertical);
    other->SetParent(Form);
    Edit->SetVScrollBar(other);
    Edit->UpdateSkinScrollBars();
    EXPECT_FALSE(static_cast<bool>(Bar->OnChange)) << "the replaced bar is unbound";
    Bar->SetPosition(300);
    EXPECT_EQ(Edit->VScrollPos(), 0);
    other->SetPosition(40);
    EXPECT_EQ(Edit->VScrollPos(), 40);

    // The bar dies first: the editor keeps working without it.
    other->Free();
    EXPECT_EQ(Edit->VScrollBar(), nullptr);
    Edit->SetVScrollPos(60);
    EXPECT_EQ(Edit->VScrollPos(), 60);

    // The editor dies first: its bar is unbound and moving it reaches nothing.
    Edit->SetVScrollBar(Bar);
    Edit->Free();
    EXPECT_FALSE(static_cast<bool>(Bar->OnChange));
    Bar->SetRange(0, 999, 0, 100);
    Bar->SetPosition(500);
    EXPECT_EQ(Bar->Position(), 500);
}
