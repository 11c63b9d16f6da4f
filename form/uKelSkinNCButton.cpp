#include "form/uKelSkinNCButton.h"

#include "form/uKelSkinForm.h"
#include "form/uKelSkinHelper.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;

namespace {

// The button whose cursor is up (it set NCCtrlCursorSet); only it may clear the flag.
const TKelSkinNCButton* CursorOwner = nullptr;

HCURSOR ScreenCursor(vcl::TCursor Cursor)
{
    return vcl::Screen ? vcl::Screen->Cursors(Cursor) : nullptr;
}

} // namespace

// ---- TKelSkinNCButton -------------------------------------------------------------------

TKelSkinNCButton::TKelSkinNCButton(vcl::TComponent* AOwner) : TKelSkinNCCtrlBase(AOwner)
{
    FPicture = std::make_unique<TPngPictures>();
    FPicture->SetActive(true);
    // Fires at once: the size is taken inside the constructor already.
    FPicture->SetPicturesChanged([this](vcl::TObject*) { UpdateSize(); });
}

TKelSkinNCButton::~TKelSkinNCButton()
{
    ReleaseCursor();
    FPicture.reset();
}

void TKelSkinNCButton::ReleaseCursor()
{
    if (CursorOwner != this) return;
    CursorOwner = nullptr;
    NCCtrlCursorSet = false;
    win::SetCursor(ScreenCursor(vcl::crDefault));
}

void TKelSkinNCButton::UpdateSize()
{
    if (FPicture->SourceImage()) {
        FPos->SetWidth(FPicture->GetSingleWidth());
        FPos->SetHeight(FPicture->GetSingleHeight());
    } else {
        FPos->SetWidth(0);
        FPos->SetHeight(0);
    }
    Invalidate();
}

void TKelSkinNCButton::ReleaseGroupButtons()
{
    auto* skin = dynamic_cast<TKelSkinForm*>(FParentObject);
    if (!skin) return;
    vcl::TList* list = skin->NCCtrlList();
    for (int i = 0; i < list->Count(); ++i) {
        auto* ctrl = static_cast<TKelSkinNCCtrlBase*>(list->Items(i));
        auto* button = dynamic_cast<TKelSkinNCButton*>(ctrl);
        if (button && button != this && button->GroupIndex() == FGroupIndex) button->SetDown(false);
    }
}

void TKelSkinNCButton::Click()
{
    if (FEnabled && OnClick) OnClick(this);
}

void TKelSkinNCButton::SetPicture(TPngPictures* Value)
{
    if (Value != FPicture.get()) FPicture->Assign(Value);
}

void TKelSkinNCButton::SetDown(bool Value)
{
    if (Value == FDown) return;
    FDown = Value;
    if (Value) {
        FState = bsPressed;
        ReleaseGroupButtons();
    } else {
        FState = bsNormal;
    }
    Invalidate();
}

void TKelSkinNCButton::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (!Value) ReleaseCursor();
    Invalidate();
}

void TKelSkinNCButton::SetVisible(bool Value)
{
    if (!Value) ReleaseCursor();
    TKelSkinNCCtrlBase::SetVisible(Value);
}

void TKelSkinNCButton::MouseEnter()
{
    if (!FVisible) return;
    if (FEnabled) {
        FState = FDown ? bsPressed : bsHot;
        if (FCursor != vcl::crDefault) {
            win::SetCursor(ScreenCursor(FCursor));
            NCCtrlCursorSet = true;
            CursorOwner = this;
        }
    }
    TKelSkinNCCtrlBase::MouseEnter();
}

void TKelSkinNCButton::MouseLeave()
{
    // Whatever the state, the pointer has left: the cursor goes back.
    ReleaseCursor();
    if (!FVisible) return;
    if (FEnabled) FState = FDown ? bsPressed : bsNormal;
    TKelSkinNCCtrlBase::MouseLeave();
}

void TKelSkinNCButton::MouseMove()
{
    if (!FVisible || !FEnabled || FCursor == vcl::crDefault) return;
    const HCURSOR own = ScreenCursor(FCursor);
    if (GetCursor() == own) return;
    // Something else (the frame's own cursor handling) replaced it since the last tick.
    NCCtrlCursorSet = false;
    win::SetCursor(own);
    NCCtrlCursorSet = true;
    CursorOwner = this;
}

void TKelSkinNCButton::LMouseDown()
{
    if (FEnabled) FState = bsPressed;
    TKelSkinNCCtrlBase::LMouseDown();
}

