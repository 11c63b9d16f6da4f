// A copy of ZumList's program folder for the scenes of its forms. Header only.
#pragma once

#include "core/uKelSkinRes.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace shot {

// A copy of the program folder's pictures under a temporary folder, current while it
// lives, so a settings file written there never reaches the build's program folder.
class TProgramFolder {
public:
    TProgramFolder() : FOld(std::filesystem::current_path())
    {
        namespace fs = std::filesystem;
        FDir = fs::temp_directory_path() / ("kelskin-shot-zumlist-" + std::to_string(::getpid()));
        fs::remove_all(FDir);
        fs::create_directories(FDir / "Skin");
        fs::copy(fs::path(ZUMLIST_DIR) / "Res", FDir / "Res", fs::copy_options::recursive);
        fs::copy(fs::path(ZUMLIST_DIR) / "Skin" / "Default", FDir / "Skin" / "Default", fs::copy_options::recursive);
        fs::current_path(FDir);
        kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(FDir.string() + "/"));
    }
    ~TProgramFolder()
    {
        kelskin::SetKelSkinBaseFolder(u"");
        std::error_code ec;
        std::filesystem::current_path(FOld, ec);
        std::filesystem::remove_all(FDir, ec);
    }
    void WriteSettings(const char* xml) const { std::ofstream(FDir / "Skin" / "Config.xml") << xml; }

private:
    std::filesystem::path FOld, FDir;
};

} // namespace shot
