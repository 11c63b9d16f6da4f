#include "platform/base/WholeFile.h"

#include "platform/base/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

struct TFd {
    int Fd;
    ~TFd()
    {
        if (Fd >= 0) ::close(Fd);
    }
};

[[noreturn]] void CannotOpen(const std::string& path, const std::string& reason)
{
    throw EFOpenError("Cannot open file \"" + path + "\". " + reason);
}

const char* Kind(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

} // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path, int64_t maxBytes, const std::string& shown)
{
    const std::string& name = shown.empty() ? path : shown;
    const TFd file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.Fd < 0) CannotOpen(name, std::strerror(errno));
    struct stat st{};
    if (::fstat(file.Fd, &st) != 0) CannotOpen(name, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) CannotOpen(name, std::string("It is ") + Kind(st.st_mode) + ", not a regular file");
    if (st.st_size > maxBytes)
        CannotOpen(name, "It holds " + std::to_string(st.st_size) + " bytes, more than the " +
                             std::to_string(maxBytes) + " allowed");
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // One byte past the size fstat gave tells whether the file grew.
            if (int64_t(got) >= maxBytes + 1) break;
            bytes.resize(std::min<size_t>(std::max<size_t>(got * 2, 4096), size_t(maxBytes) + 1));
        }
        const ssize_t n = ::read(file.Fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError("Cannot read file \"" + name + "\": " + std::strerror(errno));
        if (n == 0) break;
        got += size_t(n);
    }
    if (int64_t(got) > maxBytes)
        CannotOpen(name, "It grew past the " + std::to_string(maxBytes) + " bytes allowed while it was read");
    bytes.resize(got);
    return bytes;
}

} // namespace rtl
