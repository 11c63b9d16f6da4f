// The X11 fixture with the library started as the friend list's edition: the pointer
// parked far from every window first (so nothing is hot in the first frame), the
// library's units started, and everything shut down again at the end, the headless
// desktop included when the test fell back to it. Header only.
#pragma once

#include "X11Fixture.h"

#include "form/KelSkinStartup.h"
#include "platform/vcl/Forms.h"

#include <X11/extensions/XTest.h>

namespace x11test {

class X11LibraryTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PointerTo(1200, 780);
        StartLibrary();
    }
    void TearDown() override
    {
        if (FStarted) vcl::ShutDown();
        FStarted = false;
        const bool headless = FDisplay == nullptr;
        X11Test::TearDown();
        if (headless) testkit::ResetDesktop();
    }
    void StartLibrary()
    {
        vcl::SelectEdition(vcl::TEdition::ZumList);
        kelskin::RegisterLibraryUnits();
        vcl::StartUp();
        FStarted = true;
    }
    // Moves the pointer as another client would.
    void PointerTo(int x, int y)
    {
        XTestFakeMotionEvent(Check(), 0, x, y, CurrentTime);
        XFlush(Check());
    }

    bool FStarted = false;
};

} // namespace x11test
