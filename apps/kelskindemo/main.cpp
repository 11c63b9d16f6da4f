// KelSkinDemo: the control gallery on the display a program would use (X11 when a
// server answers, the headless desktop otherwise).
//
//   KelSkinDemo [--screenshot FILE] [--quit-after MS] [--help]
//
// --screenshot writes the screen once start-up has settled (300 ms), or just before
// quitting when --quit-after ends the program sooner; --quit-after ends the program
// after MS milliseconds. On the headless desktop nobody can look at a window, so
// without options it writes KelSkinDemo.png in the current folder, prints the path and
// quits.
#include "apps/kelskindemo/frmMain.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"
#include "platform/vcl/Forms.h"
#include "tools/runkit/ProgramRun.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace vcl;

constexpr const char* Usage =
    "usage: KelSkinDemo [--screenshot FILE] [--quit-after MS] [--help]\n"
    "  --screenshot FILE  write the screen as a PNG once start-up has settled (300 ms),\n"
    "                     or just before quitting when --quit-after is shorter\n"
    "  --quit-after MS    end the program after MS milliseconds\n"
    "On the headless desktop (no X display, or KELSKIN_DISPLAY=headless) the gallery\n"
    "writes KelSkinDemo.png in the current folder and quits after 300 ms.\n";

} // namespace

int main(int argc, char** argv)
{
    runkit::TOptions options;
    if (const int code = runkit::ParseOrExit(argc, argv, options, Usage); code >= 0) return code;
    try {
        runkit::StartDisplay(options, "KelSkinDemo.png");
        vcl::SelectEdition(vcl::TEdition::KelSkinDemo);
        kelskin::RegisterLibraryUnits();
        kelskin::RegisterControlUnits();
        vcl::StartUp();
        Application->Initialize();
        Application->SetTitle(u"KelSkinDemo");
        Application->CreateForm(kelskindemo::MainForm);
        runkit::ArmTimers(kelskindemo::MainForm, options);

        Application->Run();
        vcl::ShutDown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "KelSkinDemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
