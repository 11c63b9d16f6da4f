/*
 * Builds the search demo's main form in code and drives its drop-down list. When text first
 * appears in edt1, a TSearchListForm opens under the edit; later changes only update its
 * highlight, and clearing the text resets it. The Tag of the edit's first item marks whether a
 * list is open. A click outside the list closes it and copies the chosen phrase into the edit
 * under FChangingText, so edt1Change ignores that change. FMovingToList keeps the Down arrow's
 * move into the list from being taken for such a click.
 */
#include "apps/kelsearchdemo/program/Unit2.h"

#include "apps/kelsearchdemo/program/frmSearchList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinUser.h"

namespace kelsearch {

using namespace vcl;
using namespace kelskin;

TForm2* Form2 = nullptr;

namespace {

void SetupFont(TFont* Font, const char16_t* Name, int Height, TColor Color)
{
    Font->SetName(Name);
    Font->SetHeight(Height);
    Font->SetColor(Color);
}

// Every control belongs to the form (as a form's streamed components do), so it goes
// with the form whatever its parent.
TKelSkinPanel* NewPanel(TForm* Form, TWinControl* Parent, TColor Color)
{
    auto* p = new TKelSkinPanel(Form);
    p->SetParent(Parent);
    p->SetColor(Color);
    p->SetAlpha(255);
    p->SetBorderSides({});
    p->SetDoubleBorder(false);
    return p;
}

// The edit's context menu is the edits' shared one, filled afresh at every right-click
// with items the edit owns: as it opens, the menu skin of the form that owns the edit
// takes those items. Found through the items, so nothing here outlives the form.
void SkinEditMenu(TObject* Sender)
{
    // Any sender other than a popup menu is ignored.
    auto* menu = dynamic_cast<TPopupMenu*>(Sender);
    if (!menu) return;
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        TMenuItem* item = menu->Items()->Items(i);
        // Each item's owner is the edit, and the edit's owner is the form. The first TKelSkinMenu
        // among the form's components draws the item; an item without such an owner chain is
        // skipped.
        TComponent* edit = item->Owner();
        TComponent* form = edit ? edit->Owner() : nullptr;
        for (int k = 0; form && k < form->ComponentCount(); ++k)
            if (auto* skin = dynamic_cast<TKelSkinMenu*>(form->Components(k))) {
                skin->DrawMenuItem(item);
                break;
            }
    }
}

} // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner)
{
    const rtl::String title = u"KelSkin.Demo 自定义下拉列表";
    SetCaption(title);
    SetBounds(0, 0, 643, 436);
    SetBorderIcons({biSystemMenu});
    SetColor(clBtnFace);
    SetupFont(Font(), u"Tahoma", -12, clBlack);
    SetPosition(poOwnerFormCenter);

    sknfrm1 = new TKelSkinForm(this);
    sknfrm1->SetTitlerColor(0xC2D1DD);
    sknfrm1->SetColor(clWhite);
    sknfrm1->SetFramWidth(1);
    sknfrm1->SetGradientHeight(68);
    sknfrm1->SetDoubleFrame(false);
    btn1 = new TKelSkinSystemButton(this);
    btn1->Pos()->SetAlign(caRight);
    btn1->Pos()->SetUseDefault(false);
    btn1->Pos()->SetXValue(39);
    btn1->Pos()->SetYValue(-1);
    nclbl1 = new TKelSkinNCLabel(this);
    nclbl1->SetCaption(title);
    nclbl1->Pos()->SetXValue(5);
    nclbl1->Pos()->SetYValue(5);
    SetupFont(nclbl1->Font(), u"Tahoma", -11, clBlack);

    pnl2 = NewPanel(this, this, clWhite);
    pnl2->SetBounds(61, 64, 513, 68);

    // pnl1 fills the bottom 42 of pnl2's 68 pixels, leaving the toolbar (alClient) the 26 above
    // it, which matches ButtonHeight 26.
    pnl1 = NewPanel(this, pnl2, 0x0042FF);
    pnl1->SetHeight(42);
    pnl1->SetAlign(alBottom);

    kelskntlbr1 = new TKelSkinToolbar(this);
    kelskntlbr1->SetParent(pnl2);
    kelskntlbr1->SetAlign(alClient);
    kelskntlbr1->SetButtonHeight(26);
    kelskntlbr1->SetSpaceSize(0);
    kelskntlbr1->SetBorderSides({});
    kelskntlbr1->SetDoubleBorder(false);
    TPngPictures* strip = kelskntlbr1->ButtonImage();
    strip->SetCount(3);
    strip->SetNormal(0);
    strip->SetHot(1);
    strip->SetPressed(2);
    strip->SetDisable(0);
    strip->SetImage(u".\\Res\\tb.png");
    strip->SetActive(true);
    SetupFont(kelskntlbr1->Font(), u"Tahoma", -12, clBlack);
    SetupFont(kelskntlbr1->FontHot(), u"Tahoma", -12, clBlack);
    SetupFont(kelskntlbr1->FontDown(), u"Tahoma", -12, clWhite);
    for (const char16_t* text : {u"宝贝", u"商城", u"店铺"}) {
        TKelSkinToolbarItem* item = kelskntlbr1->Items()->Add();
        item->SetGroupIndex(1);
        item->Text()->Light()->SetActive(false);
        item->Text()->SetText(text);
    }
    // The first of the three tabs, which share GroupIndex 1, starts down.
    kelskntlbr1->Items()->Items(0)->SetDown(true);

    btn2 = new TKelSkinColorButton(this);
    btn2->SetParent(pnl1);
    btn2->SetWidth(85);
    btn2->SetAlign(alRight);
    btn2->SetCaption(u"搜  索");
    SetupFont(btn2->Font(), u"微软雅黑", -17, clWhite);
    SetupFont(btn2->HotFont(), u"微软雅黑", -17, clWhite);
    btn2->SetNormalColor(0x0042FF);
    btn2->SetHotColor(0x002BF5);
    btn2->SetCaptionVisible(true);
    btn2->SetTabStop(true);
    btn2->OnClick = [this](TObject* Sender) { btn2Click(Sender); };

    edt1 = new TKelSkinEdit(this);
    edt1->SetParent(pnl1);
    // In the 513-wide panel the edit runs from 3 to 425 and btn2 from 428 to 513; 3 + 36 + 3 fills
    // the 42-pixel height.
    edt1->SetBounds(3, 3, 422, 36);
    edt1->SetCursor(crIBeam);
    edt1->SetTextHint(u"双11保暖尖货");
    SetupFont(edt1->FontHint(), u"Tahoma", -11, 0xB2B2B2);
    edt1->SetBorderNormal(u".\\Res\\editbg.png");
    edt1->SetBorderHot(u".\\Res\\editbg.png");
    TKelSpaceSize* space = edt1->Space();
    space->SetLeft(4);
    space->SetTop(6);
    space->SetRight(4);
    space->SetBottom(6);
    space->SetActive(false); // the text is centred; the sizes are kept, unused
    // Item 0, the search picture, also serves as the list-open marker through its Tag. Item 1 is
    // placed 25 pixels from the right.
    TKelEditItem* search = edt1->EdItems()->Add();
    search->SetImage(u".\\Res\\Search-16.png");
    search->Pos()->SetX(5);
    search->Pos()->SetY(10);
    TKelEditItem* clear = edt1->EdItems()->Add();
    clear->SetImage(u".\\Res\\c_n.png");
    clear->SetImageHot(u".\\Res\\c_h.png");
    clear->Pos()->SetAlign(agRight);
    clear->Pos()->SetX(25);
    clear->Pos()->SetY(7);
    edt1->OnChange = [this](TObject* Sender) { edt1Change(Sender); };
    edt1->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { edt1KeyDown(Sender, Key, Shift); };
    edt1->SetTabOrder(0);
    mnskn1 = new TKelSkinMenu(this);
    // The menu is shared by the edits rather than owned by this form, so SkinEditMenu finds the
    // skin again through the items each time the menu opens.
    TPopupMenu* editMenu = KelEditPopupMenu();
    editMenu->SetOwnerDraw(true);
    editMenu->OnPopup = SkinEditMenu;
    btn2->SetTabOrder(1);

    lbl1 = new TKelSkinLabel(this);
    lbl1->SetParent(this);
    lbl1->SetLeft(61);
    lbl1->SetTop(146);
    lbl1->SetAutoSize(true);
    lbl1->SetCaption(u"输入手机型号试试，例如 K10");
}

