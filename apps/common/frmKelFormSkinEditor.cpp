/*
 * Builds the skin editor dialog in code and runs its handlers. The constructor makes each
 * component through Make, which starts its loading and records it, then ends reading and calls
 * Loaded on every recorded one in creation order. The track bars write the process-wide HSB_H,
 * HSB_S and HSB_B and broadcast KM_REFRESHSKIN to every registered skinned form. The edits feed
 * values back into the bars under FLock, so the two paths do not re-enter each other. A preset or
 * custom picture is first copied into Skin/Custom/, and the settings component changes only after
 * the copy succeeded, inside one BeginUpdate/EndUpdate.
 */
#include "apps/common/frmKelFormSkinEditor.h"

#include "core/uKelSkinResManager.h"
#include "form/uKelSkinHelper.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Windows.h"

#include <string>
#include <vector>

namespace kelskin {

// Indexed by a preset button's Tag. Entry 0 stays empty because that preset selects the colour
// style: btnSkin1Click copies a picture only when the Tag is above 0.
const std::array<const char16_t*, 8> KelSkinPresetPictures = {
    u"", u"skin_bk_sea.jpg", u"skin_bk_leaf.jpg", u"skin_bk_night.jpg",
    u"skin_bk_forest.jpg", u"skin_bk_lake.jpg", u"skin_bk_water.jpg", u"skin_bk_glass.jpg",
};

namespace {

// Every preset picture is copied under this one name, whatever its source name, so a newly chosen
// preset overwrites the copy of the previous one.
constexpr const char16_t* FormBgJpg = u"FormBg.jpg";

// Sets the properties of a component between BeginLoading and the common Loaded pass.
template <class T>
T* Make(vcl::TComponent* Owner, std::vector<vcl::TComponent*>& Made)
{
    T* c = new T(Owner);
    c->BeginLoading();
    // Recorded so the constructor can call EndReading and Loaded on each component once all
    // properties are set; a component made without this list would get neither.
    Made.push_back(c);
    return c;
}

// Goes through std::to_string, so negatives keep their sign: -45 gives "-45".
rtl::String ToStr(int Value) { return rtl::Utf8ToString(std::to_string(Value)); }

// Text that is not an integer counts as 0.
int EditValue(const TKelSkinEdit* Edit)
{
    int v = 0;
    // An empty edit, or one holding only "-", therefore sets its bar to 0.
    return vcl::TryStrToInt(Edit->Text(), v) ? v : 0;
}

} // namespace

void BroadcastSkinShift()
{
    TKelFormSkinHelper* helper = KelFormSkinHelper();
    // Walks from the last index down, and after each ProcessMessages fetches the helper again and
    // re-checks the index, because running messages may free forms and shrink the list. Example:
    // with 5 forms, if two close while i is 4, Count becomes 3, so indices 4 and 3 are skipped and
    // 2, 1, 0 are still refreshed.
    for (int i = helper->Count() - 1; i >= 0; --i) {
        if (vcl::Application) vcl::Application->ProcessMessages();
        helper = KelFormSkinHelper();
        if (i >= helper->Count()) continue; // went away while messages ran
        vcl::TForm* form = helper->Item(i)->Form;
        // A slot whose form is null or has no window yet is skipped; SendMessage returns only
        // after that form has handled the refresh.
        if (form && form->HandleAllocated()) win::SendMessage(form->Handle(), KM_REFRESHSKIN, 0, 0);
    }
}

TKelFormSkinEditorForm::TKelFormSkinEditorForm(vcl::TComponent* AOwner, TKelSkinRes* SkinRes)
    : vcl::TForm(AOwner), FSkinRes(SkinRes)
{
    // FreeNotification makes the settings component call Notification on this form when it is
    // freed, which clears FSkinRes; every later use checks it for null.
    if (FSkinRes) FSkinRes->FreeNotification(this);
    std::vector<vcl::TComponent*> made;

    SetCaption(u"皮肤编辑");
    SetBorderStyle(vcl::bsDialog);
    SetBorderIcons({vcl::biSystemMenu});
    SetClientSize(338, 268);
    SetPosition(vcl::poScreenCenter);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-12);
    // Only assigned here. FormCreate reads the bars and edits, so it needs every component made
    // and loaded, which the constructor finishes before Execute calls AfterConstruction.
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnClose = [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); };

    sknfrm1 = Make<TKelSkinForm>(this, made);
    btn8 = Make<TKelSkinSystemButton>(this, made);
    btn8->SetKind(bkClose);
    btn8->Pos()->SetUseDefault(true);
    nclbl1 = Make<TKelSkinNCLabel>(this, made);
    nclbl1->SetCaption(u"皮肤编辑");
    nclbl1->Pos()->SetAlign(caLeft);
    nclbl1->Pos()->SetXValue(3);
    nclbl1->Pos()->SetYValue(5);

    kelsknpnl1 = Make<TKelSkinPanel>(this, made);
    kelsknpnl1->SetParent(this);
    kelsknpnl1->SetAlign(vcl::alTop);
    kelsknpnl1->SetHeight(176);
    kelsknpnl1->SetAlpha(128);
    kelsknpnl1->SetBorderSides({});
    kelsknpnl1->SetBorderColor(vcl::clWhite);
    kelsknpnl1->SetDoubleBorder(false);

    const struct { TKelSkinLabel** Label; const char16_t* Caption; int Top; } labels[] = {
        {&lbl1, u"色相:", 8}, {&lbl2, u"饱和度:", 63}, {&lbl3, u"亮度:", 118}};
    for (const auto& l : labels) {
        auto* label = Make<TKelSkinLabel>(this, made);
        label->SetParent(kelsknpnl1);
        label->SetAutoSize(false);
        label->SetBounds(16, l.Top, 66, 14);
        label->SetCaption(l.Caption);
        *l.Label = label;
    }
    // Hue runs from -180 to 180, saturation and brightness from -100 to 100, with Tags 0, 1, 2 in
    // the same order. All three bars share tkHChange, which reads every bar rather than only the
    // sender.
    const struct { TKelHLSTrackBar** Bar; THLSKindRec Kind; int Top, Min, Max, Tag; } bars[] = {
        {&tkH, hlsH, 29, -180, 180, 0}, {&tkS, hlsS, 85, -100, 100, 1}, {&tkB, hlsB, 140, -100, 100, 2}};
    for (const auto& b : bars) {
        auto* bar = Make<TKelHLSTrackBar>(this, made);
        bar->SetParent(kelsknpnl1);
        bar->SetBounds(16, b.Top, 296, 28);
        bar->SetThumb(u"KelSkinSlider_dragBackground");
        bar->SetKind(b.Kind);
        bar->SetMin(b.Min);
        bar->SetMax(b.Max);
        bar->Tag = b.Tag;
        bar->OnChange = [this](vcl::TObject* s) { tkHChange(s); };
        *b.Bar = bar;
    }
    const struct { TKelSkinEdit** Edit; int Top; } edits[] = {{&edtH, 5}, {&edtS, 60}, {&edtB, 115}};
    // The three edits share the key handlers: KeyPress drops letters, and KeyUp pushes all three
    // texts back into the bars.
    for (const auto& e : edits) {
        auto* edit = Make<TKelSkinEdit>(this, made);
        edit->SetParent(kelsknpnl1);
        edit->SetBounds(266, e.Top, 41, 21);
        edit->SetBorderNormal(u"KelSkinBorderNormal");
        edit->SetBorderHot(u"KelSkinBorderHot");
        edit->Font()->SetColor(vcl::clBlack);
        edit->Space()->SetLeft(4);
        edit->Space()->SetTop(3);
        edit->Space()->SetRight(4);
        edit->Space()->SetBottom(3);
        edit->Space()->SetActive(true);
        edit->OnKeyPress = [this](vcl::TObject* s, char16_t& k) { edtHKeyPress(s, k); };
        edit->OnKeyUp = [this](vcl::TObject* s, uint16_t& k, vcl::TShiftState sh) { edtHKeyUp(s, k, sh); };
        *e.Edit = edit;
    }

    kelsknpnl2 = Make<TKelSkinPanel>(this, made);
    kelsknpnl2->SetParent(this);
    kelsknpnl2->SetBounds(2, 182, 329, 42);
    kelsknpnl2->SetAlpha(128);
    kelsknpnl2->SetBorderColor(vcl::clWhite);
    kelsknpnl2->SetDoubleBorder(false);
    const rtl::String res = KelSkinBaseFolder() + u"Res/";
    // The buttons sit 41 pixels apart, each 40 pixels square, so button 7 starts at x = 288 and
    // ends at 328, inside the 329-wide panel. Their pictures run from sk2.png for Tag 0 to sk9.png
    // for Tag 7. GroupIndex 1 puts all eight in one group.
    for (int i = 0; i < 8; ++i) {
        auto* b = Make<TKelSkinImageButton>(this, made);
        b->SetParent(kelsknpnl2);
        b->SetBounds(1 + 41 * i, 1, 40, 40);
        b->SetGroupIndex(1);
        b->SetPressedOffset(0);
        b->SetLayerMode(true);
        b->SetCaptionVisible(false);
        b->Pictures()->SetImage(res + u"sk" + ToStr(i + 2) + u".png");
        b->Pictures()->SetCount(1);
        b->Pictures()->SetNormal(0);
        b->Pictures()->SetHot(0);
        b->Pictures()->SetPressed(0);
        b->Pictures()->SetDisable(0);
        b->Pictures()->SetActive(true);
        // Tag is the DefaultSkinOrder the button stands for, read back by btnSkin1Click and
        // MarkPreset.
        b->Tag = i;
        b->OnClick = [this](vcl::TObject* s) { btnSkin1Click(s); };
        btnSkin[i] = b;
    }

    kelsknpnl3 = Make<TKelSkinPanel>(this, made);
    kelsknpnl3->SetParent(this);
    kelsknpnl3->SetAlign(vcl::alBottom);
    kelsknpnl3->SetHeight(41);
    kelsknpnl3->SetBorderSides({});

    actlst1 = Make<vcl::TActionList>(this, made);
    const struct { vcl::TAction** Action; const char16_t* Caption; void (TKelFormSkinEditorForm::*Run)(vcl::TObject*); } actions[] = {
        {&actColorReset, u"颜色复位", &TKelFormSkinEditorForm::actColorResetExecute},
        {&actLoadPicture, u"   自定义", &TKelFormSkinEditorForm::actLoadPictureExecute},
        {&actApplyDefault, u"恢复默认", &TKelFormSkinEditorForm::actApplyDefaultExecute}};
    for (const auto& a : actions) {
        auto* action = Make<vcl::TAction>(this, made);
        action->SetActionList(actlst1);
        action->SetCaption(a.Caption);
        // The member-function pointer is captured by value, so one loop binds three different
        // handlers.
        action->OnExecute = [this, run = a.Run](vcl::TObject* s) { (this->*run)(s); };
        *a.Action = action;
    }

    btnColorReset = Make<TKelSkinButton>(this, made);
    btnColorReset->SetParent(kelsknpnl3);
    btnColorReset->SetBounds(258, 9, 69, 24);
    btnColorReset->Pictures()->SetImage(res + u"btn1.png");
    btnColorReset->Pictures()->SetCount(3);
    btnColorReset->Pictures()->SetNormal(0);
    btnColorReset->Pictures()->SetHot(1);
    btnColorReset->Pictures()->SetPressed(2);
    btnColorReset->Pictures()->SetDisable(3);
    btnColorReset->SetAction(actColorReset);

    btnLoadPicture = Make<TKelSkinToolButton>(this, made);
    btnLoadPicture->SetParent(kelsknpnl3);
    btnLoadPicture->SetBounds(3, 10, 72, 22);
    btnLoadPicture->Pictures()->SetImage(u"KelSkinFlatBtn");
    btnLoadPicture->SetCaptionVisible(true);
    btnLoadPicture->CaptionOffset()->SetX(12);
    btnLoadPicture->CaptionOffset()->SetY(4);
    btnLoadPicture->SetImage(res + u"up1.png");
    btnLoadPicture->ImageOffset()->SetX(3);
    btnLoadPicture->ImageOffset()->SetY(2);
    btnLoadPicture->SetAction(actLoadPicture);

    // The reference to the program's settings, then Loaded in creation order.
    sknfrm1->SetSkinRes(FSkinRes);
    // EndReading and Loaded are paired for each component, not run as two passes as in EndLoading,
    // so a component's Loaded runs while later ones are still reading.
    for (vcl::TComponent* c : made) {
        c->EndReading();
        c->Loaded();
    }
    // The skinned frame is not the frame the size was given for: the client area is
    // sized again, so the panels keep their places.
    SetClientSize(338, 268);
}

