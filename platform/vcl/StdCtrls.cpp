#include "platform/vcl/StdCtrls.h"

#include "platform/vcl/Forms.h"

namespace vcl {

using namespace win;

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    ControlStyle.Include(csOpaque);
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::Dispatch(TMessage& Message)
{
    TGraphicControl::Dispatch(Message);
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        Invalidate();
        AdjustBounds();
        break;
    case CM_FONTCHANGED: AdjustBounds(); break;
    default: break;
    }
}

void TCustomLabel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::SetTransparent(bool Value)
{
    if (Transparent() == Value) return;
    if (Value) ControlStyle.Exclude(csOpaque);
    else ControlStyle.Include(csOpaque);
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value) return;
    FShowAccelChar = Value;
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    Invalidate();
    AdjustBounds();
}

TTextFormat TCustomLabel::CaptionFormat() const
{
    TTextFormat format{tfExpandTabs};
    if (FWordWrap) format.Include(tfWordBreak);
    if (FAlignment == taRightJustify) format.Include(tfRight);
    else if (FAlignment == taCenter) format.Include(tfCenter);
    if (!FShowAccelChar) format.Include(tfNoPrefix);
    return format;
}

void TCustomLabel::AdjustBounds()
{
    if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    String text = Caption();
    if (text.empty()) text.push_back(u' ');
    Canvas()->SetFont(Font());
    rtl::TRect r{0, 0, FWordWrap ? Width() : 0, 0};
    TTextFormat format = CaptionFormat();
    format.Include(tfCalcRect);
    Canvas()->TextRect(r, text, format);
    int x = Left();
    if (FWordWrap) {
        SetBounds(x, Top(), Width(), r.Height());
        return;
    }
    if (FAlignment == taRightJustify) x += Width() - r.Width();
    SetBounds(x, Top(), r.Width(), r.Height());
}

void TCustomLabel::Paint()
{
    TCanvas* c = Canvas();
    const rtl::TRect client = ClientRect();
    if (!Transparent()) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(client);
    }
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    String text = Caption();
    const TTextFormat format = CaptionFormat();
    rtl::TRect r = client;
    if (Enabled()) {
        c->TextRect(r, text, format);
        return;
    }
    r = rtl::TRect{client.Left + 1, client.Top + 1, client.Right + 1, client.Bottom + 1};
    c->Font()->SetColor(clBtnHighlight);
    c->TextRect(r, text, format);
    r = client;
    c->Font()->SetColor(clBtnShadow);
    c->TextRect(r, text, format);
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetTabStop(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 75, 25);
}

void TButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_DIALOGKEY:
        if ((Message.WParam == WPARAM(VK_RETURN) && EnterPresses()) ||
            (Message.WParam == WPARAM(VK_ESCAPE) && Cancel && IsShowing() && Enabled())) {
            Click();
            Message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(Message);
        break;
    case CM_DIALOGCHAR:
        if (IsAccel(Message.WParam, Caption()) && IsShowing() && Enabled()) {
            Click();
            Message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(Message);
        break;
    case CM_FOCUSCHANGED:
        // The frame of the button Enter presses moves with the focus.
        Invalidate();
        TCustomControl::Dispatch(Message);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
        if (Message.Msg == WM_KILLFOCUS) FSpaceDown = false;
        TCustomControl::Dispatch(Message);
        Invalidate();
        break;
    default: TCustomControl::Dispatch(Message); break;
    }
}

bool TButton::EnterPresses()
{
    if (!IsShowing() || !Enabled()) return false;
    if (Focused()) return true;
    if (!FDefault) return false;
    TCustomForm* form = GetParentForm(this);
    return !form || !dynamic_cast<TButton*>(form->ActiveControl());
}

void TButton::SetDefault(bool Value)
{
    if (FDefault == Value) return;
    FDefault = Value;
    Invalidate();
}

void TButton::SetPressed(bool Value)
{
    if (FPressed == Value) return;
    FPressed = Value;
    Invalidate();
}

void TButton::Click()
{
    if (ModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(ModalResult);
    TCustomControl::Click();
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        SetPressed(true);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int X, int Y)
{
    if (ControlState.Contains(csLButtonDown)) SetPressed(rtl::PtInRect(ClientRect(), rtl::TPoint{X, Y}));
    TCustomControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) SetPressed(false);
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        FSpaceDown = true;
        SetPressed(true);
    }
    TCustomControl::KeyDown(Key, Shift);
}

void TButton::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        SetPressed(false);
        Click();
    }
    TCustomControl::KeyUp(Key, Shift);
}

void TButton::Paint()
{
    TCanvas* c = Canvas();
    rtl::TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    const bool framed = EnterPresses() || (FDefault && Focused());
    if (framed) {
        c->Brush()->SetColor(cl3DDkShadow);
        c->FrameRect(r);
        r = rtl::TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    // Raised: light top-left, dark bottom-right; sunken while pressed.
    const TColor light = FPressed ? cl3DDkShadow : clBtnHighlight;
    const TColor dark = FPressed ? clBtnHighlight : cl3DDkShadow;
    c->Brush()->SetColor(dark);
    c->FillRect(r);
    c->Brush()->SetColor(light);
    c->FillRect(rtl::TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1});
    c->Brush()->SetColor(clBtnShadow);
    c->FillRect(rtl::TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    c->Brush()->SetColor(Color());
    c->FillRect(rtl::TRect{r.Left + 1, r.Top + 1, r.Right - 2, r.Bottom - 2});

    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    if (!Enabled()) c->Font()->SetColor(clBtnShadow);
    String text = Caption();
    rtl::TRect t = r;
    if (FPressed) t = rtl::TRect{t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
    c->TextRect(t, text, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine});

    if (Focused()) {
        // A dotted frame inside the bevel: every other pixel.
        const rtl::TRect f{r.Left + 3, r.Top + 3, r.Right - 4, r.Bottom - 4};
        const TColor dot = Font()->Color();
        for (int x = f.Left; x <= f.Right; x += 2) {
            c->SetPixels(x, f.Top, dot);
            c->SetPixels(x, f.Bottom, dot);
        }
        for (int y = f.Top; y <= f.Bottom; y += 2) {
            c->SetPixels(f.Left, y, dot);
            c->SetPixels(f.Right, y, dot);
        }
    }
}

} // namespace vcl
