/*
 * Reads whole regular files under a size cap and writes files only by exclusive creation, either
 * as a new file or as a temporary renamed over the target. ReadWholeFile opens non-blocking,
 * judges the opened descriptor with fstat, then reads into a buffer sized from st_size that may
 * grow to one byte past the cap. WriteNewFile and ReplaceFile both go through CreateAndWrite,
 * which removes its file on any failure and returns an errno rather than raising.
 * RemoveFilesOfEndedProcesses deletes files whose names carry the id of a process that no longer
 * exists.
 */
#include "platform/base/WholeFile.h"

#include "platform/base/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// Closes the descriptor when it leaves scope, so every throw in ReadWholeFile closes it; a
// negative Fd is left alone.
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

// 0, or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // write may take fewer bytes than asked; the loop resumes after the written prefix, and
        // EINTR retries the same call.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// WriteNewFile; with modeOf, the new file takes the mode of that regular file.
int CreateAndWrite(const std::string& path, std::string_view bytes, const std::string* modeOf, bool sync)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int err = WriteAll(fd, bytes);
    struct stat st{};
    // The mode is copied only after every byte is written and only when modeOf names a regular
    // file; stat follows links to judge it.
    if (!err && modeOf && ::stat(modeOf->c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    if (!err && sync && ::fsync(fd) != 0) err = errno;
    // A failing close is reported only when nothing failed earlier, so the first errno is the one
    // returned.
    if (::close(fd) != 0 && !err) err = errno;
    // Any failure removes the partly written file, so the name is free again.
    if (err) ::unlink(path.c_str());
    return err;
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
    // Sized from fstat, already known to be at most maxBytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // Full buffer: it grows to double, at least 4096, at most maxBytes + 1; a file fstat
        // called empty gets 4096 (or maxBytes + 1 when smaller).
        if (got == bytes.size()) {
            // One byte past the size fstat gave tells whether the file grew.
            if (int64_t(got) >= maxBytes + 1) break;
            bytes.resize(std::min<size_t>(std::max<size_t>(got * 2, 4096), size_t(maxBytes) + 1));
        }
        const ssize_t n = ::read(file.Fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError("Cannot read file \"" + name + "\": " + std::strerror(errno));
        // End of file; a file that shrank since fstat ends here with fewer bytes than allocated.
        if (n == 0) break;
        got += size_t(n);
    }
    // got exceeds maxBytes only when the file grew while it was read.
    if (int64_t(got) > maxBytes)
        CannotOpen(name, "It grew past the " + std::to_string(maxBytes) + " bytes allowed while it was read");
    bytes.resize(got);
    return bytes;
}

int WriteNewFile(const std::string& path, std::string_view bytes)
{
    return CreateAndWrite(path, bytes, nullptr, false);
}

int ReplaceFile(const std::string& path, std::string_view bytes, TReplaceFileOptions options)
{
    // Beside the target, so that the rename cannot cross file systems.
    const std::filesystem::path target(path);
    int err = EEXIST;
    // Up to 100 names are tried while each is taken (EEXIST); any other error ends the loop at
    // once. Target /a/cfg.ini in process 123 first tries /a/.cfg.ini.tmp123-0.
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        std::filesystem::path tmp = target;
        tmp.replace_filename("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(attempt));
        // With KeepMode the target's own path is passed, so the temporary takes the mode of the
        // file it replaces.
        err = CreateAndWrite(tmp.string(), bytes, options.KeepMode ? &path : nullptr, options.Sync);
        if (err) continue;
        if (::rename(tmp.c_str(), path.c_str()) == 0) return 0;
        // A failed rename removes the temporary and returns rename's errno without trying another
        // name.
        err = errno;
        ::unlink(tmp.c_str());
        return err;
    }
    // Reached with EEXIST after 100 taken names, or with the errno of a failed create or write.
    return err;
}

void RemoveFilesOfEndedProcesses(const std::filesystem::path& folder, const std::string& prefix,
                                 const std::string& suffix)
{
    std::error_code ec;
    // With ec, a folder that cannot be opened yields no entries instead of raising.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than prefix and suffix together and begin and end with them.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const size_t dash = rest.find('-');
        // The middle must be 1 to 9 digits, '-', and at least one digit: "12-0" passes, "-3",
        // "12-" and "1a-2" are skipped; nine digits fit pid_t.
        if (dash == 0 || dash == std::string::npos || dash > 9 ||
            rest.find_first_not_of("0123456789", 0) != dash ||
            rest.find_first_not_of("0123456789", dash + 1) != std::string::npos || dash + 1 == rest.size())
            continue;
        const pid_t pid = pid_t(std::stol(rest.substr(0, dash)));
        // kill with signal 0 sends nothing; only ESRCH counts as an ended process, so EPERM (a
        // process of another user) keeps the file.
        if (pid == ::getpid() || (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
        // A failed removal is ignored through ec.
        std::filesystem::remove(entry.path(), ec);
    }
}

} // namespace rtl