void TKelFormSkinEditorForm::Execute(vcl::TComponent* AOwner, TKelSkinRes* SkinRes)
{
    auto* dialog = new TKelFormSkinEditorForm(AOwner, SkinRes);
    try {
        // AfterConstruction is called by hand because the form was made with new. ShowModal blocks
        // until the dialog closes. The dialog is freed on either path, and an exception from
        // either call is passed on after the free.
        dialog->AfterConstruction();
        dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
}

void TKelFormSkinEditorForm::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation)
{
    vcl::TForm::Notification(AComponent, Operation);
    // Only the removal of the edited settings component clears the pointer; removing any other
    // component leaves it.
    if (Operation == vcl::opRemove && AComponent == FSkinRes) FSkinRes = nullptr;
}

void TKelFormSkinEditorForm::FormCreate(vcl::TObject*) { LoadValues(); }

void TKelFormSkinEditorForm::FormClose(vcl::TObject*, vcl::TCloseAction&)
{
    // A settings file that cannot be written must not keep the dialog open: every
    // further close would fail the same way.
    try {
        SaveSkin();
    } catch (...) {
        if (vcl::Application) vcl::Application->HandleException(this);
    }
}

void TKelFormSkinEditorForm::SaveSkin()
{
    // With the settings component gone, nothing is saved.
    if (FSkinRes) FSkinRes->Save();
}

