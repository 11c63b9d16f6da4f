/*
 * Turns the form's TMainMenu into caption items and opens their drop-downs. TKelSkinMainMenu keeps
 * one TKelMainMenuData record per visible top-level entry in FList. Each record owns an ownerless
 * TPopupMenu copied from the entry, and each record and its TKelSkinNCMenuItem point at each
 * other. The item's press opens that popup below itself on the screen, and FOpenPopup stays set
 * while its loop runs so that Build leaves the records alone. ItemGone, Detach and the destructor
 * clear whichever side goes first, so neither side keeps a pointer to a freed object.
 */
#include "form/uKelSkinMainMenu.h"

#include "form/uKelPopupListEx.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinMenu.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;

namespace {

// Font colour of a disabled caption item in Paint; it replaces the colour of the menu font.
constexpr vcl::TColor DisabledItemColor = 13092292; // $C7C5C4

} // namespace

// ---- TKelSkinMainMenu -----------------------------------------------------------------

TKelSkinMainMenu::TKelSkinMainMenu(TKelSkinForm* AKelSkinForm)
    : FList(std::make_unique<vcl::TList>()),
      FFont(std::make_unique<vcl::TFont>()),
      FPos(std::make_unique<TNCCtrlPos>(nullptr)),
      FPictures(std::make_unique<TPngPictures>()),
      FKelSkinForm(AKelSkinForm)
{
    // These defaults stay until SetPos copies other values over them.
    FPos->SetXValue(5);
    FPos->SetYValue(5);
    // Default picture set: one strip of three frames, with normal at 0, hot at 1 and pressed at 2.
    // SetPictures later copies another set over it field by field.
    FPictures->SetImage(u"KelSkinFlatBtn");
    FPictures->SetCount(3);
    FPictures->SetNormal(0);
    FPictures->SetHot(1);
    FPictures->SetPressed(2);
    FPictures->SetActive(true);
}

void TKelSkinMainMenu::Refresh()
{
    Reset();
    if (FKelSkinForm) FKelSkinForm->InvalidateNC();
}

TKelSkinMainMenu::~TKelSkinMainMenu()
{
    // Releases the popup-list replacement only if SetMainMenu installed it, so the install and the
    // release stay paired.
    if (FInstalled) ReleasePopupListEx();
    FInstalled = false;
    // The caption items stay on the form: they must never reach the records or this
    // object again. A drop-down still up goes with the rest: its Popup touches nothing
    // of it once it is freed.
    for (void* p : *FList) {
        auto* data = static_cast<PKelMainMenuData>(p);
        if (!data->NCMenuItem) continue;
        data->NCMenuItem->Detach();
        data->NCMenuItem = nullptr;
    }
    FLastFocusMenu = FNextFocusMenu = nullptr;
    FPictures.reset();
    FPos.reset();
    FFont.reset();
    // Passes false because the items were detached above and belong to the form; only the
    // drop-downs and the records are freed here.
    ClearMenuList(false);
}

void TKelSkinMainMenu::SetMainMenu(vcl::TMainMenu* Value)
{
    // The free notification moves from the old menu to the new one, so the form hears only about
    // the menu it currently shows. Assigning the same menu again keeps its notification.
    if (FMainMenu && FKelSkinForm && FMainMenu != Value) FMainMenu->RemoveFreeNotification(FKelSkinForm);
    FMainMenu = Value;
    if (Value && FKelSkinForm) Value->FreeNotification(FKelSkinForm);
    // Trace: assigning menu A installs the replacement, assigning menu B after it changes nothing,
    // and assigning nil releases it. A menu that is being designed counts as no menu.
    const bool wanted = Value && !Value->ComponentState().Contains(vcl::csDesigning);
    if (wanted && !FInstalled) InstallPopupListEx();
    if (!wanted && FInstalled) ReleasePopupListEx();
    FInstalled = wanted;
}

