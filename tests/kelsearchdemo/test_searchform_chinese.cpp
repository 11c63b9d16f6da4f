// The search form with Chinese typed into its edit, whose text is in the code page:
// the suggestion list's highlight and the search message see whole characters, also
// while the characters arrive byte by byte.
#include "tests/kelsearchdemo/SearchDemoTest.h"

#include "platform/win/WinImm.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinUser.h"

using namespace kelsearch;
using namespace vcl;

namespace {

class SearchFormChineseTest : public testkit::TSearchDemoTest {};

} // namespace

TEST_F(SearchFormChineseTest, TheListAndTheSearchSeeWholeCharacters)
{
    TForm2* f = ShowMainForm();
    std::vector<rtl::String> texts;
    auto change = f->edt1->OnChange;
    f->edt1->OnChange = [&](TObject* Sender) {
        texts.push_back(f->edt1->UnicodeText());
        change(Sender);
    };
    Type(u"手");
    ASSERT_NE(SearchListForm, nullptr);
    EXPECT_EQ(SearchListForm->HighlightText(), u"手");
    Type(u"机");
    win::ImeComposeResult(u"壳");
    RunFor(50);
    EXPECT_EQ(SearchListForm->HighlightText(), u"手机壳");
    EXPECT_EQ(texts, (std::vector<rtl::String>{u"手", u"手机", u"手机壳"})) << "never half a character";
    Key(win::VK_BACK);
    EXPECT_EQ(f->edt1->UnicodeText(), u"手机");
    EXPECT_EQ(SearchListForm->HighlightText(), u"手机");

    // The first press outside the open list only closes it.
    ClickAt(f->btn2, 40, 20);
    ClickAt(f->btn2, 40, 20);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages.back(), u"搜索：手机 ( 宝贝 )");
}
