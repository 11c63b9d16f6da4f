/*
 * Implements the hint popup window. The constructor picks the info colours and Screen's hint font,
 * and CreateParams makes a topmost tool popup owned by the application's window. CalcHintRect
 * measures text with the same font, flags and margins that Paint later draws with, so the measured
 * rectangle fits the painted text. ActivateHint places, shows and repaints the window without
 * activating it.
 */
#include "platform/vcl/HintWindow.h"

#include "platform/vcl/Forms.h"

namespace vcl {

using namespace win;

namespace {
// Space between the border and the text on each side; added twice, with Border, in CalcHintRect.
constexpr int Margin = 2;
constexpr int Border = 1;
} // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetColor(clInfoBk);
    if (Screen) Font()->Assign(Screen->HintFont());
    Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = Application ? Application->Handle() : nullptr;
}

rtl::TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint)
{
    // Bottom starts at 0 so tfCalcRect can grow the height; the width is kept at least 1 so word
    // breaking has room.
    rtl::TRect r = rtl::Rect(0, 0, std::max(MaxWidth, 1), 0);
    String text = AHint;
    // The canvas takes the window's font before measuring, so the size matches what Paint draws.
    Canvas()->Font()->Assign(Font());
    Canvas()->TextRect(r, text, TTextFormat{tfCalcRect, tfWordBreak, tfNoPrefix, tfLeft});
    // Example: text laid out as 100 x 13 gives Rect(0, 0, 106, 19).
    r.Right += 2 * (Margin + Border);
    r.Bottom += 2 * (Margin + Border);
    return r;
}

void THintWindow::ActivateHint(const rtl::TRect& Rect, const String& AHint)
{
    SetCaption(AHint);
    HWND h = Handle();
    SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
    SetWindowPos(h, HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    FActive = true;
    Invalidate();
    Update();
}

void THintWindow::ReleaseHandle()
{
    FActive = false;
    if (HandleAllocated()) DestroyHandle();
}

void THintWindow::Paint()
{
    TCanvas* c = Canvas();
    rtl::TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    // Only Margin is taken off, because the client rectangle already lies inside the WS_BORDER
    // frame.
    rtl::InflateRect(r, -Margin, -Margin);
    String text = Caption();
    c->TextRect(r, text, TTextFormat{tfWordBreak, tfNoPrefix, tfLeft});
}

} // namespace vcl
