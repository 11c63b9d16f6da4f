// ZumList: the friend-list program.
//
//   ZumList [--screenshot FILE] [--quit-after MS] [--help]
//
// Runs on X11 when a display answers, on the headless desktop otherwise. Pictures are
// read relative to the current folder, so the program is started with its own folder
// (the one holding Res/ and Skin/) as the current folder. --screenshot writes the
// screen once start-up has settled (300 ms), or just before quitting when
// --quit-after ends the program sooner. On the headless desktop without options the
// screenshot goes to ZumList.png in the current folder and the program quits after
// 300 ms. Once the first frame is on the screen the program prints how long start-up
// took ("start-up: N ms").
#include "apps/programkit/ProgramKit.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/uSkinRes.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"
#include "platform/display/x11/SelectDisplay.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr const char* Usage =
    "usage: ZumList [--screenshot FILE] [--quit-after MS] [--help]\n"
    "  --screenshot FILE  write the screen as a PNG once start-up has settled (300 ms),\n"
    "                     or just before quitting when --quit-after is shorter\n"
    "  --quit-after MS    end the program after MS milliseconds\n"
    "Start it in its own folder (the one holding Res/ and Skin/). On the headless\n"
    "desktop (no X display, or KELSKIN_DISPLAY=headless) it writes ZumList.png in the\n"
    "current folder and quits after 300 ms.\n";

} // namespace

int main(int argc, char** argv)
{
    using vcl::Application;
    const auto started = std::chrono::steady_clock::now();
    programkit::TOptions options;
    if (int exitCode = 0; !programkit::ReadOptions(argc, argv, Usage, options, exitCode)) return exitCode;
    try {
        const std::string displayName = display::SelectDisplay();
        win::ResetWindowSystem();
        programkit::ApplyHeadlessDefaults(displayName, "ZumList.png", options);
        vcl::SelectEdition(vcl::TEdition::ZumList);
        kelskin::RegisterLibraryUnits();
        kelskin::RegisterControlUnits();
        vcl::StartUp();
        Application->Initialize();
        Application->SetTitle(u"ZumList");
        Application->CreateForm(MainSkinRes);
        Application->CreateForm(Form1);

        // The first timer tick comes after the shown form's first paint.
        programkit::After(Form1, 1, [started] {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            std::printf("start-up: %lld ms\n", static_cast<long long>(ms.count()));
            std::fflush(stdout);
        });
        programkit::ScheduleScreenshotAndQuit(Form1, options);

        Application->Run();
        vcl::ShutDown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ZumList: %s\n", e.what());
        return 1;
    }
    return 0;
}
