// KelSearchDemo: the search program. One skinned window with category tabs, a search
// edit and a search button; typing drops a suggestion list under the edit.
//
//   KelSearchDemo [--screenshot FILE] [--quit-after MS] [--help]
//
// The options are every program's (platform/program/ProgramRun.h). The program reads
// its pictures from Res\ beside it: it makes its own folder the current one at
// start-up, so it finds them whatever folder it is started from.
#include "apps/kelsearchdemo/program/KelSearchDemoStart.h"
#include "platform/program/ProgramFolder.h"
#include "platform/program/ProgramRun.h"

int main(int argc, char** argv)
{
    return program::RunProgram("KelSearchDemo", argc, argv, []() -> vcl::TComponent* {
        program::EnterProgramFolder("KelSearchDemo");
        return StartKelSearchDemo();
    });
}
