// The display a program runs on, chosen from KELSKIN_DISPLAY and DISPLAY.
#include "XvfbServer.h"

#include "platform/base/SysUtils.h"
#include "platform/display/Headless.h"
#include "platform/display/x11/SelectDisplay.h"
#include "platform/display/x11/X11Display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Sets (or, with nullptr, removes) an environment variable for one scope.
class TEnv {
public:
    TEnv(const char* name, const char* value) : FName(name)
    {
        if (const char* old = std::getenv(name)) FOld = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~TEnv()
    {
        if (FOld) setenv(FName, FOld->c_str(), 1);
        else unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

} // namespace

TEST(SelectDisplay, ParsesTheChoice)
{
    using display::TDisplayChoice;
    EXPECT_EQ(display::ParseDisplayChoice(nullptr), TDisplayChoice::Auto);
    EXPECT_EQ(display::ParseDisplayChoice(""), TDisplayChoice::Auto);
    EXPECT_EQ(display::ParseDisplayChoice("HeadLess"), TDisplayChoice::Headless);
    EXPECT_EQ(display::ParseDisplayChoice("x11"), TDisplayChoice::X11);
    EXPECT_THROW(display::ParseDisplayChoice("wayland"), rtl::EArgumentException);
}

TEST(SelectDisplay, UsesX11OnlyWhereAServerAnswersUnlessForced)
{
    std::string reason;
    if (!x11test::SharedXvfb().Ensure(reason)) GTEST_SKIP() << "no X server to test against: " << reason;
    const std::string live = x11test::SharedXvfb().Name();
    const char* nobody = ":189"; // a number the tests' server never takes... unless all others are
    ASSERT_NE(live, nobody);
    const struct {
        const char* Choice;
        const char* Display;
        const char* Expected; // nullptr: EX11Error
    } cases[] = {
        {nullptr, nullptr, "headless"},
        {nullptr, live.c_str(), "x11"},
        {"", nobody, "headless"},
        {"headless", live.c_str(), "headless"},
        {"x11", live.c_str(), "x11"},
        {"x11", nobody, nullptr},
        {"x11", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Choice ? c.Choice : "(unset)") + " on " + (c.Display ? c.Display : "(unset)"));
        TEnv choice("KELSKIN_DISPLAY", c.Choice);
        TEnv server("DISPLAY", c.Display);
        if (!c.Expected) {
            EXPECT_THROW(display::SelectDisplay(), display::x11::EX11Error);
            continue;
        }
        EXPECT_EQ(display::SelectDisplay(), c.Expected);
        EXPECT_EQ(display::Current().Name(), c.Expected);
    }
    // Falling back is said on stderr.
    {
        TEnv choice("KELSKIN_DISPLAY", nullptr);
        TEnv server("DISPLAY", nobody);
        testing::internal::CaptureStderr();
        EXPECT_EQ(display::SelectDisplay(), "headless");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(nobody), std::string::npos) << said;
        EXPECT_NE(said.find("headless"), std::string::npos) << said;
    }
    display::SetCurrent(nullptr);
    TEnv bad("KELSKIN_DISPLAY", "bogus");
    EXPECT_THROW(display::SelectDisplay(), rtl::EArgumentException);
    EXPECT_NE(display::CurrentHeadless(), nullptr) << "a bad choice leaves the display as it was";
}

// A server with no other client resets when the last one leaves; a program that starts
// on it must still get the server every time, not a quiet headless run.
TEST(SelectDisplay, ABareServerThatResetsWhenIdleIsFoundEveryTime)
{
    x11test::TXvfb bare(true);
    std::string reason;
    if (!bare.Ensure(reason)) GTEST_SKIP() << "no X server to test against: " << reason;
    TEnv choice("KELSKIN_DISPLAY", nullptr);
    TEnv server("DISPLAY", bare.Name().c_str());
    for (int start = 0; start < 20; ++start) {
        // Each start meets a server that has finished resetting after the last client.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        testing::internal::CaptureStderr();
        auto d = display::CreateDisplay(display::TDisplayChoice::Auto);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(d->Name(), "x11") << "start " << start << ": " << said;
        EXPECT_EQ(said, "");
    }
}
