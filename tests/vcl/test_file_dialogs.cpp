// The open and save dialogs answered by a presenter or by the environment.
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vcl;

namespace {

class FileDialogs : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetFileDialogPresenter(nullptr);
        unsetenv("KELSKIN_OPEN_FILE");
        unsetenv("KELSKIN_SAVE_FILE");
    }
};

TEST_F(FileDialogs, AnOpenDialogAnsweredByATest)
{
    std::vector<TFileDialogRequest> asked;
    std::optional<String> answer = u"/data/report";
    SetFileDialogPresenter([&](const TFileDialogRequest& r) {
        asked.push_back(r);
        return answer;
    });
    TOpenDialog dialog(nullptr);
    dialog.Filter = u"Skins (*.skn)|*.skn|All files|*.*";
    dialog.FilterIndex = 2;
    dialog.DefaultExt = u"skn";
    dialog.Title = u"Open a skin";
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, u"/data/report.skn");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Kind, TFileDialogKind::Open);
    EXPECT_EQ(asked[0].Title, u"Open a skin");
    EXPECT_EQ(asked[0].FilterIndex, 2);
    ASSERT_EQ(asked[0].Filters.size(), 2u);
    EXPECT_EQ(asked[0].Filters[1], std::make_pair(String(u"All files"), String(u"*.*")));

    // The default extension only where the name has none (a dot in a folder does not count).
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"/a/b.txt", u"/a/b.txt"},
        {u"/a.d/b", u"/a.d/b.skn"},
        {u"b.", u"b..skn"},
        {u".hidden", u".hidden.skn"},
    };
    for (const auto& [given, want] : cases) {
        answer = given;
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName, want);
    }

    // A cancel, or an empty answer, keeps the file name.
    answer = std::nullopt;
    EXPECT_FALSE(dialog.Execute());
    answer = u"";
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, u".hidden.skn");

    // A filter that does not pair up is refused before anything is shown.
    dialog.Filter = u"Skins|*.skn|All";
    const size_t before = asked.size();
    EXPECT_THROW(dialog.Execute(), EInvalidOperation);
    EXPECT_EQ(asked.size(), before);
}

TEST_F(FileDialogs, WithoutAPresenterTheEnvironmentAnswers)
{
    TOpenDialog open(nullptr);
    TSaveDialog save(nullptr);
    save.DefaultExt = u".xml";
    EXPECT_FALSE(open.Execute());
    EXPECT_FALSE(save.Execute());
    setenv("KELSKIN_OPEN_FILE", "/tmp/in.png", 1);
    setenv("KELSKIN_SAVE_FILE", "/tmp/out", 1);
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, u"/tmp/in.png");
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, u"/tmp/out.xml");
}

} // namespace
