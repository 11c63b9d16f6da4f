// KelSkinDemo: the control gallery, the library's showcase.
//
//   KelSkinDemo [--screenshot FILE] [--quit-after MS] [--help]
//
// The options are every program's (platform/program/ProgramRun.h). The program reads
// its pictures from Res\ beside it: it makes its own folder the current one at
// start-up, so it finds them whatever folder it is started from.
#include "apps/kelskindemo/KelSkinDemoStart.h"
#include "platform/program/ProgramFolder.h"
#include "platform/program/ProgramRun.h"

int main(int argc, char** argv)
{
    return program::RunProgram("KelSkinDemo", argc, argv, []() -> vcl::TComponent* {
        program::EnterProgramFolder("KelSkinDemo");
        return StartKelSkinDemo();
    });
}
