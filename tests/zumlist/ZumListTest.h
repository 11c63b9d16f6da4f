// The fixture of tests that build ZumList's forms as the program does: the library,
// the controls and the chat window's unit started, the program folder's pictures
// copied into the test's own skin folder, which becomes the current folder (the forms
// read ".\Res\..." from there) and the program folder (what the chat windows write,
// Res/t.ico, stays out of the build's program folder), and the settings module made.
#pragma once

#include "apps/common/uSkinRes.h"
#include "apps/zumlist/Unit2.h"
#include "core/uKelSkinRes.h"
#include "tests/support/ControlsTest.h"

#include <filesystem>

namespace zumlisttest {

class TZumListTest : public testkit::TControlsTest {
protected:
    explicit TZumListTest(const char* skinFolderPrefix) : TControlsTest(vcl::TEdition::ZumList, skinFolderPrefix) {}
    void RegisterUnits() override
    {
        TControlsTest::RegisterUnits();
        RegisterUnit2();
    }
    void SetUp() override
    {
        TControlsTest::SetUp();
        FOldDir = std::filesystem::current_path();
        std::filesystem::copy(std::filesystem::path(ZUMLIST_DIR) / "Res", SkinFolder.Dir / "Res",
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(SkinFolder.Dir);
        kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(SkinFolder.Dir.string() + "/"));
        vcl::Application->CreateForm(MainSkinRes);
    }
    void TearDown() override
    {
        MainSkinRes = nullptr;
        std::filesystem::current_path(FOldDir);
        TControlsTest::TearDown();
    }

private:
    std::filesystem::path FOldDir;
};

} // namespace zumlisttest
