/*
 * Selects the KelSearchDemo edition and registers the library's and the controls' units before the
 * toolkit starts, then initialises the application and creates Form2, which it returns.
 */
#include "apps/kelsearchdemo/program/KelSearchDemoStart.h"

#include "apps/kelsearchdemo/program/Unit2.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"

vcl::TForm* StartKelSearchDemo()
{
    vcl::SelectEdition(vcl::TEdition::KelSearchDemo);
    kelskin::RegisterLibraryUnits();
    kelskin::RegisterControlUnits();
    vcl::StartUp();
    vcl::Application->Initialize();
    vcl::Application->SetTitle(u"KelSkin.Demo 自定义下拉列表");
    vcl::Application->CreateForm(kelsearch::Form2);
    return kelsearch::Form2;
}
