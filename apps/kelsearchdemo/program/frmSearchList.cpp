/*
 * Builds and runs the suggestion list window. The constructor lays out a header, a scrolling tree
 * and a footer, and FillList gives the tree one row per sample phrase with a random result count.
 * vdt1DrawNode paints each row with the typed text marked. A click on a row, or Enter in the tree,
 * stores the row's data in FSelectedItem and stops the menu-like dialog. Closing the window frees
 * it and clears SearchListForm; the destructor also clears it when the list is freed some other
 * way.
 */
#include "apps/kelsearchdemo/program/frmSearchList.h"

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/System.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"

namespace kelsearch {

using namespace vcl;
using kelskin::sdBottom;
using kelskin::TKelSkinPanel;

// FormClose and the destructor clear it only while it still names the list going away, so a list
// that goes away never clears another one.
TSearchListForm* SearchListForm = nullptr;

// FillList adds one row per entry, in this order, each time it runs.
const std::array<const char16_t*, 9> SamplePhrases = {
    u"K10", u"K10 Pro", u"Z8", u"Z8X", u"M3", u"K10手机壳", u"Z8钢化膜", u"M3手机壳", u"Z8X钢化膜",
};

namespace {

constexpr TColor BorderGrey = 0xD1D1D1;
constexpr TColor DarkRed = 0x0000B1;
constexpr TColor LightGreen = 0x00FF80;

// A negative height is the character height in pixels, as Windows fonts take it, so -12 gives
// 12-pixel characters.
void SetupFont(TFont* Font, int Height, TColor Color, TFontStyles Style = {})
{
    Font->SetName(u"Tahoma");
    Font->SetHeight(Height);
    Font->SetColor(Color);
    Font->SetStyle(Style);
}

// Every control belongs to the form (as a form's streamed components do), so it goes
// with the form whatever its parent.
TKelSkinPanel* NewPanel(TForm* Form, TWinControl* Parent, TAlign Align, int Height, kelskin::TSides Sides)
{
    // The height is set before the alignment: an alTop or alBottom panel keeps it, while alClient
    // ignores it.
    auto* p = new TKelSkinPanel(Form);
    p->SetParent(Parent);
    p->SetHeight(Height);
    p->SetAlign(Align);
    p->SetBorderSides(Sides);
    p->SetBorderColor(BorderGrey);
    p->SetDoubleBorder(false);
    return p;
}

TKelSkinPanel* NewPicture(TForm* Form, TWinControl* Parent, const char16_t* File, int X, int Y, int W, int H)
{
    // A borderless panel at the given bounds, with Alpha 0, whose background picture File is
    // stretched to fit.
    auto* p = new TKelSkinPanel(Form);
    p->SetParent(Parent);
    p->SetBounds(X, Y, W, H);
    p->SetBorderSides({});
    p->SetAlpha(0);
    p->SetBackgroundFillType(kelskin::ftAutoStretch);
    p->SetBackgroundImage(File);
    return p;
}

// Plain labels drawn over their translucent panel. The caption comes last: a label
// measures itself when its caption changes, in the font it has then.
TLabel* NewLabel(TForm* Form, TWinControl* Parent, int X, int Y, const rtl::String& Caption, int Height = -12,
                 TColor Color = clBlack, TFontStyles Style = {})
{
    auto* l = new TLabel(Form);
    l->SetParent(Parent);
    l->SetLeft(X);
    l->SetTop(Y);
    l->SetTransparent(true);
    SetupFont(l->Font(), Height, Color, Style);
    l->SetCaption(Caption);
    return l;
}

} // namespace

// The empty check returns 0 first, so an empty edit marks nothing. Example: Highlight "pro" and
// Phrase "K10 Pro" are both upper-cased, and "PRO" is found in "K10 PRO" at 5.
int HighlightPos(const rtl::String& Highlight, const rtl::String& Phrase)
{
    if (Highlight.empty()) return 0;
    return Pos(UpperCase(Highlight), UpperCase(Phrase));
}

// The tree's events are bound to the private handlers here, and the rows are filled last, once the
// tree has its scroll bar and its handlers.
TSearchListForm::TSearchListForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetupFont(Font(), -12, clBlack);
    SetClientWidth(386);
    SetClientHeight(267);
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

