// The gallery's skin-settings module streams a background picture of its own; the
// settings file and the default picture replace it, as they replace every streamed
// value they hold.
#include "apps/common/uSkinRes.h"
#include "tests/support/ControlsTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace kelskin;

class GallerySettings : public testkit::TControlsTest {
protected:
    GallerySettings() : TControlsTest(vcl::TEdition::KelSkinDemo, "gallery_settings_") {}
    void TearDown() override
    {
        MainSkinRes = nullptr;
        TControlsTest::TearDown();
    }
    void Touch(const fs::path& relative)
    {
        fs::create_directories((SkinFolder.Dir / relative).parent_path());
        std::ofstream(SkinFolder.Dir / relative) << "picture";
    }
    rtl::String InFolder(const char* relative) const
    {
        return rtl::Utf8ToString((SkinFolder.Dir / relative).string());
    }
};

TEST_F(GallerySettings, TheStreamedPictureStandsUntilTheFileOrTheDefaultPictureNamesOne)
{
    struct TCase {
        const char* Name;
        bool DefaultPicture; // Skin/Default/skin_bk_leaf.jpg is there
        bool SavedOwn;       // a settings file names Skin/Custom/FormBg.jpg, which is there
        const char* Expected; // relative to the folder, or the streamed path as it is
    };
    const TCase cases[] = {
        {"bare folder", false, false, nullptr},
        {"default picture", true, false, "Skin/Default/skin_bk_leaf.jpg"},
        {"saved own picture", true, true, "Skin/Custom/FormBg.jpg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(SkinFolder.Dir / "Skin");
        if (c.DefaultPicture) Touch("Skin/Default/skin_bk_leaf.jpg");
        if (c.SavedOwn) {
            Touch("Skin/Custom/FormBg.jpg");
            TKelSkinRes writer(nullptr);
            writer.Form()->SetCustomPictureName(u"FormBg.jpg");
            writer.Form()->SetStyle(ssPicture);
            writer.Save();
        }
        vcl::Application->CreateForm(MainSkinRes);
        const rtl::String picture = MainSkinRes->kelsknrs1->Form()->CustomPicture();
        if (c.Expected) EXPECT_EQ(picture, InFolder(c.Expected));
        else EXPECT_EQ(picture, u".\\Skin\\skin_bk_gallery.png");
        EXPECT_EQ(MainSkinRes->kelsknrs1->Form()->Style(), ssPicture);
        delete MainSkinRes;
        MainSkinRes = nullptr;
    }
}

} // namespace
