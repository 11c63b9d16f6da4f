// The desktop fixture with the library started, for tests that link the skinned form.
//
// SetUp starts the headless desktop, registers the library's units and runs their
// initializations; TearDown shuts them down again. A fixture constructed with a
// prefix also gets a skin folder of its own (see SkinFolder.h) for the time between.
// Header only, so the platform test kit does not depend on the library.
#pragma once

#include "form/KelSkinStartup.h"
#include "platform/vcl/Forms.h"
#include "tests/support/SkinFolder.h"
#include "tests/support/TestKit.h"

namespace testkit {

class TLibraryTest : public TDesktopTest {
protected:
    explicit TLibraryTest(const char* skinFolderPrefix = nullptr) : FSkinFolderPrefix(skinFolderPrefix) {}

    void SetUp() override
    {
        TDesktopTest::SetUp();
        if (FSkinFolderPrefix) SkinFolder.Enter(FSkinFolderPrefix);
        kelskin::RegisterLibraryUnits();
        vcl::StartUp();
    }
    void TearDown() override
    {
        vcl::ShutDown();
        if (FSkinFolderPrefix) SkinFolder.Leave();
        TDesktopTest::TearDown();
    }

    TTestSkinFolder SkinFolder;

private:
    const char* FSkinFolderPrefix;
};

} // namespace testkit
