// kelskin-shot SCENE FILE.png: renders a named scene on the headless desktop (one
// 800 x 600 monitor, desktop colour $FF3A6EA5), lets it settle on the virtual clock
// and writes the screen as a PNG. A scene is one function and one row of the table.
#include "form/KelSkinStartup.h"
#include "form/uKelSkinForm.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace {

using namespace vcl;

// Pumps messages while the virtual clock moves `ms` forward, stopping at every due timer.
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

// A sizeable 400 x 300 form at (50, 50) with a default skin component, not yet shown.
TForm* SkinnedForm(kelskin::TKelSkinForm** skin = nullptr)
{
    auto* form = CreateForm<TForm>(Application);
    form->SetBorderStyle(bsSizeable);
    form->SetBounds(50, 50, 400, 300);
    auto* s = new kelskin::TKelSkinForm(form);
    if (skin) *skin = s;
    return form;
}

void SceneSkinForm(display::THeadlessDesktop& desktop)
{
    SkinnedForm()->Show();
    Settle(desktop, 200);
}

void SceneSkinFormMaximized(display::THeadlessDesktop& desktop)
{
    TForm* form = SkinnedForm();
    form->Show();
    Settle(desktop, 200);
    win::SendMessage(form->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    Settle(desktop, 200);
}

void SceneSkinFormFlat(display::THeadlessDesktop& desktop)
{
    kelskin::TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    skin->SetFramWidth(0);
    form->Show();
    Settle(desktop, 200);
}

struct TScene {
    const char* Name;
    void (*Render)(display::THeadlessDesktop&);
};

const TScene Scenes[] = {
    {"skinform", SceneSkinForm},
    {"skinform-maximized", SceneSkinFormMaximized},
    {"skinform-flat", SceneSkinFormFlat},
};

int Usage()
{
    std::fprintf(stderr, "usage: kelskin-shot SCENE FILE.png\nscenes:");
    for (const auto& s : Scenes) std::fprintf(stderr, " %s", s.Name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return Usage();
    const TScene* scene = nullptr;
    for (const auto& s : Scenes)
        if (std::strcmp(s.Name, argv[1]) == 0) scene = &s;
    if (!scene) return Usage();
    try {
        auto owned = std::make_unique<display::THeadlessDesktop>();
        display::THeadlessDesktop& desktop = *owned;
        desktop.SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 600}}});
        desktop.SetDesktopColor(0xFF3A6EA5);
        display::SetCurrent(std::move(owned));
        win::ResetWindowSystem();
        kelskin::RegisterLibraryUnits();
        vcl::StartUp();
        scene->Render(desktop);
        desktop.SavePng(argv[2]);
        vcl::ShutDown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelskin-shot: %s\n", e.what());
        return 1;
    }
    return 0;
}
