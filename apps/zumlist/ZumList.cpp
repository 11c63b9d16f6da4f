// ZumList: the friend-list program.
//
//   ZumList [--screenshot FILE] [--quit-after MS] [--help]
//
// Runs on X11 when a display answers, on the headless desktop otherwise (the options
// are the programs' own, see platform/program/ProgramRun.h). The program reads its
// pictures from Res\ beside it: it makes its own folder the current one at start-up,
// so it finds them whatever folder it is started from. Once the first frame is on the
// screen it prints how long start-up took ("start-up: N ms").
#include "apps/zumlist/ZumListStart.h"
#include "platform/program/ProgramFolder.h"
#include "platform/program/ProgramRun.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    return program::RunProgram("ZumList", argc, argv, [started]() -> vcl::TComponent* {
        program::EnterProgramFolder("ZumList");
        vcl::TForm* form = StartZumList();

        // The first timer tick comes after the shown form's first paint.
        auto* report = new vcl::TTimer(form);
        report->SetInterval(1);
        report->OnTimer = [report, started](vcl::TObject*) {
            report->SetEnabled(false);
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            std::printf("start-up: %lld ms\n", static_cast<long long>(ms.count()));
            std::fflush(stdout);
        };
        report->SetEnabled(true);
        return form;
    });
}
