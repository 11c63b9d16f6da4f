// The checks that choose the search program's menu road: composition (through the
// "dwmapi" stand-in, by the system's version) and the theme's switch in the registry.
#include "form/uKelSkinMenuChecks.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinUser.h"
#include "tests/support/LibraryTest.h"

using namespace kelskin;

namespace {

class MenuChecksTest : public testkit::TLibraryTest {
protected:
    MenuChecksTest() : TLibraryTest(vcl::TEdition::KelSearchDemo) {}
};

win::HRESULT FailingDwm(win::BOOL* enabled)
{
    *enabled = 1;
    return win::E_INVALIDARG;
}

} // namespace

TEST_F(MenuChecksTest, CompositionIsOnOnlyWhenTheWindowManagerSaysSo)
{
    enum TDwm { Standard, Missing, Failing };
    const struct {
        const char* Name;
        win::DWORD Major;
        bool Composing;
        TDwm Dwm;
        bool Expected;
    } cases[] = {
        {"on", 6, true, Standard, true},
        {"off", 6, false, Standard, false},
        {"before version 6", 5, true, Standard, false},
        {"no library", 6, true, Missing, false},
        {"the call fails", 6, true, Failing, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        win::ResetWindowSystem();
        win::SetVersion(c.Major, 0, 0);
        win::SetCompositionEnabled(c.Composing);
        if (c.Dwm != Standard) win::ClearStandIns();
        if (c.Dwm == Failing)
            win::RegisterStandIn(u"dwmapi", "DwmIsCompositionEnabled", reinterpret_cast<win::FARPROC>(&FailingDwm));
        EXPECT_EQ(IsCompositionEnabled(), c.Expected);
        EXPECT_EQ(IsCompositionEnabled(), c.Expected) << "asked afresh";
    }
    win::ResetWindowSystem();
    EXPECT_TRUE(IsCompositionEnabled()) << "the headless desktop composes";
    EXPECT_EQ(win::DwmIsCompositionEnabled(nullptr), win::E_INVALIDARG);
}

TEST_F(MenuChecksTest, TheThemeIsOffOnlyForThemeActiveZero)
{
    const rtl::String key = u"Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
    const struct {
        const char16_t* Key; // null: no key at all
        const char16_t* Value; // null: no value
        bool Expected;
    } cases[] = {
        {key.c_str(), u"0", true}, {key.c_str(), u"1", false}, {key.c_str(), u" 0", false},
        {key.c_str(), u"", false}, {key.c_str(), nullptr, false}, {nullptr, nullptr, false},
        {u"software\\microsoft\\windows\\currentversion\\thememanager", u"0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Key ? "key" : "no key") << " / "
                                        << (c.Value ? rtl::StringToUtf8(c.Value) : std::string("no value")));
        win::ClearRegistry();
        if (c.Key) win::SetRegistryValue(c.Key, c.Value ? u"ThemeActive" : u"Other", c.Value ? c.Value : u"0");
        EXPECT_EQ(IsThemeInactive(), c.Expected);
    }
}