    // pnl1 fills the form with a border on all four sides. Inside it, pnl2 (72 high) sits on top,
    // pnl3 (31 high) at the bottom, and pnl4 takes what lies between them. In pnl4 the 10-pixel
    // scroll bar holds the right edge and the tree fills the rest.
    pnl1 = NewPanel(this, this, alClient, 267, {kelskin::sdLeft, kelskin::sdTop, kelskin::sdRight, sdBottom});
    pnl2 = NewPanel(this, pnl1, alTop, 72, {sdBottom});
    img2 = NewPicture(this, pnl2, u".\\Res\\brand.png", 3, 28, 80, 40);
    lbl1 = NewLabel(this, pnl2, 3, 8, u"铭品");
    lbl3 = NewLabel(this, pnl2, 89, 8, u"在双11商品下搜索", -12, 0x010199, {fsBold});
    btn1 = new kelskin::TKelURLButton(this);
    btn1->SetParent(pnl2);
    btn1->SetBounds(89, 42, 224, 17);
    SetupFont(btn1->Font(), -13, 0x586BEF);
    SetupFont(btn1->FontHot(), -13, 0x002BF5);
    btn1->SetCaption(u"铭品官方旗舰店 >");

    pnl3 = NewPanel(this, pnl1, alBottom, 31, {});
    img1 = NewPicture(this, pnl3, u".\\Res\\shop.png", 4, 5, 21, 20);
    lbl4 = NewLabel(this, pnl3, 31, 8, u"查找与“铭品”相关的店铺");

    pnl4 = NewPanel(this, pnl1, alClient, 100, {});
    // pnl4, behind the rows, is set fully opaque, unlike the two picture panels' 0.
    pnl4->SetAlpha(255);
    sb1 = new kelskin::TKelSkinScrollBar(this);
    sb1->SetKind(sbVertical);
    sb1->SetParent(pnl4);
    sb1->SetWidth(10);
    sb1->SetAlign(alRight);
    vdt1 = new kelskin::TKelSkinVirtualDrawTree(this);
    vdt1->SetParent(pnl4);
    vdt1->SetAlign(alClient);
    // With NoColumn as the main column the tree works without header columns, so each row is one
    // cell for vdt1DrawNode.
    vdt1->Header()->SetMainColumn(vtree::NoColumn);
    // The tree's vertical scrolling goes through sb1.
    vdt1->SetVScrollBar(sb1);
    vdt1->OnDrawNode = [this](vtree::TBaseVirtualTree* S, const vtree::TVTPaintInfo& P) { vdt1DrawNode(S, P); };
    vdt1->OnKeyPress = [this](TObject* S, char16_t& Key) { vdt1KeyPress(S, Key); };
    vdt1->OnNodeClick = [this](vtree::TBaseVirtualTree* S, const vtree::THitInfo& H) { vdt1NodeClick(S, H); };

    // The menu-like dialog that the two row handlers end with Stop.
    kelkmndlg1 = new kelskin::TKelLikeMenuDlg(this);

    // No row is chosen until a click or Enter sets one, so SelectedItem reads null before that.
    FSelectedItem = nullptr;
    FillList();
}

TSearchListForm::~TSearchListForm()
{
    if (SearchListForm == this) SearchListForm = nullptr;
}

void TSearchListForm::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    // WS_EX_NOACTIVATE keeps a click on the list from activating it, so the search form stays the
    // active window while the list is used.
    Params.ExStyle |= win::WS_EX_NOACTIVATE;
}

void TSearchListForm::FormClose(TObject*, TCloseAction& Action)
{
    // caFree has the form freed after the close, so the pointer is cleared at once and nothing
    // reaches the list through SearchListForm afterwards.
    Action = caFree;
    if (SearchListForm == this) SearchListForm = nullptr;
}

void TSearchListForm::SetHighlightText(const rtl::String& Text)
{
    // Any row may contain the new text, so the whole tree is repainted rather than one row.
    FHighlightText = Text;
    vdt1->Invalidate();
}

