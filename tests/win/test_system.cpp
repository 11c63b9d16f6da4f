// System services: parameters, registry store, version, stand-in modules, cursors.
#include "tests/support/BoundedRun.h"
#include "tests/support/TestKit.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace win;
using namespace testkit;

namespace {

class System : public TDesktopTest {};

} // namespace

TEST_F(System, MenuAnimationAndFadeSettingsAreAProcessTable)
{
    BOOL v = FALSE;
    // Selection fade starts on; each SET action below takes its value in pvParam itself, while
    // each GET action writes a BOOL through pvParam.
    ASSERT_TRUE(SystemParametersInfo(SPI_GETSELECTIONFADE, 0, &v, 0));
    EXPECT_TRUE(v);
    struct Case { UINT set, get; };
    for (const Case c : {Case{SPI_SETSELECTIONFADE, SPI_GETSELECTIONFADE}, Case{SPI_SETMENUFADE, SPI_GETMENUFADE},
                         Case{SPI_SETMENUANIMATION, SPI_GETMENUANIMATION}}) {
        EXPECT_TRUE(SystemParametersInfo(c.set, 0, nullptr, 0)); // FALSE travels in pvParam
        SystemParametersInfo(c.get, 0, &v, 0);
        EXPECT_FALSE(v) << std::hex << c.get;
        // TRUE travels by casting the integer to a pointer, the same channel as FALSE above.
        SystemParametersInfo(c.set, 0, reinterpret_cast<LPVOID>(uintptr_t(TRUE)), 0);
        SystemParametersInfo(c.get, 0, &v, 0);
        EXPECT_TRUE(v) << std::hex << c.get;
    }
    // An action code outside the table makes the call fail.
    EXPECT_FALSE(SystemParametersInfo(0x9999, 0, &v, 0));
}

