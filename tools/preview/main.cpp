// kelskin-preview: shows what the library can do today on the display a program would
// use (X11 when a server answers, the headless desktop otherwise), until the programs
// themselves exist. `./run` starts it.
//
//   kelskin-preview [--screenshot FILE] [--quit-after MS] [--help]
//
// --screenshot writes the screen once start-up has settled (300 ms), or just before
// quitting when --quit-after ends the program sooner; --quit-after ends the program
// after MS milliseconds. On the headless desktop nobody can look at a window,
// so without options it writes the screenshot to kelskin-preview.png in the current
// folder, prints the path and quits.
#include "form/KelSkinStartup.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "platform/display/x11/SelectDisplay.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

using namespace vcl;

constexpr unsigned SettleMs = 300;

struct TOptions {
    std::string Screenshot;
    long QuitAfter = -1;
    bool Help = false;
};

constexpr const char* Usage =
    "usage: kelskin-preview [--screenshot FILE] [--quit-after MS] [--help]\n"
    "  --screenshot FILE  write the screen as a PNG once start-up has settled (300 ms),\n"
    "                     or just before quitting when --quit-after is shorter\n"
    "  --quit-after MS    end the program after MS milliseconds\n"
    "On the headless desktop (no X display, or KELSKIN_DISPLAY=headless) the preview\n"
    "writes kelskin-preview.png in the current folder and quits after 300 ms.\n";

bool ParseOptions(int argc, char** argv, TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            options.Help = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.Screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.QuitAfter = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || options.QuitAfter < 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

// A one-shot timer owned by the form, so it dies with it.
void After(TComponent* owner, unsigned ms, std::function<void()> action)
{
    auto* timer = new TTimer(owner);
    timer->SetInterval(ms == 0 ? 1 : ms);
    timer->OnTimer = [timer, action](TObject*) {
        timer->SetEnabled(false);
        action();
    };
    timer->SetEnabled(true);
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (options.Help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    try {
        const std::string displayName = display::SelectDisplay();
        win::ResetWindowSystem();
        if (displayName == "headless") {
            if (options.Screenshot.empty()) options.Screenshot = "kelskin-preview.png";
            if (options.QuitAfter < 0) options.QuitAfter = SettleMs;
        }
        // The preview shows the first program's library.
        vcl::SelectEdition(vcl::TEdition::ZumList);
        kelskin::RegisterLibraryUnits();
        vcl::StartUp();
        Application->Initialize();
        Application->SetTitle(u"KelSkin preview");

        TForm* form = nullptr;
        Application->CreateForm(form);
        form->SetBorderStyle(bsSizeable);
        form->SetPosition(poScreenCenter);
        form->SetBounds(0, 0, 480, 340);
        form->SetCaption(u"KelSkin preview");
        new kelskin::TKelSkinForm(form);
        new kelskin::TKelSkinSystemButton(form); // close
        for (auto kind : {kelskin::bkMaximize, kelskin::bkMinimize})
            (new kelskin::TKelSkinSystemButton(form))->SetKind(kind);

        const std::string file = options.Screenshot;
        auto screenshot = [file] {
            display::SaveScreenshot(file);
            std::printf("screenshot: %s\n", rtl::StringToUtf8(ExpandFileName(rtl::Utf8ToString(file))).c_str());
            std::fflush(stdout);
        };
        // A quit before the screen has settled still writes the screenshot, just before.
        const bool quitFirst = options.QuitAfter >= 0 && options.QuitAfter <= long(SettleMs);
        if (!file.empty() && !quitFirst) After(form, SettleMs, screenshot);
        if (options.QuitAfter >= 0)
            After(form, unsigned(options.QuitAfter), [screenshot, shoot = quitFirst && !file.empty()] {
                if (shoot) screenshot();
                Application->Terminate();
            });

        Application->Run();
        vcl::ShutDown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelskin-preview: %s\n", e.what());
        return 1;
    }
    return 0;
}