void TKelSkinMainMenu::SetMenuSkin(TKelSkinMenu* Value)
{
    if (FMenuSkin && FKelSkinForm && FMenuSkin != Value) FMenuSkin->RemoveFreeNotification(FKelSkinForm);
    FMenuSkin = Value;
    if (Value && FKelSkinForm) Value->FreeNotification(FKelSkinForm);
}

void TKelSkinMainMenu::SetFont(vcl::TFont* Value)
{
    // Copies the font's values; assigning the object's own font does nothing.
    if (Value != FFont.get()) FFont->Assign(Value);
}

void TKelSkinMainMenu::SetPos(TNCCtrlPos* Value)
{
    // A null value is ignored, and the values are copied, not the object.
    if (Value && Value != FPos.get()) FPos->Assign(Value);
}

void TKelSkinMainMenu::SetPictures(TPngPictures* Value)
{
    // Each property is copied one by one, so the set keeps its own object.
    if (!Value || Value == FPictures.get()) return;
    FPictures->SetImage(Value->Image());
    FPictures->SetCount(Value->Count());
    FPictures->SetNormal(Value->Normal());
    FPictures->SetHot(Value->Hot());
    FPictures->SetPressed(Value->Pressed());
    FPictures->SetDisable(Value->Disable());
    FPictures->SetMultiLineMode(Value->MultiLineMode());
    FPictures->SetActive(Value->Active());
}

void TKelSkinMainMenu::ClearMenuList(bool RemoveItems)
{
    // Records are freed last to first. Each drop-down belongs to its record, because nothing else
    // owns these ownerless popups.
    for (int i = FList->Count() - 1; i >= 0; --i) {
        auto* data = static_cast<PKelMainMenuData>(FList->Items(i));
        delete data->PopupMenu;
        if (RemoveItems && data->NCMenuItem) {
            TKelSkinNCMenuItem* item = data->NCMenuItem;
            // Not ItemGone: the records after this one are freed already.
            if (FLastFocusMenu == item) FLastFocusMenu = nullptr;
            if (FNextFocusMenu == item) FNextFocusMenu = nullptr;
            // Detach runs before RemoveSelf, so the item's destructor finds no main menu and skips
            // ItemGone.
            item->Detach();
            item->RemoveSelf();
        }
        delete data;
    }
    // Clears the list only after every record is freed, so it never holds dangling pointers.
    FList->Clear();
}

void TKelSkinMainMenu::Build()
{
    if (FDone) return;
    // The running loop holds one of the drop-downs: the records stay until it closed.
    if (FOpenPopup) return;
    // FDone is set before the menu check, so a form without a menu also counts as built: the list
    // stays empty and nothing is rebuilt until Reset.
    FDone = true;
    ClearMenuList(true);
    if (!FMainMenu) return;
    vcl::TMenuItem* root = FMainMenu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        vcl::TMenuItem* entry = root->Items(i);
        // Hidden entries get no record, so a record's position can differ from the entry's menu
        // index.
        if (!entry->Visible()) continue;
        // The unique_ptr frees the popup if copying a sub-item throws; the record takes it over
        // only at the end.
        auto popup = std::make_unique<vcl::TPopupMenu>(nullptr);
        popup->SetImages(FMainMenu->Images());
        popup->AutoHotkeys = FMainMenu->AutoHotkeys;
        popup->AutoLineReduction = FMainMenu->AutoLineReduction;
        // The popup is owner-drawn only when a menu skin is set.
        if (FMenuSkin) popup->SetOwnerDraw(true);
        for (int j = 0; j < entry->Count(); ++j) popup->Items()->Add(CopyMenuItem(entry->Items(j)));
        auto* data = new TKelMainMenuData;
        data->Caption = entry->Caption();
        data->PopupMenu = popup.release();
        data->Enabled = entry->Enabled();
        FList->Add(data);
    }
}

