// Reading a file whole: only a regular file within its cap is read; anything else is
// refused at once with a message naming the file, a FIFO without a writer and a link
// to an endless device included.
#include "platform/base/SysUtils.h"
#include "platform/base/WholeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(WholeFile, OnlyARegularFileWithinItsCapIsRead)
{
    // The folder name includes the process id so concurrent runs use different folders. It is
    // cleared first in case an earlier run left it behind.
    const fs::path dir = fs::path(testing::TempDir()) / ("kel_wholefile_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "f";
    // The socket case opens a descriptor. It is kept out here so the loop can close it after that
    // case.
    int sock = -1;
    // In the sparse case, 5 << 29 = 2684354560 bytes are reserved with resize_file, so nothing is
    // written to disk. The cap is the library maximum, and the message must report the size.
    struct Case {
        const char* name;
        std::function<void()> make;
        int64_t cap;
        const char* error; // nullptr: read; else part of the EFOpenError message
        size_t size;
    } cases[] = {
        {"small", [&] { std::ofstream(file) << "hello"; }, 5, nullptr, 5},
        {"empty", [&] { std::ofstream{file}; }, 5, nullptr, 0},
        {"one byte over", [&] { std::ofstream(file) << "hello!"; }, 5, "It holds 6 bytes, more than the 5 allowed", 0},
        {"2.5 GB sparse", [&] { std::ofstream{file}; fs::resize_file(file, int64_t(5) << 29); }, rtl::kMaxWholeFileBytes,
         "It holds 2684354560 bytes", 0},
        {"a FIFO without a writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, 5, "It is a pipe (FIFO)", 0},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, 5, "It is a device", 0},
        {"a folder", [&] { fs::create_directory(file); }, 5, "It is a folder", 0},
        {"a socket",
         [&] {
             // Binding an AF_UNIX socket to the path creates a socket entry there. snprintf bounds
             // the copy to sun_path's size.
             sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", file.c_str());
             ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         },
         5, "No such device or address", 0}, // a socket cannot be opened at all
        {"missing", [] {}, 5, "No such file", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all clears whatever the previous case made, whether a file, folder, FIFO, socket
        // or link.
        fs::remove_all(file);
        c.make();
        // The one-second bound checks that a FIFO without a writer or a link to an endless device
        // is refused rather than waited on or read.
        const auto start = std::chrono::steady_clock::now();
        try {
            const std::vector<uint8_t> bytes = rtl::ReadWholeFile(file.string(), c.cap);
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(bytes.size(), c.size);
        } catch (const rtl::EFOpenError& e) {
            // An error where a read was expected fails and ends the test here.
            ASSERT_NE(c.error, nullptr) << e.what();
            // Every refusal must name the file in the same quoted prefix, whatever the reason.
            EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + file.string() + "\". "), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        if (sock >= 0) ::close(sock);
        sock = -1;
    }
    fs::remove_all(dir);
}

// Writing whole: a new file never takes a used name (a dangling link included), a
// replacement swaps a link for the file instead of writing through it, and a failure
// leaves neither half a file nor a temporary one behind.
TEST(WholeFile, WritingNeverGoesThroughALinkNorLeavesHalfAFile)
{
    // This test uses its own per-process folder, cleared before use and removed at the end.
    const fs::path dir = fs::path(testing::TempDir()) / ("kel_writefile_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "f", target = dir / "target";
    // Reads a whole file as text; a missing file gives an empty string.
    auto text = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct Case {
        const char* name;
        std::function<void()> make;
        bool replace;
        // error is the expected return value: 0 on success, otherwise an errno code.
        int error;
    } cases[] = {
        {"new: a free name", [] {}, false, 0},
        {"new: a file there", [&] { std::ofstream(file) << "old"; }, false, EEXIST},
        {"new: a dangling link", [&] { fs::create_symlink(target, file); }, false, EEXIST},
        {"new: no such folder", [&] { fs::remove_all(dir / "no"); }, false, ENOENT},
        {"replace: a file there", [&] { std::ofstream(file) << "old"; }, true, 0},
        {"replace: a link", [&] { std::ofstream(target) << "kept"; fs::create_symlink(target, file); }, true, 0},
        {"replace: a folder", [&] { fs::create_directories(file / "in"); }, true, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file);
        fs::remove_all(target);
        c.make();
        // Whether the link target existed is recorded before the write, to tell a kept target from
        // one wrongly created through a link.
        const bool hadTarget = fs::exists(target);
        // symlink_status keeps a link to a file from counting as a file.
        const bool hadFile = fs::is_regular_file(fs::symlink_status(file));
        // The ENOENT case writes inside a folder that does not exist.
        const fs::path path = c.error == ENOENT ? dir / "no" / "f" : file;
        const int err = c.replace ? rtl::ReplaceFile(path.string(), "new") : rtl::WriteNewFile(path.string(), "new");
        EXPECT_EQ(err, c.error) << std::strerror(err);
        if (!c.error) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(text(file), "new");
        }
        // A failed write must leave an existing file's old contents intact.
        if (c.error && hadFile) {
            EXPECT_EQ(text(file), "old");
        }
        // A replaced link must leave its target's text as it was. A dangling target must never be
        // created.
        if (hadTarget) {
            EXPECT_EQ(text(target), "kept");
        } else {
            EXPECT_FALSE(fs::exists(target)) << "nothing written through the link";
        }
        // The folder must hold only the file and the target, so any leftover temporary file fails
        // the count.
        int entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
        EXPECT_EQ(entries, int(fs::exists(fs::symlink_status(file))) + int(fs::exists(target)))
            << "no temporary file left";
    }
    // KeepMode: the replacement keeps the replaced file's mode.
    fs::remove_all(file);
    std::ofstream(file) << "old";
    // The mode is set to owner read/write (0600) so the test can check that KeepMode carries it
    // over to the new file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(rtl::ReplaceFile(file.string(), "new", {.KeepMode = true}), 0);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(text(file), "new");
    fs::remove_all(dir);
}
