/*
 * Starts ZumList: picks its edition, registers the library's, the controls' and Unit2's units
 * before the toolkit starts, then creates MainSkinRes ahead of Form1, and returns Form1.
 */
#include "apps/zumlist/ZumListStart.h"

#include "apps/common/uSkinRes.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"

vcl::TForm* StartZumList()
{
    vcl::SelectEdition(vcl::TEdition::ZumList);
    kelskin::RegisterLibraryUnits();
    kelskin::RegisterControlUnits();
    RegisterUnit2();
    vcl::StartUp();
    vcl::Application->Initialize();
    vcl::Application->SetTitle(u"ZumList");
    vcl::Application->CreateForm(MainSkinRes);
    vcl::Application->CreateForm(Form1);
    return Form1;
}