void TForm2::btn2Click(TObject*)
{
    // An index outside the items gives an empty tab name rather than reading a missing item.
    const int index = kelskntlbr1->ItemIndex();
    const rtl::String tab =
        index >= 0 && index < kelskntlbr1->Items()->Count() ? kelskntlbr1->Items()->Items(index)->Text()->Text() : u"";
    ShowMessage(u"搜索：" + edt1->UnicodeText() + u" ( " + tab + u" )");
}

void TForm2::edt1Change(TObject*)
{
    // Text set by ListMouseClickOutside neither reopens nor re-highlights the list.
    if (FChangingText) return;
    TKelEditItem* marker = edt1->EdItems()->Items(0);
    if (!edt1->Text().empty()) {
        // A nonzero marker means a list is already open, so only its highlight follows the text.
        if (marker->Tag() != 0) {
            if (SearchListForm) SearchListForm->SetHighlightText(edt1->UnicodeText());
            return;
        }
        marker->SetTag(1);
        SearchListForm = CreateForm<TSearchListForm>(this);
        TSearchListForm* list = SearchListForm;
        list->SetWidth(edt1->Width());
        rtl::TPoint p = pnl1->ClientToScreen(rtl::TPoint{edt1->Left(), edt1->Top() + edt1->Height()});
        // The right edge of the edit's monitor: on one monitor at the origin, the screen's width.
        const int screenW = Screen->MonitorFromPoint(p)->BoundsRect().Right;
        // The list is as wide as the edit (422). Example: monitor right edge 1920 and X 1700 give
        // 1700 + 422 > 1920, so X becomes 1498 and the list ends at the monitor's edge.
        if (screenW < list->Width() + p.X) p.X = screenW - list->Width();
        list->SetLeft(p.X);
        list->SetTop(p.Y);
        list->SetHighlightText(edt1->UnicodeText());
        // Shown without activation, so the edit keeps focus and typing goes on; the list's dialog
        // then reports a click outside through ListMouseClickOutside.
        win::ShowWindow(list->Handle(), win::SW_SHOWNOACTIVATE);
        list->SetVisible(true);
        list->kelkmndlg1->SetOnMouseClickOutside([this](TObject* Sender) { ListMouseClickOutside(Sender); });
        list->kelkmndlg1->Capture(list);
    } else {
        // Emptying the text resets the marker, so the next typed character takes the open branch
        // again and creates a new list.
        marker->SetTag(0);
        if (SearchListForm) SearchListForm->kelkmndlg1->Stop();
    }
}

