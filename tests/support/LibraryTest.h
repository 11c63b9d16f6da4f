// The desktop fixture with the library started, for tests that link the skinned form.
//
// SetUp starts the headless desktop, selects the edition the fixture names (every
// fixture says which program's library it tests), registers the library's units and
// runs their initializations; TearDown shuts them down again. A fixture constructed
// with a prefix also gets a skin folder of its own (see SkinFolder.h) for the time
// between. RegisterUnits() is the step a fixture of a higher layer extends (the
// controls register their own units after the library's).
// Header only, so the platform test kit does not depend on the library.
#pragma once

#include "form/KelSkinStartup.h"
#include "platform/vcl/Forms.h"
#include "tests/support/SkinFolder.h"
#include "tests/support/TestKit.h"

namespace testkit {

class TLibraryTest : public TDesktopTest {
protected:
    explicit TLibraryTest(vcl::TEdition edition, const char* skinFolderPrefix = nullptr)
        : FEdition(edition), FSkinFolderPrefix(skinFolderPrefix)
    {
    }

    virtual void RegisterUnits() { kelskin::RegisterLibraryUnits(); }

    void SetUp() override
    {
        TDesktopTest::SetUp();
        if (FSkinFolderPrefix) SkinFolder.Enter(FSkinFolderPrefix);
        vcl::SelectEdition(FEdition);
        RegisterUnits();
        vcl::StartUp();
    }
    void TearDown() override
    {
        vcl::ShutDown();
        if (FSkinFolderPrefix) SkinFolder.Leave();
        TDesktopTest::TearDown();
    }

    // Ends this run and starts the library again as another edition on a fresh
    // desktop (the skin folder stays): a table runs one case in every edition.
    void RestartAs(vcl::TEdition edition)
    {
        vcl::ShutDown();
        ResetDesktop();
        FEdition = edition;
        vcl::SelectEdition(FEdition);
        RegisterUnits();
        vcl::StartUp();
    }

    TTestSkinFolder SkinFolder;

private:
    vcl::TEdition FEdition;
    const char* FSkinFolderPrefix;
};

} // namespace testkit
