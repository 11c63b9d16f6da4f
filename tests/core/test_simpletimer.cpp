// Light timers on the virtual clock: the shared hidden window, AutoDisable, the silent
// state, and ticks of timers that were stopped or freed while their tick waited.
#include "core/uSimpleTimer.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestKit.h"

#include <memory>
#include <vector>

using namespace kelskin;
using namespace win;

namespace {

// Starts vcl after the desktop, and tears down vcl, then the timer unit, then the desktop.
class SimpleTimerTest : public testkit::TDesktopTest {
protected:
    void SetUp() override
    {
        TDesktopTest::SetUp();
        vcl::StartUp();
    }
    void TearDown() override
    {
        vcl::ShutDown();
        FinalizeSimpleTimer();
        TDesktopTest::TearDown();
    }
};

TEST_F(SimpleTimerTest, ManyTimersShareOneWindowThatLivesWithTheLastTimer)
{
    int a = 0, b = 0;
    auto t1 = std::make_unique<TSimpleTimer>(10, [&](vcl::TObject*) { ++a; });
    auto t2 = std::make_unique<TSimpleTimer>(25, [&](vcl::TObject*) { ++b; });
    auto t3 = std::make_unique<TSimpleTimer>();
    ASSERT_NE(SharedTimerHandler, nullptr);
    const HWND wnd = SharedTimerHandler->WindowHandle();
    // RefCount counts the timers sharing the window; ActiveCount below counts only the enabled
    // ones.
    EXPECT_EQ(SharedTimerHandler->RefCount, 3u);
    EXPECT_NE(t1->TimerId(), t2->TimerId());
    EXPECT_EQ(t3->Interval(), 1000u);
    EXPECT_FALSE(t3->Enabled());

    t1->SetEnabled(true);
    t2->SetEnabled(true);
    EXPECT_EQ(SharedTimerHandler->WindowHandle(), wnd);
    EXPECT_EQ(SharedTimerHandler->ActiveCount, 2u);
    RunFor(100);
    EXPECT_EQ(a, 10);
    // Over 100 ms, interval 10 gives 10 ticks and interval 25 gives 4.
    EXPECT_EQ(b, 4);

    t1.reset();
    t2.reset();
    EXPECT_EQ(SharedTimerHandler->RefCount, 1u);
    // The window outlives t1 and t2 because t3 still holds a reference.
    EXPECT_TRUE(IsWindow(wnd));
    t3.reset();
    EXPECT_EQ(SharedTimerHandler, nullptr);
    EXPECT_FALSE(IsWindow(wnd));
}

TEST_F(SimpleTimerTest, AutoDisableTicksOnceAndCanBeRestarted)
{
    int n = 0;
    TSimpleTimer t(20, [&](vcl::TObject* s) {
        ++n;
        // AutoDisable has already cleared Enabled when the handler runs.
        EXPECT_FALSE(static_cast<TSimpleTimer*>(s)->Enabled());
    });
    t.AutoDisable = true;
    t.SetEnabled(true);
    RunFor(100);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(t.Enabled());
    t.SetEnabled(true);
    RunFor(100);
    EXPECT_EQ(n, 2);
}

TEST_F(SimpleTimerTest, SilentStateKeepsEnabledWithoutTicks)
{
    int n = 0;
    auto tick = [&](vcl::TObject*) { ++n; };
    TSimpleTimer t(10, tick);

    // Enabling with interval 0 does nothing.
    t.SetInterval(0);
    t.SetEnabled(true);
    // An interval of 0 keeps the timer from being enabled at all.
    EXPECT_FALSE(t.Enabled());

    t.SetInterval(10);
    t.SetEnabled(true);
    RunFor(25);
    // 25 ms at interval 10 gives ticks at 10 and 20.
    EXPECT_EQ(n, 2);
    t.SetInterval(0);                  // silent
    EXPECT_TRUE(t.Enabled());
    // While enabled but silent, no system timer runs.
    EXPECT_FALSE(t.Running());
    RunFor(100);
    EXPECT_EQ(n, 2);
    t.SetInterval(30);                 // running again at the new pace
    RunFor(100);
    // At 30 ms over 100 ms, ticks come at 30, 60 and 90: 2 + 3 = 5.
    EXPECT_EQ(n, 5);

    t.SetOnTimer(nullptr);             // silent as well
    EXPECT_TRUE(t.Enabled());
    t.SetOnTimer(tick);                // a new handler does not restart it
    RunFor(100);
    EXPECT_EQ(n, 5);
    t.SetEnabled(true);
    RunFor(30);
    // Re-enabling restarts it, and 30 ms at interval 30 gives one tick.
    EXPECT_EQ(n, 6);
    t.SetEnabled(false);
    RunFor(100);
    EXPECT_EQ(n, 6);
}

TEST_F(SimpleTimerTest, WaitingTicksOfStoppedOrFreedTimersAreDropped)
{
    int n = 0;
    auto* gone = new TSimpleTimer(10, [&](vcl::TObject*) { ++n; });
    TSimpleTimer stopped(10, [&](vcl::TObject*) { ++n; });
    TSimpleTimer keeper(1000, nullptr);    // keeps the shared window alive
    gone->SetEnabled(true);
    stopped.SetEnabled(true);
    const HWND wnd = SharedTimerHandler->WindowHandle();
    const auto goneId = gone->TimerId();
    // Ticks already queued when the timers stop.
    PostMessage(wnd, WM_TIMER, goneId, 0);
    PostMessage(wnd, WM_TIMER, stopped.TimerId(), 0);
    PostMessage(wnd, WM_TIMER, 0xDEAD, 0);     // never a timer of ours
    // The queued ticks for the freed and stopped timers, and for the unknown id, must all be
    // dispatched without calling a handler.
    delete gone;
    stopped.SetEnabled(false);
    RunFor(100);
    EXPECT_EQ(n, 0);
}

TEST_F(SimpleTimerTest, AHandlerMayFreeAnotherTimerDueAtTheSameTime)
{
    int firstTicks = 0, secondTicks = 0;
    TSimpleTimer* second = nullptr;
    TSimpleTimer first(20, [&](vcl::TObject*) {
        ++firstTicks;
        delete second;
        second = nullptr;
    });
    second = new TSimpleTimer(20, [&](vcl::TObject*) { ++secondTicks; });
    first.SetEnabled(true);
    second->SetEnabled(true);
    RunFor(50);
    EXPECT_EQ(firstTicks, 2);
    // Both timers are due at 20 ms, but first's handler frees second before its tick is handled,
    // and second never ticks.
    EXPECT_EQ(secondTicks, 0);
    EXPECT_EQ(SharedTimerHandler->RefCount, 1u);
}

TEST_F(SimpleTimerTest, AHandlerMayFreeItsOwnTimer)
{
    int n = 0;
    auto* t = new TSimpleTimer(10, nullptr);
    t->SetOnTimer([&](vcl::TObject* s) {
        ++n;
        delete static_cast<TSimpleTimer*>(s);
    });
    t->SetEnabled(true);
    RunFor(50);
    // After the handler frees its own timer, no further ticks come, and with no timer left the
    // shared handler is gone.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(SharedTimerHandler, nullptr);
}

} // namespace
