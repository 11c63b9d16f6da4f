// KelSkinDemo: the control gallery, the library's showcase.
//
//   KelSkinDemo [--screenshot FILE] [--quit-after MS] [--help]
//
// The options are every program's (platform/program/ProgramRun.h). Pictures are read
// relative to the current folder, so the program is started with its own folder (the
// one holding Res/ and Skin/) as the current folder.
#include "apps/common/uSkinRes.h"
#include "apps/kelskindemo/frmMain.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"
#include "platform/program/ProgramRun.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv)
{
    return program::RunProgram("KelSkinDemo", argc, argv, []() -> vcl::TComponent* {
        vcl::SelectEdition(vcl::TEdition::KelSkinDemo);
        kelskin::RegisterLibraryUnits();
        kelskin::RegisterControlUnits();
        vcl::StartUp();
        vcl::Application->Initialize();
        vcl::Application->SetTitle(u"KelSkinDemo");
        vcl::Application->CreateForm(MainSkinRes);
        vcl::Application->CreateForm(kelskindemo::MainForm);
        return kelskindemo::MainForm;
    });
}
