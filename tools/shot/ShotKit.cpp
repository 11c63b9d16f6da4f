#include "tools/shot/ShotKit.h"

#include "form/uKelSkinNCButton.h"
#include "platform/vcl/Canvas.h"
#include "platform/win/WinSystem.h"

namespace shot {

namespace {
std::unique_ptr<gr32::TBitmap32> GKept;


// Paints a prepared picture over its whole client area.
class TSheetForm : public vcl::TForm {
public:
    using vcl::TForm::TForm;
    gr32::TBitmap32 Sheet;

protected:
    void Paint() override { Canvas()->StretchDrawBitmap32(Sheet.BoundsRect(), Sheet); }
};

} // namespace

void KeepScreen(display::THeadlessDesktop& desktop)
{
    GKept = std::make_unique<gr32::TBitmap32>(desktop.Capture());
}

const gr32::TBitmap32* KeptScreen() { return GKept.get(); }

void Settle(display::THeadlessDesktop& desktop, uint64_t ms)
{
    const uint64_t target = desktop.Now() + ms;
    for (;;) {
        win::ProcessPendingMessages();
        auto next = win::NextTimerDue();
        if (next && *next <= target) {
            if (*next > desktop.Now()) desktop.SetNow(*next);
            continue;
        }
        if (target > desktop.Now()) desktop.SetNow(target);
        win::ProcessPendingMessages();
        return;
    }
}

vcl::TForm* SkinnedForm(kelskin::TKelSkinForm** skin)
{
    auto* form = vcl::CreateForm<vcl::TForm>(vcl::Application);
    form->SetBorderStyle(vcl::bsSizeable);
    form->SetBounds(50, 50, 400, 300);
    auto* s = new kelskin::TKelSkinForm(form);
    if (skin) *skin = s;
    return form;
}

void AddSystemButtons(vcl::TForm* form)
{
    new kelskin::TKelSkinSystemButton(form);
    for (auto kind : {kelskin::bkMaximize, kelskin::bkMinimize})
        (new kelskin::TKelSkinSystemButton(form))->SetKind(kind);
}

void ShowSheet(display::THeadlessDesktop& desktop,
               const std::function<void(gr32::TBitmap32& sheet, int width, int height)>& Paint)
{
    const rtl::TRect screen = desktop.Monitors().front().Monitor;
    auto* form = vcl::CreateForm<TSheetForm>(vcl::Application);
    form->SetBorderStyle(vcl::bsNone);
    form->SetBounds(screen.Left, screen.Top, screen.Width(), screen.Height());
    Paint(form->Sheet, screen.Width(), screen.Height());
    form->Show();
}

} // namespace shot