void TKelFormSkinEditorForm::WriteEdits()
{
    edtH->SetText(ToStr(HSB_H));
    edtS->SetText(ToStr(HSB_S));
    edtB->SetText(ToStr(HSB_B));
}

void TKelFormSkinEditorForm::MarkPreset()
{
    // Without settings the order is -1, which matches no Tag, so every button goes up. Example:
    // order 3 raises buttons 0-2 and 4-7 and sets button 3 down; order 9 raises all eight and sets
    // none.
    const int order = FSkinRes ? FSkinRes->Form()->DefaultSkinOrder() : -1;
    for (TKelSkinImageButton* b : btnSkin)
        if (b->Tag != order) b->SetDown(false);
    if (order >= 0 && order < int(btnSkin.size())) btnSkin[order]->SetDown(true);
}

void TKelFormSkinEditorForm::LoadValues()
{
    TKelHLSTrackBar* const bars[] = {tkH, tkS, tkB};
    // A snapshot taken before any bar moves. If setting tkH fired tkHChange, that handler would
    // overwrite HSB_S and HSB_B with the other bars' old positions.
    const int values[] = {HSB_H, HSB_S, HSB_B};
    // The bars are unlocked on every path, including an exception, so a failed load does not leave
    // them locked.
    for (TKelHLSTrackBar* b : bars) b->Lock();
    try {
        for (int i = 0; i < 3; ++i) bars[i]->SetValue(values[i]);
        edtH->SetText(ToStr(values[0]));
        edtS->SetText(ToStr(values[1]));
        edtB->SetText(ToStr(values[2]));
    } catch (...) {
        for (TKelHLSTrackBar* b : bars) b->UnLock();
        throw;
    }
    for (TKelHLSTrackBar* b : bars) b->UnLock();
    // Runs last, so the preset buttons follow the settings' order, also after
    // actApplyDefaultExecute has reset them.
    MarkPreset();
}