// A recursive deep copy. Its name gets the "Copy" suffix, and the unique_ptr frees a partial copy
// if a child fails.
vcl::TMenuItem* TKelSkinMainMenu::CopyMenuItem(vcl::TMenuItem* Source)
{
    std::unique_ptr<vcl::TMenuItem> copy(vcl::NewItem(Source->Caption(), Source->ShortCut(), Source->Checked(),
                                                      Source->Enabled(), Source->OnClick, Source->HelpContext,
                                                      Source->Name() + u"Copy"));
    copy->SetImageIndex(Source->ImageIndex());
    copy->SetGroupIndex(Source->GroupIndex());
    copy->AutoCheck = Source->AutoCheck;
    copy->SetVisible(Source->Visible());
    copy->SetRadioItem(Source->RadioItem());
    copy->Tag = Source->Tag;
    copy->Bitmap()->Assign(Source->Bitmap());
    if (FMenuSkin) FMenuSkin->DrawMenuItem(copy.get());
    for (int i = 0; i < Source->Count(); ++i) copy->Add(CopyMenuItem(Source->Items(i)));
    return copy.release();
}

void TKelSkinMainMenu::ItemGone(TKelSkinNCMenuItem* Item)
{
    // Clears every record that points to Item, not only the first one.
    if (FLastFocusMenu == Item) FLastFocusMenu = nullptr;
    if (FNextFocusMenu == Item) FNextFocusMenu = nullptr;
    for (void* p : *FList) {
        auto* data = static_cast<PKelMainMenuData>(p);
        if (data->NCMenuItem == Item) data->NCMenuItem = nullptr;
    }
}

// ---- TKelSkinNCMenuItem ---------------------------------------------------------------

TKelSkinNCMenuItem::TKelSkinNCMenuItem(vcl::TComponent* AOwner, PKelMainMenuData MenuData,
                                       TKelSkinMainMenu* KelSkinMainMenu)
    : TKelSkinNCButton(AOwner), FMenuData(MenuData), FKelSkinMainMenu(KelSkinMainMenu)
{
    // Set without a repaint: the form builds its items while it paints the caption.
    FEnabled = MenuData->Enabled;
    // Links the record back to this item, and Detach undoes the link.
    MenuData->NCMenuItem = this;
    gr32::TBitmap32 measure;
    measure.Font()->Assign(KelSkinMainMenu->Font());
    // Text size in the main menu's font plus 4 pixels. Example: a caption 30 wide and 13 high
    // gives an item 34 by 17.
    FPos->SetWidth(measure.TextWidth(MenuData->Caption) + 4);
    FPos->SetHeight(measure.TextHeight(MenuData->Caption) + 4);
    FClickCount = 0;
}

TKelSkinNCMenuItem::~TKelSkinNCMenuItem()
{
    // A detached item has no main menu and so calls nothing.
    if (FKelSkinMainMenu) FKelSkinMainMenu->ItemGone(this);
}

void TKelSkinNCMenuItem::Detach()
{
    FMenuData = nullptr;
    FKelSkinMainMenu = nullptr;
    // No repaint: the skin form may be going away right now.
    FVisible = false;
}

void TKelSkinNCMenuItem::Click()
{
    // A detached item has no record and ignores clicks.
    if (!FVisible || !FEnabled || !FMenuData) return;
    const auto alive = AliveFlag();
    // LMouseDown can open a drop-down whose command frees this item, so the flag taken before it
    // decides whether the base click still runs.
    LMouseDown();
    if (*alive) TKelSkinNCButton::Click();
}

void TKelSkinNCMenuItem::LMouseUp()
{
    TKelSkinNCButton::LMouseUp();
}

