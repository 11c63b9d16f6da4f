#include "tools/monkey/Programs.h"

#include "apps/kelsearchdemo/program/KelSearchDemoStart.h"
#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelskindemo/KelSkinDemoStart.h"
#include "apps/kelskindemo/frmMain.h"
#include "apps/zumlist/Unit1.h"
#include "apps/zumlist/ZumListStart.h"

namespace monkey {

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
    if (Name == "ZumList") return StartZumList();
    if (Name == "KelSkinDemo") return StartKelSkinDemo();
    if (Name == "KelSearchDemo") return StartKelSearchDemo();
    return nullptr;
}

vcl::TWinControl* ProbeControl(const std::string& Name)
{
    if (Name == "ZumList") return Form1 ? Form1->edt4 : nullptr;
    if (Name == "KelSearchDemo") return kelsearch::Form2 ? kelsearch::Form2->edt1 : nullptr;
    if (Name == "KelSkinDemo") return kelskindemo::MainForm ? kelskindemo::MainForm->kelsknpgcntrl1 : nullptr;
    return nullptr;
}

} // namespace monkey