void TKelFormSkinEditorForm::tkHChange(vcl::TObject*)
{
    // Every bar is read, whichever one moved, so the three globals always match all three bars.
    HSB_H = tkH->Value();
    HSB_S = tkS->Value();
    HSB_B = tkB->Value();
    // While edtHKeyUp holds FLock, only the globals change here: it writes the edits and
    // broadcasts once itself after setting all three bars.
    if (FLock) return;
    FLock = true;
    try {
        WriteEdits();
        BroadcastSkinShift();
    } catch (...) {
        // Cleared on failure as well; otherwise every later bar change would skip its broadcast.
        FLock = false;
        throw;
    }
    FLock = false;
}

void TKelFormSkinEditorForm::edtHKeyPress(vcl::TObject*, char16_t& Key)
{
    // Only ASCII letters are dropped (Key = 0). Digits, '-', other symbols and control keys such
    // as Backspace pass, so text like "--" can still reach EditValue and count as 0.
    if ((Key >= u'a' && Key <= u'z') || (Key >= u'A' && Key <= u'Z')) Key = 0;
}

void TKelFormSkinEditorForm::edtHKeyUp(vcl::TObject*, uint16_t&, vcl::TShiftState)
{
    FLock = true;
    try {
        for (TKelSkinEdit* e : {edtH, edtS, edtB})
            if (e->Text() == u"-0") e->SetText(u"-1");
        // WriteEdits then shows the globals that tkHChange copied from the bars, so the edits end
        // up holding the bars' values rather than the raw text.
        tkH->SetValue(EditValue(edtH));
        tkS->SetValue(EditValue(edtS));
        tkB->SetValue(EditValue(edtB));
        WriteEdits();
    } catch (...) {
        FLock = false;
        throw;
    }
    FLock = false;
    // Sent after FLock is cleared and outside the try, once for each key release.
    BroadcastSkinShift();
}

rtl::String TKelFormSkinEditorForm::CustomPath(const rtl::String& Name)
{
    return KelSkinBaseFolder() + u"Skin/Custom/" + Name;
}