void TKelSkinNCButton::LMouseUp()
{
    if (!FEnabled || !FVisible) {
        TKelSkinNCCtrlBase::LMouseUp();
        return;
    }
    if (FAllowAllUp)
        SetDown(!FDown);
    else if (FGroupIndex > 0)
        SetDown(true);
    else
        FState = bsHot;
    const auto alive = AliveFlag();
    TKelSkinNCCtrlBase::LMouseUp();
    if (*alive) Click();
}

void TKelSkinNCButton::Paint(gr32::TBitmap32& Canvas)
{
    TKelSkinNCCtrlBase::Paint(Canvas);
    if (!FPicture->Active()) return;
    std::unique_ptr<TKelSkinImage> frame;
    switch (FState) {
    case bsNormal: frame = FPicture->GetNormalImage(); break;
    case bsHot: frame = FPicture->GetHotImage(); break;
    case bsPressed: frame = FPicture->GetPressedImage(); break;
    }
    if (frame) Canvas.Draw(FPos->GetX(), FPos->GetY(), *frame);
}

// ---- TKelSkinSystemButton -------------------------------------------------------------------

TKelSkinSystemButton::TKelSkinSystemButton(vcl::TComponent* AOwner) : TKelSkinNCButton(AOwner)
{
    FKind = bkClose;
    FCloseImage = u"KelSkinBtn_close";
    FRestoresizeImage = u"KelSkinBtn_restore";
    FMinimizeImage = u"KelSkinBtn_mini";
    FMaximizeImage = u"KelSkinBtn_max";
    FPicture->SetImage(FCloseImage);
    FPos->SetAlign(caRight);
    FPos->SetXValue(40);
    FPos->SetYValue(-1);
    FPos->SetUseDefault(true);
}

void TKelSkinSystemButton::ApplyKind()
{
    const TKelResID* id = &FCloseImage;
    int x = 40;
    if (FKind == bkMinimize) {
        id = &FMinimizeImage;
        x = 96;
    } else if (FKind == bkMaximize) {
        id = &FMaximizeImage;
        x = 68;
    }
    FPicture->SetImage(*id);
    if (FPos->UseDefault()) {
        FPos->SetXValue(x);
        FPos->SetYValue(-1);
    }
}

void TKelSkinSystemButton::UpdateSize()
{
    TKelSkinNCButton::UpdateSize();
    ApplyKind();
}

void TKelSkinSystemButton::SetKind(TSystemButtonKind Value)
{
    if (Value == FKind) return;
    FKind = Value;
    ApplyKind();
}

void TKelSkinSystemButton::SetImageID(TKelResID& Field, const TKelResID& Value)
{
    if (Value == Field) return;
    Field = Value;
    UpdateSize();
}

void TKelSkinSystemButton::SetCloseImage(const TKelResID& Value) { SetImageID(FCloseImage, Value); }
void TKelSkinSystemButton::SetMinimizeImage(const TKelResID& Value) { SetImageID(FMinimizeImage, Value); }
void TKelSkinSystemButton::SetMaximizeImage(const TKelResID& Value) { SetImageID(FMaximizeImage, Value); }
void TKelSkinSystemButton::SetRestoresizeImage(const TKelResID& Value) { SetImageID(FRestoresizeImage, Value); }

void TKelSkinSystemButton::DoSystemCommand(HWND Wnd)
{
    WPARAM command = SC_CLOSE;
    if (FKind == bkMinimize)
        command = SC_MINIMIZE;
    else if (FKind == bkMaximize)
        command = (GetWindowLong(Wnd, GWL_STYLE) & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
    SendMessage(Wnd, WM_SYSCOMMAND, command, 0);
}

void TKelSkinSystemButton::LMouseUp()
{
    const auto alive = AliveFlag();
    TKelSkinNCButton::LMouseUp();
    if (!*alive || !FEnabled) return;
    vcl::TForm* target = FSourceForm ? FSourceForm : FForm;
    // Only a form that shows takes the command: a release that comes after the form
    // went away while the press waited (minimised with its application) is no click on
    // it, and a maximise would show it again with the application still minimised.
    if (target && target->HandleAllocated() && IsWindowVisible(target->Handle()) && !IsIconic(target->Handle()))
        DoSystemCommand(target->Handle());
}

void TKelSkinSystemButton::Paint(gr32::TBitmap32& Canvas)
{
    FPicture->Lock();
    try {
        if (FKind == bkMaximize && FForm && FForm->HandleAllocated()) {
            const bool maximized = (GetWindowLong(FForm->Handle(), GWL_STYLE) & WS_MAXIMIZE) != 0;
            FPicture->SetImage(maximized ? FRestoresizeImage : FMaximizeImage);
        }
    } catch (...) {
        FPicture->UnLock();
        throw;
    }
    FPicture->UnLock();
    TKelSkinNCButton::Paint(Canvas);
}

} // namespace kelskin