void TKelSkinNCMenuItem::LMouseDown()
{
    if (!FMenuData || !FKelSkinMainMenu) return;
    vcl::TPopupMenu* popup = FMenuData->PopupMenu;
    // With no drop-down, or an empty one, the item acts as a plain caption button.
    if (!popup || popup->Items()->Count() == 0) {
        TKelSkinNCButton::LMouseDown();
        return;
    }
    if (!FVisible || !FEnabled) return;
    TNCCtrlGuard guard(this);
    // C++ keeps the sign of the remainder. At 0, -1 % 3 is -1, so nothing opens and the count
    // becomes 1. At 1 the result is 0, so the menu opens; 4 and 7 open as well.
    if ((FClickCount - 1) % 3 == 0) {
        TKelSkinMainMenu* mm = FKelSkinMainMenu;
        mm->SetNextFocusMenu(nullptr);
        mm->SetFocusMenu(this);
        SetDown(true);
        TKelSkinNCButton::LMouseDown();
        if (!guard.Alive() || !FKelSkinMainMenu || !FForm) return;
        // Screen position just below the item. Example: form at 100,50 and item at 20,5 with
        // height 18 gives x 120 and y 73, or y 74 without a menu skin. With a skin, x moves left
        // by the skin's border offset.
        int x = FForm->Left() + FPos->GetX();
        int y = FForm->Top() + FPos->GetY() + FPos->Height();
        if (mm->MenuSkin())
            x -= mm->MenuSkin()->BorderOffset();
        else
            y += 1;
        mm->FOpenPopup = popup;
        popup->Popup(x, y);
        // The guard reports whether the item survived the command run by the menu loop. After that
        // the open drop-down is cleared only if the item is still attached.
        if (!guard.Alive()) return;
        if (FKelSkinMainMenu) FKelSkinMainMenu->FOpenPopup = nullptr;
    }
    ++FClickCount;
}

void TKelSkinNCMenuItem::MouseEnter()
{
    const auto alive = AliveFlag();
    TKelSkinNCButton::MouseEnter();
    if (!*alive || !FVisible || !FEnabled || !FKelSkinMainMenu) return;
    TKelSkinNCMenuItem* focus = FKelSkinMainMenu->FocusMenu();
    if (!focus || focus == this) return;
    // Another item is focused, so its drop-down is the one running. This item starts its count
    // again, and the other item is raised.
    FClickCount = 0;
    focus->SetDown(false);
    if (!*alive || !FKelSkinMainMenu) return;
    // Only an item low enough to be a menu row takes over (not one squeezed into the
    // top edge of the caption).
    if (FPos->GetY() + FPos->Height() - 2 > 5) {
        FKelSkinMainMenu->SetNextFocusMenu(this);
        // Cancels the running menu loop through the popup list's window. Example: Y 5 and height
        // 18 give 21, so the item takes over; Y 0 and height 6 give 4, so it does not.
        SendMessage(vcl::PopupList()->Window(), WM_CANCELMODE, 0, 0);
    }
}

void TKelSkinNCMenuItem::MouseLeave()
{
    // Leaving resets the count, so the next press starts from 0 and does not open.
    if (FVisible && FEnabled) FClickCount = 0;
    TKelSkinNCButton::MouseLeave();
}

void TKelSkinNCMenuItem::Paint(gr32::TBitmap32& Canvas)
{
    // The maximised shift does not apply to the menu row.
    if (!FMenuData || !FKelSkinMainMenu) return;
    const int x = FPos->GetX(), y = FPos->GetY();
    rtl::TRect R{x, y, x + FPos->Width(), y + FPos->Height()};
    // The hot or pressed state is filled with the colour at half alpha (0x80) and framed in the
    // opaque colour. A disabled item gets neither.
    if (FState != bsNormal && FEnabled) {
        const gr32::TColor32 c =
            gr32::Color32(FState == bsHot ? FKelSkinMainMenu->HotColor() : FKelSkinMainMenu->PressColor());
        Canvas.FillRectTS(R, gr32::SetAlpha(c, 0x80));
        Canvas.FrameRectS(R, gr32::SetAlpha(c, 0xFF));
    }
    Canvas.Font()->Assign(FKelSkinMainMenu->Font());
    if (!FEnabled) Canvas.Font()->SetColor(DisabledItemColor);
    // The text box moves up one pixel; the highlight stays where it is.
    R.Top -= 1;
    R.Bottom -= 1;
    Canvas.Textout(R, DT_CENTER | DT_VCENTER | DT_SINGLELINE, FMenuData->Caption);
}

} // namespace kelskin
