#include "tools/monkey/Programs.h"

#include "apps/common/uSkinRes.h"
#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelskindemo/frmMain.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/Unit2.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"
#include "platform/vcl/Forms.h"

namespace monkey {

namespace {

void StartLibrary(vcl::TEdition Edition, const char16_t* Title)
{
    vcl::SelectEdition(Edition);
    kelskin::RegisterLibraryUnits();
    kelskin::RegisterControlUnits();
    if (Edition == vcl::TEdition::ZumList) RegisterUnit2(); // the chat window's unit
    vcl::StartUp();
    vcl::Application->Initialize();
    vcl::Application->SetTitle(Title);
}

} // namespace

bool KnownProgram(const std::string& Name)
{
    return Name == "ZumList" || Name == "KelSkinDemo" || Name == "KelSearchDemo";
}

std::string ProgramFolder(const std::string& Name)
{
    if (Name == "ZumList") return ZUMLIST_DIR;
    if (Name == "KelSkinDemo") return KELSKINDEMO_DIR;
    if (Name == "KelSearchDemo") return KELSEARCHDEMO_DIR;
    return {};
}

vcl::TComponent* StartProgram(const std::string& Name)
{
    if (Name == "ZumList") {
        StartLibrary(vcl::TEdition::ZumList, u"ZumList");
        vcl::Application->CreateForm(MainSkinRes);
        vcl::Application->CreateForm(Form1);
        return Form1;
    }
    if (Name == "KelSkinDemo") {
        StartLibrary(vcl::TEdition::KelSkinDemo, u"KelSkinDemo");
        vcl::Application->CreateForm(MainSkinRes);
        vcl::Application->CreateForm(kelskindemo::MainForm);
        return kelskindemo::MainForm;
    }
    if (Name == "KelSearchDemo") {
        StartLibrary(vcl::TEdition::KelSearchDemo, u"KelSkin.Demo 自定义下拉列表");
        vcl::Application->CreateForm(kelsearch::Form2);
        return kelsearch::Form2;
    }
    return nullptr;
}

} // namespace monkey
