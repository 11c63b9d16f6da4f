// KelSearchDemo: the search program. One skinned window with category tabs, a search
// edit and a search button; typing drops a suggestion list under the edit.
//
//   KelSearchDemo [--screenshot FILE] [--quit-after MS] [--help]
//
// The options are every program's (platform/program/ProgramRun.h). The program reads
// its pictures from Res\ beside it: it makes its own folder the current one at
// start-up, so it finds them whatever folder it is started from.
#include "apps/kelsearchdemo/program/Unit2.h"
#include "controls/KelControlsStartup.h"
#include "form/KelSkinStartup.h"
#include "platform/program/ProgramRun.h"
#include "platform/vcl/Forms.h"

#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    return program::RunProgram("KelSearchDemo", argc, argv, []() -> vcl::TComponent* {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) std::filesystem::current_path(self.parent_path(), ec);

        vcl::SelectEdition(vcl::TEdition::KelSearchDemo);
        kelskin::RegisterLibraryUnits();
        kelskin::RegisterControlUnits();
        vcl::StartUp();
        vcl::Application->Initialize();
        vcl::Application->SetTitle(u"KelSkin.Demo 自定义下拉列表");
        vcl::Application->CreateForm(kelsearch::Form2);
        return kelsearch::Form2;
    });
}