TEST_F(System, RegistryReadsStringsAndNeverCreatesKeys)
{
    HKEY key = nullptr;
    // Opening a missing key fails with ERROR_FILE_NOT_FOUND; the repeat proves the failed open
    // left no key behind.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Kel\\Skin", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Kel\\Skin", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
        << "opening did not create it";
    // SetRegistryValue makes the key path as needed; key paths and value names then match without
    // regard to case, as the lower-case open and query show.
    SetRegistryValue(u"Software\\Kel\\Skin", u"Path", u"C:\\Skins\\Blue");
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"software\\kel\\skin", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // A null data buffer asks only for type and size: 13 characters plus terminator at 2 bytes
    // each is 28 bytes.
    EXPECT_EQ(RegQueryValueEx(key, u"path", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, (13u + 1u) * 2u);
    char16_t small[4];
    DWORD smallSize = sizeof small;
    // A 4-unit, 8-byte buffer is too small: the call fails with ERROR_MORE_DATA and writes the
    // needed 28 bytes back into smallSize.
    EXPECT_EQ(RegQueryValueEx(key, u"Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, size);
    char16_t buf[32];
    DWORD bufSize = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(key, u"Path", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &bufSize), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buf), u"C:\\Skins\\Blue");
    EXPECT_EQ(RegQueryValueEx(key, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    HKEY parent = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Kel", 0, KEY_READ, &parent), ERROR_SUCCESS);
    HKEY sub = nullptr;
    // Subkeys open relative to an already open key as well as from the root.
    EXPECT_EQ(RegOpenKeyEx(parent, u"Skin", 0, KEY_READ, &sub), ERROR_SUCCESS);
    for (HKEY k : {key, parent, sub}) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // Each handle closes once; closing the first again is refused as an invalid handle.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(System, RegistryStoreFile)
{
    const std::string file = ::testing::TempDir() + "kel_registry_test.ini";
    {
        std::ofstream out(file);
        // The file holds a ';' comment, sections naming key paths, name=value pairs, an '@' entry
        // for the default value, one CRLF ending and a line with no '='; only well-formed entries
        // must land, and the CR must not reach the value.
        out << "; comment\n[Software\\Kel]\nTheme=Dark\n@=default\r\nbroken line\n[Software\\Other]\nA=1\n";
    }
    LoadRegistryFile(file);
    // The file is removed right after loading, so the reads below come from the store alone.
    std::remove(file.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Kel", 0, KEY_READ, &key), ERROR_SUCCESS);
    char16_t buf[16];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(key, u"Theme", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buf), u"Dark");
    size = sizeof buf;
    // A null value name queries the key's default value, the one written as '@'.
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buf), u"default");
    RegCloseKey(key);
    LoadRegistryFile(file + ".missing"); // no file: nothing happens
}

// A store file that is no small regular file is reported and read as empty at once,
// in a child capped at 1 GB of address space (and killed by an alarm should it hang):
// a FIFO is never waited on, a device never read, a huge line never held. What the
// store held stays.
TEST_F(System, ARegistryFileThatIsNoSmallRegularFileIsRefusedAtOnce)
{
    if (!BoundedRunSupported())
        GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("kel_registry_" + std::to_string(::getpid()));
    const fs::path file = dir / "registry.ini";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A do-nothing run under the same 1 GB cap gives the baseline peak resident size that each
    // case's growth is measured against.
    const TRunCost idle = RunBounded([] { return int64_t(0); }, int64_t(1) << 30);
    // Each case turns registry.ini into something to refuse and gives the reason the message must
    // contain; the third writes a section and an open value line, then stretches the file to 300
    // << 20 = 314572800 bytes, past the 1048576-byte limit named in its reason.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "It is a pipe (FIFO)"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "It is a device"},
        {"a 300 MB line", [&] { std::ofstream(file) << "[Software\\Kel]\nTheme="; fs::resize_file(file, 300 << 20); },
         "It holds 314572800 bytes, more than the 1048576 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's FIFO, link or large file is removed before the next one is made at
        // the same path.
        fs::remove_all(file);
        c.make();
        const auto start = std::chrono::steady_clock::now();
        const TRunCost cost = RunBounded(
            [&] {
                ::alarm(10);
                ClearRegistry();
                SetRegistryValue(u"Software\\Kept", u"A", u"1");
                ::testing::internal::CaptureStderr();
                LoadRegistryFile(file.string());
                const std::string told = ::testing::internal::GetCapturedStderr();
                HKEY key = nullptr;
                const bool kept = RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Kept", 0, KEY_READ, &key) == ERROR_SUCCESS;
                if (key) RegCloseKey(key);
                // The message must hold the path in double quotes, then a period, a space and the
                // reason.
                const bool named = told.find("\"" + file.string() + "\". " + c.reason) != std::string::npos;
                return int64_t(kept) | int64_t(named) << 1;
            },
            int64_t(1) << 30);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A clean exit with code 0 is needed before the packed result means anything; 3 is both
        // bits set.
        ASSERT_TRUE(cost.Exited && cost.ExitCode == 0) << cost.Describe();
        EXPECT_EQ(cost.Result, 3) << "bit 0: the store kept its value; bit 1: the refusal named the file and why";
        // Refusing may cost at most 16 MB more peak memory than the idle run and at most one
        // second of wall time.
        EXPECT_LE(cost.PeakRssBytes - idle.PeakRssBytes, int64_t(16) << 20) << cost.Describe();
        EXPECT_LE(seconds, 1.0);
        std::printf("%-20s %s, %.2f s\n", c.name, cost.Describe().c_str(), seconds);
    }
    fs::remove_all(dir);
}

TEST_F(System, VersionAndStandInModules)
{
    OSVERSIONINFO vi;
    ASSERT_TRUE(GetVersionEx(&vi));
    // Until SetVersion is called the major version is at least 6 on the NT platform; afterwards
    // the set numbers are reported.
    EXPECT_GE(vi.dwMajorVersion, 6u);
    EXPECT_EQ(vi.dwPlatformId, VER_PLATFORM_WIN32_NT);
    SetVersion(5, 1, 2600);
    GetVersionEx(&vi);
    EXPECT_EQ(vi.dwMajorVersion, 5u);
    // A structure size too small for OSVERSIONINFO makes GetVersionEx fail.
    vi.dwOSVersionInfoSize = 4;
    EXPECT_FALSE(GetVersionEx(&vi));

    HMODULE user = LoadLibrary(u"USER32.DLL");
    ASSERT_TRUE(user);
    // Module names match without case and without the .dll suffix, giving the same handle, and a
    // lookup yields the library's own function address.
    EXPECT_EQ(LoadLibrary(u"user32"), user);
    EXPECT_EQ(GetProcAddress(user, "UpdateLayeredWindow"), reinterpret_cast<FARPROC>(&UpdateLayeredWindow));
    EXPECT_EQ(GetProcAddress(user, "NoSuchFunction"), nullptr);
    // Unknown modules and unknown functions both give null.
    EXPECT_EQ(LoadLibrary(u"nosuch.dll"), nullptr);
    static int called = 0;
    // RegisterStandIn files a callable under a module and function name, so LoadLibrary and
    // GetProcAddress reach it; the lambda captures nothing, so the count lives in a static.
    RegisterStandIn(u"dwmapi.dll", "DwmFlush", [] { ++called; });
    HMODULE dwm = LoadLibrary(u"dwmapi.dll");
    GetProcAddress(dwm, "DwmFlush")();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(FreeLibrary(dwm));
}

TEST_F(System, CursorsAndCursorPosition)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR size = LoadCursor(nullptr, IDC_SIZEWE);
    ASSERT_TRUE(arrow && size);
    EXPECT_NE(arrow, size);
    // Each standard cursor has one shared handle, and an identifier with no standard cursor gives
    // null.
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // SetCursor returns the previous cursor, null before any has been set.
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(size), arrow);
    EXPECT_EQ(GetCursor(), size);
    SetCursorPos(300, 400);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{300, 400}));
    // Positions off the screen are clamped: x 5000 becomes 1279, the last column, and y -5 becomes
    // 0.
    SetCursorPos(5000, -5);
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{1279, 0})) << "kept on the screen";
}

