// The library fixture for tests of the skinned controls: the library's units and then
// the controls' own (see controls/KelControlsStartup.h). Header only.
#pragma once

#include "controls/KelControlsStartup.h"
#include "tests/support/LibraryTest.h"

namespace testkit {

class TControlsTest : public TLibraryTest {
protected:
    using TLibraryTest::TLibraryTest;

    void RegisterUnits() override
    {
        TLibraryTest::RegisterUnits();
        kelskin::RegisterControlUnits();
    }
};

} // namespace testkit