void TForm2::ListMouseClickOutside(TObject*)
{
    // The form going away hides itself, and the list's dialog takes the lost
    // activation for a click outside: nothing of the form may be touched then.
    if (FMovingToList || !SearchListForm || ComponentState().Contains(csDestroying)) return;
    // Read before the list is closed. With nothing selected, the phrase is empty and the edit
    // keeps its text.
    const PSearchItemRec chosen = SearchListForm->SelectedItem();
    const rtl::String phrase = chosen ? chosen->Phrase : rtl::String();
    SearchListForm->Close();
    // Marker reset so the next change opens a new list.
    edt1->EdItems()->Items(0)->SetTag(0);
    // The list served the edit: the keys go back there, unless the activation left
    // the form (which closed the list): it is never taken back.
    if (win::GetActiveWindow() == Handle()) edt1->SetFocus();
    if (!phrase.empty()) {
        // FChangingText makes the edt1Change this triggers return at once, so setting the phrase
        // does not reopen the list; SetSelLength(0) leaves no text selected.
        FChangingText = true;
        edt1->SetUnicodeText(phrase);
        edt1->SetSelLength(0);
        FChangingText = false;
    }
}

void TForm2::edt1KeyDown(TObject*, uint16_t& Key, TShiftState)
{
    // Only the Down arrow moves into the list. FMovingToList is held across the focus change
    // because moving focus to the list can look like a click outside, and ListMouseClickOutside
    // then ignores it.
    if (Key != win::VK_DOWN) return;
    FMovingToList = true;
    if (SearchListForm) {
        SearchListForm->SetFocus();
        SearchListForm->vdt1->SetFocus();
        // The first node gets the focus, so the arrow keys carry on from the top of the list.
        SearchListForm->vdt1->SetFocusedNode(SearchListForm->vdt1->GetFirst());
    }
    FMovingToList = false;
}

} // namespace kelsearch