bool TKelFormSkinEditorForm::CopyPicture(const rtl::String& Source, const rtl::String& Dest)
{
    try {
        const rtl::String dir = vcl::ExtractFilePath(Dest);
        // Each failure becomes an exception, so the single catch reports it once through
        // HandleException and returns false; callers then leave the settings as they were.
        if (!vcl::FileExists(Source)) throw rtl::EInOutError(u"Cannot find the picture " + Source);
        if (!vcl::DirectoryExists(dir) && !vcl::ForceDirectories(dir))
            throw rtl::EFCreateError(u"Cannot create folder " + dir);
        // The false argument lets CopyFile overwrite an existing Dest, such as an earlier FormBg
        // copy.
        if (!vcl::CopyFile(Source, Dest, false))
            throw rtl::EFCreateError(u"Cannot copy " + Source + u" to " + Dest);
    } catch (...) {
        if (vcl::Application) vcl::Application->HandleException(this);
        return false;
    }
    return true;
}

void TKelFormSkinEditorForm::btnSkin1Click(vcl::TObject* Sender)
{
    // Pending messages run before FSkinRes is checked, so a settings component freed meanwhile has
    // already been cleared through Notification.
    if (vcl::Application) vcl::Application->ProcessMessages();
    if (!FSkinRes) return;
    const int n = int(static_cast<vcl::TComponent*>(Sender)->Tag);
    const rtl::String dest = CustomPath(FormBgJpg);
    // Tag 0 copies nothing and selects the colour style. Tags 1 to 7 copy their Skin/Default
    // picture to Skin/Custom/FormBg.jpg; for example, Tag 3 copies skin_bk_night.jpg.
    if (n > 0) {
        const rtl::String file = n < int(KelSkinPresetPictures.size()) ? KelSkinPresetPictures[n] : u"";
        if (!CopyPicture(KelSkinBaseFolder() + u"Skin/Default/" + file, dest)) {
            MarkPreset(); // the button went down by itself; the old choice still holds
            return;
        }
    }
    // The copy's full path is passed, not the preset's, so the settings point into Skin/Custom/.
    ApplyChoice(n, n > 0 ? dest : rtl::String());
}

void TKelFormSkinEditorForm::ApplyChoice(int Order, const rtl::String& Picture)
{
    // Callers check FSkinRes first; ApplyChoice assumes it is set.
    TKelFormSkinRes* f = FSkinRes->Form();
    // The order and style change inside one update, closed by EndUpdate on both the normal and the
    // throwing path.
    f->BeginUpdate();
    try {
        f->SetDefaultSkinOrder(Order);
        if (Picture.empty()) {
            f->SetStyle(ssColor);
        } else {
            KelSkinResManager()->Delete(Picture); // the file changed under the same name
            f->SetCustomPictureName(vcl::ExtractFileName(Picture));
            f->SetCustomPicture(Picture);
            f->SetStyle(ssPicture);
        }
    } catch (...) {
        f->EndUpdate();
        throw;
    }
    f->EndUpdate();
}

void TKelFormSkinEditorForm::actLoadPictureExecute(vcl::TObject*)
{
    auto* dialog = new vcl::TOpenDialog(this);
    try {
        dialog->Filter = u"Png(*.png),Jpeg(*.jpg),Bmp(*.bmp)|*.png;*.jpg;*.bmp";
        if (dialog->Execute() && FSkinRes) {
            // The copy keeps the chosen file's extension: picking a .png file gives
            // Skin/Custom/FormBg.png, which leaves a preset's FormBg.jpg in place.
            const rtl::String dest = CustomPath(u"FormBg" + vcl::ExtractFileExt(dialog->FileName));
            if (CopyPicture(dialog->FileName, dest)) {
                // All presets go up and the order becomes -1, which MarkPreset would also show as
                // none down.
                for (TKelSkinImageButton* b : btnSkin) b->SetDown(false);
                ApplyChoice(-1, dest);
            }
        }
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
}

void TKelFormSkinEditorForm::actColorResetExecute(vcl::TObject*)
{
    // H and S are zeroed while locked; tkB's change then fires tkHChange, which reads all three
    // bars.
    tkH->Lock();
    tkS->Lock();
    tkH->SetValue(0);
    tkS->SetValue(0);
    tkH->UnLock();
    tkS->UnLock();
    // Fires even when it already was 0: copies all three, writes the edits, broadcasts once.
    tkB->SetValue(0);
}

void TKelFormSkinEditorForm::actApplyDefaultExecute(vcl::TObject*)
{
    if (!FSkinRes) return;
    // LoadValues then reloads the bars and edits from HSB_H, HSB_S and HSB_B, and the preset
    // buttons from the settings' order.
    FSkinRes->ApplyDefault();
    LoadValues();
}

} // namespace kelskin
