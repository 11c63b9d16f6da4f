#include "tools/shot/ShotKit.h"

#include "form/uKelSkinNCButton.h"
#include "platform/win/WinSystem.h"

namespace shot {

namespace {
std::unique_ptr<gr32::TBitmap32> GKept;
}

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

} // namespace shot
