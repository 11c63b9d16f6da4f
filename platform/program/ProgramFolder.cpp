/*
 * Makes the running executable's folder the current folder, finding it through the /proc/self/exe
 * link. Each failure is reported on stderr, prefixed by Name, and returns false.
 */
#include "platform/program/ProgramFolder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace program {

bool EnterProgramFolder(const char* Name)
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot find the program's folder: %s\n", Name, ec.message().c_str());
        return false;
    }
    // parent_path drops the executable's file name, which leaves its folder.
    std::filesystem::current_path(self.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot enter the program's folder %s: %s\n", Name,
                     self.parent_path().string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

} // namespace program
