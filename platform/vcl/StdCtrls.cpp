#include "platform/vcl/StdCtrls.h"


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

TTextFormat TCustomLabel::CaptionFormat() const
{
    TTextFormat format{tfExpandTabs};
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
    rtl::TRect r{0, 0, 0, 0};
    TTextFormat format = CaptionFormat();
    format.Include(tfCalcRect);
    Canvas()->TextRect(r, text, format);
    int x = Left();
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

} // namespace vcl
