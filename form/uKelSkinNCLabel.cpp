/*
 * Implements the caption label and the form drag it shares with the image. Changes to the font,
 * caption or ellipsis position repaint through Invalidate. Each Paint measures the caption in the
 * label's font into Width and Height, then draws it at the position, optionally under a glow,
 * either in full or within MaxWidth using the ellipsis format. Text goes out through the bitmap's
 * own text output or, with RenderText, through a blended renderer.
 */
#include "form/uKelSkinNCLabel.h"

#include "core/uKelComm.h"
#include "form/uKelSkinForm.h"
#include "platform/text/DrawText.h"
#include "platform/text/TextOut.h"
#include "platform/win/Windows.h"

namespace kelskin {

using namespace win;

void DragNCCtrlForm(TKelSkinNCCtrlBase* Ctrl)
{
    // An image border's window carries the control for the form underneath: the drag
    // belongs to that form, or the side window would tear off alone.
    vcl::TForm* target = Ctrl->SourceForm() ? Ctrl->SourceForm() : Ctrl->Form();
    // Capture is released so the system move loop gets the mouse; SC_MOVE + HTCAPTION starts it as
    // if the caption were dragged, and SendMessage returns only when the drag ends.
    ReleaseCapture();
    if (target && !target->ComponentState().Contains(vcl::csDestroying))
        SendMessage(target->Handle(), WM_SYSCOMMAND, SC_MOVE + HTCAPTION, 0);
}

TKelSkinNCLabel::TKelSkinNCLabel(vcl::TComponent* AOwner)
    : TKelSkinNCCtrlBase(AOwner),
      FFont(std::make_unique<vcl::TFont>()),
      FLight(std::make_unique<TKelLightClass>())
{
    FCaption = FForm ? FForm->Caption() : rtl::String(u"NCLabel");
    // Any change to the label's font object reaches Changed and repaints.
    FFont->OnChange = [this](vcl::TObject* Sender) { FontChanged(Sender); };
    FPos->SetXValue(5);
    FPos->SetYValue(5);
}

TKelSkinNCLabel::~TKelSkinNCLabel()
{
    FLight.reset();
    FFont.reset();
}

void TKelSkinNCLabel::Changed()
{
    Invalidate();
}

void TKelSkinNCLabel::SetEllipsisPosition(TEllipsisPosition Value)
{
    if (StoreIfChanged(FEllipsisPosition, Value)) Changed();
}

void TKelSkinNCLabel::FontChanged(vcl::TObject*)
{
    Changed();
}

void TKelSkinNCLabel::SetLight(TKelLightClass* Value)
{
    // Copies into the label's own light object; passing that object itself does nothing.
    if (Value != FLight.get()) FLight->Assign(Value);
}

void TKelSkinNCLabel::SetCaption(const rtl::String& Value)
{
    FCaption = Value;
    Changed();
}

void TKelSkinNCLabel::SetFont(vcl::TFont* Value)
{
    if (Value != FFont.get()) FFont->Assign(Value);
}

void TKelSkinNCLabel::LMouseDown()
{
    const auto alive = AliveFlag();
    // The move loop can outlast the control, so the flag copied beforehand decides whether the
    // base press handler runs.
    if (FCaptureMouse) DragNCCtrlForm(this);
    if (*alive) TKelSkinNCCtrlBase::LMouseDown();
}

void TKelSkinNCLabel::Paint(gr32::TBitmap32& Canvas)
{
    TKelSkinNCCtrlBase::Paint(Canvas);
    Canvas.Font()->Assign(FFont.get());
    vcl::TCanvas* canvas = Canvas.Canvas();
    canvas->Font()->Assign(FFont.get());
    // The canvas selects its font only for its own text calls: measure in Font.
    const HDC dc = canvas->Handle();
    // The font goes into the device context only for measuring and is restored right after.
    const HGDIOBJ old = SelectObject(dc, canvas->Font()->Handle());
    FWidth = GetTextWidth(dc, FCaption);
    FHeight = GetTextHeight(dc, FCaption);
    SelectObject(dc, old);
    const int x = FPos->GetX(), y = FPos->GetY();
    // MaxWidth 0 draws the whole caption, with no clipping and no ellipsis.
    if (FMaxWidth == 0) {
        if (FLight->Active())
            DrawTextGlow(*canvas, rtl::TRect{x, y, x + FWidth, y + FHeight}, FCaption, FLight->Color(), DT_VCENTER,
                         FLight->GlowPasses());
        if (FRenderText)
            Canvas.RenderText(x, y, FCaption, 0, gr32::Color32(FFont->Color()));
        else
            Canvas.Textout(x, y, FCaption);
        return;
    }
    // MaxWidth 80 at (5, 5) with a 14-pixel-high text gives the rectangle (5, 5, 85, 19).
    const rtl::TRect r{x, y, x + FMaxWidth, y + FHeight};
    const unsigned format = EllipsisFlag(FEllipsisPosition);
    if (FLight->Active()) DrawTextGlow(*canvas, r, FCaption, FLight->Color(), format, FLight->GlowPasses());
    if (FRenderText) {
        // Laid out as the plain text would be, then blended line by line.
        const text::TTextLayout layout = text::LayoutText(FFont->TextFont(), FCaption, r, format);
        for (const text::TLayoutLine& line : layout.Lines)
            text::RenderText(Canvas, line.X, line.Y, line.Text, FFont->TextFont(), gr32::Color32(FFont->Color()), &r);
        // The bitmap is told of the change once, after all lines are drawn.
        Canvas.Changed();
    } else {
        Canvas.Textout(r, format, FCaption);
    }
}

} // namespace kelskin
