// The skin settings loader: any bytes as Skin/Config.xml. Constructing the settings
// component (which loads the file) never raises and never crashes, the colour shift
// ends up within its ranges, the metrics within the bounds the loader takes, the
// settings are not left locked, and the file is not touched. A file that loaded is
// saved and read back to the same values. The run's folder goes when the run ends.
#include "core/uKelSkinRes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kFolderPrefix = "kelskin-fuzz-settings-";

// Removes the folders of runs that have ended (their process is gone), then, at the
// end of this run, this run's own.
void RemoveFolder()
{
    std::error_code ignored;
    fs::remove_all(fs::temp_directory_path() / (kFolderPrefix + std::to_string(::getpid())), ignored);
}

void RemoveStaleFolders()
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        const std::string pid = name.substr(kFolderPrefix.size());
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (!fs::exists("/proc/" + pid)) fs::remove_all(entry.path(), error);
    }
}

const fs::path& Folder()
{
    static const fs::path dir = [] {
        RemoveStaleFolders();
        fs::path d = fs::temp_directory_path() / (kFolderPrefix + std::to_string(::getpid()));
        fs::create_directories(d / "Skin");
        std::atexit(RemoveFolder);
        kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(d.string() + "/"));
        return d;
    }();
    return dir;
}

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Values {
    int style, order, hit, grad, title, titler, color, fram, h, s, b;
    bool operator==(const Values&) const = default;
};

Values Take(const kelskin::TKelSkinRes& r)
{
    const kelskin::TKelFormSkinRes& f = *r.Form();
    return {int(f.Style()), f.DefaultSkinOrder(), f.HitTestWidth(), f.GradientHeight(), f.TitleHeight(),
            f.TitlerColor(),  f.Color(),          f.FramWidth(),    kelskin::HSB_H,     kelskin::HSB_S,
            kelskin::HSB_B};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path file = Folder() / "Skin" / "Config.xml";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    kelskin::HSB_H = kelskin::HSB_S = kelskin::HSB_B = 0;
    try {
        kelskin::TKelSkinRes res(nullptr);
        if (kelskin::HSB_H < -180 || kelskin::HSB_H > 180 || kelskin::HSB_S < -100 || kelskin::HSB_S > 100 ||
            kelskin::HSB_B < -100 || kelskin::HSB_B > 100)
            std::abort();
        if (res.Form()->Locked() || res.Form()->Style() > kelskin::ssPicture) std::abort();
        const kelskin::TKelFormSkinRes& f = *res.Form();
        if (f.GradientHeight() < 0 || f.GradientHeight() > 2048 || f.TitleHeight() < 0 || f.TitleHeight() > 2048 ||
            f.FramWidth() < 0 || f.FramWidth() > 64 || f.HitTestWidth() < 0 || f.HitTestWidth() > 64 ||
            f.DefaultSkinOrder() < -1 || f.DefaultSkinOrder() > 64)
            std::abort();
        if (Read(file) != bytes) std::abort();
        // What loaded survives a save and a load.
        const Values before = Take(res);
        res.Save();
        kelskin::TKelSkinRes back(nullptr);
        if (!(Take(back) == before)) std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
