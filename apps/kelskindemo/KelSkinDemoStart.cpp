/*
 * Starts the gallery in a fixed order (edition, library and control units, toolkit, application)
 * and creates the settings module before the main form, whose pointer it returns.
 */
#include "apps/kelskindemo/KelSkinDemoStart.h"

#include "apps/common/uSkinRes.h"
#include "apps/kelskindemo/frmMain.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"

vcl::TForm* StartKelSkinDemo()
{
    vcl::SelectEdition(vcl::TEdition::KelSkinDemo);
    kelskin::RegisterLibraryUnits();
    kelskin::RegisterControlUnits();
    vcl::StartUp();
    vcl::Application->Initialize();
    vcl::Application->SetTitle(u"KelSkinDemo");
    // Created before MainForm, whose constructor looks up MainSkinRes.kelsknrs1 by path.
    vcl::Application->CreateForm(MainSkinRes);
    vcl::Application->CreateForm(kelskindemo::MainForm);
    return kelskindemo::MainForm;
}
