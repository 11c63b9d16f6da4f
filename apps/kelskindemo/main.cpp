// KelSkinDemo: the control gallery, the library's showcase.
//
//   KelSkinDemo [--screenshot FILE] [--quit-after MS] [--help]
//
// The options are every program's (platform/program/ProgramRun.h). Pictures are read
// relative to the current folder, so the program is started with its own folder (the
// one holding Res/ and Skin/) as the current folder.
#include "apps/kelskindemo/KelSkinDemoStart.h"
#include "platform/program/ProgramRun.h"

int main(int argc, char** argv)
{
    return program::RunProgram("KelSkinDemo", argc, argv, []() -> vcl::TComponent* { return StartKelSkinDemo(); });
}