TEST_F(System, MetricsAndColoursAreSettableAndResetBetweenTests)
{
    // Defaults are a double-click width of 4, a 0xF0 grey button face and a caption of 19;
    // ResetDesktop restores a changed metric, and an index of -1 is rejected with an exception.
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xF0, 0xF0, 0xF0));
    SetSystemMetric(SM_CYCAPTION, 30);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 30);
    ResetDesktop();
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_THROW(SetSystemMetric(-1, 0), rtl::EArgumentException);
}

TEST_F(System, DefaultLocaleFollowsTheProcessLocaleUnlessATestFixesIt)
{
    struct Case { const char* Lang; const char* LcMessages; const char* LcAll; LCID Lcid; };
    const Case cases[] = {
        {"zh_CN.UTF-8", nullptr, nullptr, 2052},
        {"zh_TW.Big5", nullptr, nullptr, 1028},
        {"zh_HK.UTF-8", nullptr, nullptr, 3076},
        {"zh_SG.GBK", nullptr, nullptr, 4100},
        {"en_US.UTF-8", nullptr, nullptr, 1033},
        {"en_GB.UTF-8", nullptr, nullptr, 2057},
        {"ja_JP.eucJP", nullptr, nullptr, 1041},
        {"ko_KR.UTF-8", nullptr, nullptr, 1042},
        {"de_DE@euro", nullptr, nullptr, 1031},
        {"fr_FR.UTF-8", nullptr, nullptr, 1036},
        {"de", nullptr, nullptr, 1031},       // the language alone
        {"fr_XX.UTF-8", nullptr, nullptr, 1036}, // an unknown territory: the language's own
        {"C", nullptr, nullptr, 1033},
        {"C.UTF-8", nullptr, nullptr, 1033},
        {"POSIX", nullptr, nullptr, 1033},
        {"xx_YY", nullptr, nullptr, 1033},
        {"", nullptr, nullptr, 1033},
        {nullptr, nullptr, nullptr, 1033},
        // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
        {"de_DE.UTF-8", "zh_CN.UTF-8", "ja_JP.UTF-8", 1041},
        {"de_DE.UTF-8", "zh_CN.UTF-8", "", 2052},
        {"de_DE.UTF-8", "zh_CN.UTF-8", "C", 1033},
        {"zh_CN.UTF-8", "", nullptr, 2052},
    };
    for (const auto& c : cases) {
        // TProcessLocale takes LANG, LC_MESSAGES and LC_ALL, null meaning unset; the LCID follows
        // the first non-empty one, falls back to the language for an unknown territory, and to
        // 1033 for C, POSIX, unknown or missing values.
        testkit::TProcessLocale locale(c.Lang, c.LcMessages, c.LcAll);
        EXPECT_EQ(GetSystemDefaultLCID(), c.Lcid) << (c.LcAll ? c.LcAll : "-") << " / "
                                                  << (c.LcMessages ? c.LcMessages : "-") << " / "
                                                  << (c.Lang ? c.Lang : "-");
    }

    // A value a test sets wins until the window system is reset.
    testkit::TProcessLocale locale("zh_CN.UTF-8");
    // A set LCID overrides the process locale until ResetWindowSystem, after which zh_CN is read
    // again as 2052.
    SetSystemDefaultLCID(1033);
    EXPECT_EQ(GetSystemDefaultLCID(), 1033u);
    ResetWindowSystem();
    EXPECT_EQ(GetSystemDefaultLCID(), 2052u);
}
