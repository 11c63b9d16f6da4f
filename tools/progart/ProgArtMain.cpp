// kelskin-progart: writes the pictures of one program's folder.
//
//   kelskin-progart --program ZumList OUTDIR
//
// A file whose bytes are already there is left untouched, so a rebuild does not make
// the program folder look new.
#include "platform/codecs/Codecs.h"
#include "tools/progart/ProgramArt.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    std::string program, outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--program" && i + 1 < argc) program = argv[++i];
        else if (outDir.empty() && !a.starts_with("-")) outDir = a;
        else program.clear(), outDir.clear(), i = argc;
    }
    if (program != "ZumList" || outDir.empty()) {
        std::fprintf(stderr, "usage: kelskin-progart --program ZumList OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir(outDir);
        int written = 0;
        const auto files = progart::ZumListFiles();
        for (const progart::TProgramFile& f : files) {
            const std::filesystem::path path = dir / f.Name;
            std::filesystem::create_directories(path.parent_path());
            std::error_code ec;
            if (std::filesystem::file_size(path, ec) == f.Bytes.size() && !ec &&
                codecs::ReadFileBytes(path.string()) == f.Bytes)
                continue;
            codecs::WriteFileBytes(path.string(), f.Bytes);
            ++written;
        }
        std::printf("%zu pictures of %s in %s (%d written)\n", files.size(), program.c_str(), dir.string().c_str(),
                    written);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelskin-progart: %s\n", e.what());
        return 1;
    }
    return 0;
}