void TSearchListForm::FillList()
{
    // Randomize reseeds on each fill, so the counts differ from run to run; Random(2000) gives 0
    // to 1999.
    Randomize();
    // Each node carries a TSearchItemRec, which the painting and both row handlers reach with
    // GetNodeData<TSearchItemRec>.
    vdt1->SetNodeDataType<TSearchItemRec>();
    vdt1->SetDefaultNodeHeight(25);
    auto* options = vdt1->TreeOptions();
    options->SetSelectionOptions({vtree::toFullRowSelect});
    options->SetPaintOptions({vtree::toHideFocusRect, vtree::toShowButtons, vtree::toShowDropmark, vtree::toShowRoot,
                              vtree::toThemeAware, vtree::toUseBlendedImages, vtree::toAlwaysHideSelection});
    options->SetMiscOptions({vtree::toAcceptOLEDrop, vtree::toFullRepaintOnResize, vtree::toInitOnSave,
                             vtree::toToggleOnDblClick, vtree::toWheelPanning, vtree::toVariableNodeHeight,
                             vtree::toEditOnClick});
    // The update bracket is closed on both paths: an exception from Clear or AddChild still ends
    // the update before it is rethrown, so the tree is not left in update mode.
    vdt1->BeginUpdate();
    try {
        // Clearing first makes a second call replace the rows instead of adding nine more.
        vdt1->Clear();
        for (const char16_t* phrase : SamplePhrases) {
            auto* data = vdt1->GetNodeData<TSearchItemRec>(vdt1->AddChild(nullptr));
            data->Phrase = phrase;
            data->ResultCount = Random(2000);
        }
    } catch (...) {
        vdt1->EndUpdate();
        throw;
    }
    vdt1->EndUpdate();
}

void TSearchListForm::vdt1DrawNode(vtree::TBaseVirtualTree* Sender, const vtree::TVTPaintInfo& PaintInfo)
{
    const rtl::TRect C = PaintInfo.CellRect;
    const int W = C.Width(), H = C.Height();
    const auto* data = Sender->GetNodeData<TSearchItemRec>(PaintInfo.Node);
    // Nothing is drawn for a node without data, or for a cell of zero width or height.
    if (!data || W <= 0 || H <= 0) return;
    const bool focused = PaintInfo.Node == Sender->FocusedNode();

    // The row is drawn whole into its own bitmap and then copied onto the tree's canvas with
    // SRCCOPY, which overwrites whatever the cell held.
    gr32::TBitmap32 row;
    row.SetSize(W, H);
    row.Font()->Assign(Sender->Font());
    row.FillRectS(C, gr32::Color32(focused ? DarkRed : clWhite));
    const TColor textColor = focused ? clWhite : clBlack;

    const rtl::String& phrase = data->Phrase;
    // The text is centred vertically: a 25-high cell and a 14-high text give y = Top + 5.
    const int y = C.Top + (H - row.TextHeight(phrase)) / 2;
    const int p = HighlightPos(FHighlightText, phrase);
    // Each run sets its colour, draws at x and moves x past its own width, so the pieces of a
    // match join up.
    auto run = [&row, y](int& x, const rtl::String& text, TColor color) {
        row.Font()->SetColor(color);
        row.Textout(x, y, text);
        x += row.TextWidth(text);
    };
    int x = C.Left + 3;
    if (p == 0) {
        run(x, phrase, textColor);
    } else {
        // Example: phrase "K10 Pro", typed "pro", p = 5. "K10 " is drawn in the row colour, then
        // "pro" as typed in the mark colour. Then rest = 4 + 3 = 7, which equals the phrase's
        // length, so the last run is empty.
        run(x, phrase.substr(0, p - 1), textColor);
        run(x, FHighlightText, focused ? LightGreen : DarkRed);
        const size_t rest = size_t(p - 1) + FHighlightText.size();
        run(x, rest < phrase.size() ? phrase.substr(rest) : rtl::String(), textColor);
    }

    // The count is right-aligned 3 pixels from the cell's right edge and centred on its own text
    // height; it is grey except on the focused row.
    const rtl::String count = Format(u"约%d个结果", {data->ResultCount});
    row.Font()->SetColor(focused ? clWhite : TColor(0x999999));
    row.Textout(C.Right - row.TextWidth(count) - 3, C.Top + (H - row.TextHeight(count)) / 2, count);

    win::BitBlt(PaintInfo.Canvas->Handle(), 0, 0, W, H, row.Handle(), 0, 0, win::SRCCOPY);
}

void TSearchListForm::vdt1KeyPress(TObject*, char16_t& Key)
{
    // Only Enter picks a row, and the row it picks is the focused node's.
    if (Key != u'\r') return;
    FSelectedItem = vdt1->GetNodeData<TSearchItemRec>(vdt1->FocusedNode());
    // FSelectedItem is set before Stop because ending the dialog is what leads its handler to read
    // SelectedItem.
    kelkmndlg1->Stop();
}

void TSearchListForm::vdt1NodeClick(vtree::TBaseVirtualTree*, const vtree::THitInfo& HitInfo)
{
    // Takes the clicked node, which need not be the focused one, and ends the dialog the same way
    // Enter does.
    FSelectedItem = vdt1->GetNodeData<TSearchItemRec>(HitInfo.HitNode);
    kelkmndlg1->Stop();
}

} // namespace kelsearch
