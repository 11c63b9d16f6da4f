#include "tools/monkey/Programs.h"

#include "apps/kelsearchdemo/program/KelSearchDemoStart.h"
#include "apps/kelskindemo/KelSkinDemoStart.h"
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

} // namespace monkey
