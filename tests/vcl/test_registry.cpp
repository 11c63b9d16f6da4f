// The registry accessor over the window system's store: opening keys from the root
// or from the open key, reading string values, and what a missing key or value gives.
#include "platform/vcl/Registry.h"
#include "platform/win/WinSystem.h"
#include "tests/support/TestKit.h"

using namespace vcl;

namespace {

class RegistryTest : public testkit::TDesktopTest {
protected:
    void SetUp() override
    {
        TDesktopTest::SetUp();
        win::ClearRegistry();
        win::SetRegistryValue(u"Software\\Maker\\App", u"Path", u"/opt/app");
        win::SetRegistryValue(u"Software\\Maker\\App\\Window", u"Left", u"120");
        win::SetRegistryValue(u"Software\\Maker\\App\\Window", u"Empty", u"");
        win::SetRegistryValue(u"", u"AtTheRoot", u"root value");
    }
};

} // namespace

TEST_F(RegistryTest, KeysOpenFromTheRootOrFromTheOpenKeyAndAFailedOpenKeepsTheOldOne)
{
    TRegistry reg(win::KEY_READ);
    EXPECT_EQ(reg.RootKey(), win::HKEY_CURRENT_USER);
    EXPECT_EQ(reg.Access(), win::KEY_READ);
    EXPECT_EQ(TRegistry().Access(), win::KEY_ALL_ACCESS);

    const struct {
        const char16_t* Key;
        bool CanCreate;
        bool Opens;
        const char16_t* PathAfter;
    } steps[] = {
        {u"Software\\Maker", false, true, u"Software\\Maker"},
        {u"App", false, true, u"Software\\Maker\\App"},             // below the open key
        {u"Window", false, true, u"Software\\Maker\\App\\Window"},
        {u"\\Software\\Maker\\App", false, true, u"Software\\Maker\\App"}, // from the root
        {u"Missing", false, false, u"Software\\Maker\\App"},        // the old key stays open
        {u"Missing", true, false, u"Software\\Maker\\App"},         // nothing is made
        {u"\\software\\MAKER\\app\\window", false, true, u"software\\MAKER\\app\\window"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(rtl::StringToUtf8(s.Key));
        EXPECT_EQ(reg.OpenKey(s.Key, s.CanCreate), s.Opens);
        EXPECT_EQ(reg.CurrentPath(), s.PathAfter);
        EXPECT_NE(reg.CurrentKey(), nullptr);
    }
    EXPECT_EQ(reg.ReadString(u"left"), u"120") << "names compare without case";
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    EXPECT_EQ(reg.CurrentPath(), u"");

    reg.SetRootKey(win::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey(u"Software\\Maker", false)) << "the store holds the current user's keys only";
}

TEST_F(RegistryTest, StringsAreReadFromTheOpenKeyAndMissingOnesAreEmpty)
{
    TRegistry reg(win::KEY_READ);
    // No key open: the root's own values.
    EXPECT_TRUE(reg.ValueExists(u"AtTheRoot"));
    EXPECT_EQ(reg.ReadString(u"AtTheRoot"), u"root value");
    ASSERT_TRUE(reg.OpenKey(u"Software\\Maker\\App\\Window", false));
    const struct {
        const char16_t* Name;
        bool Exists;
        const char16_t* Value;
    } cases[] = {
        {u"Left", true, u"120"},
        {u"Empty", true, u""},
        {u"Top", false, u""},
        {u"Path", false, u""}, // the parent key's value is not this key's
        {u"AtTheRoot", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(c.Name));
        EXPECT_EQ(reg.ValueExists(c.Name), c.Exists);
        EXPECT_EQ(reg.ReadString(c.Name), c.Value);
    }
}
