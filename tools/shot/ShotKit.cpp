#include "tools/shot/ShotKit.h"

#include "core/uKelSkinRes.h"
#include "form/uKelSkinNCButton.h"
#include "platform/vcl/Canvas.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <fstream>
#include <string>
#include <unistd.h>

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

namespace {

display::THeadlessDesktop* GKeepDesktop = nullptr;

void KeepScreenNow(win::HWND, win::UINT, win::UINT_PTR id, win::DWORD)
{
    win::KillTimer(nullptr, id);
    if (GKeepDesktop) KeepScreen(*GKeepDesktop);
    GKeepDesktop = nullptr;
}
} // namespace

void KeepScreenAfter(display::THeadlessDesktop& desktop, uint32_t Ms)
{
    GKeepDesktop = &desktop;
    win::SetTimer(nullptr, 0, Ms, KeepScreenNow);
}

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

void MovePointer(display::THeadlessDesktop& desktop, int x, int y)
{
    display::TInputEvent move;
    move.Kind = display::TInputKind::MouseMove;
    move.Pos = {x, y};
    move.HasPos = true;
    move.Time = desktop.Now();
    desktop.QueueInput(move);
}

void QueueKey(display::THeadlessDesktop& desktop, uint64_t at, uint16_t vk)
{
    for (auto kind : {display::TInputKind::KeyDown, display::TInputKind::KeyUp}) {
        display::TInputEvent e;
        e.Time = desktop.Now() + at;
        e.Kind = kind;
        e.VirtualKey = vk;
        desktop.QueueInput(e);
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

TProgramCopy::TProgramCopy(const std::filesystem::path& programDir, const char* name)
    : FOld(std::filesystem::current_path())
{
    namespace fs = std::filesystem;
    FDir = fs::temp_directory_path() / ("kelskin-shot-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(FDir);
    fs::create_directories(FDir / "Skin");
    fs::copy(programDir / "Res", FDir / "Res", fs::copy_options::recursive);
    fs::copy(programDir / "Skin" / "Default", FDir / "Skin" / "Default", fs::copy_options::recursive);
    fs::current_path(FDir);
    kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(FDir.string() + "/"));
}

TProgramCopy::~TProgramCopy()
{
    kelskin::SetKelSkinBaseFolder(u"");
    std::error_code ec;
    std::filesystem::current_path(FOld, ec);
    std::filesystem::remove_all(FDir, ec);
}

void TProgramCopy::WriteSettings(const char* xml) const { std::ofstream(FDir / "Skin" / "Config.xml") << xml; }

} // namespace shot
