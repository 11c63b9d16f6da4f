// The toolkit's test fixture: a fresh headless desktop, the toolkit started
// (Application and Screen) and a dialog presenter that records what would be shown.
#pragma once

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestKit.h"

#include <string>
#include <vector>

namespace vcltest {

class TVclTest : public testkit::TDesktopTest {
protected:
    void SetUp() override
    {
        TDesktopTest::SetUp();
        vcl::StartUp();
        vcl::SetDialogPresenter([this](const vcl::TDialogRequest& r) {
            Dialogs.push_back(r);
            return vcl::DefaultDialogAnswer(r);
        });
    }
    void TearDown() override
    {
        vcl::SetDialogPresenter(nullptr);
        vcl::ShutDown();
        TDesktopTest::TearDown();
    }
    // Texts the presenter was asked to show, in order, as UTF-8.
    std::vector<std::string> DialogTexts() const
    {
        std::vector<std::string> r;
        for (const auto& d : Dialogs) r.push_back(rtl::StringToUtf8(d.Text));
        return r;
    }
    std::vector<vcl::TDialogRequest> Dialogs;
};

// A form shown at a known place, owned by the application.
inline vcl::TForm* ShownForm(int x = 100, int y = 100, int w = 300, int h = 200)
{
    auto* f = vcl::CreateForm<vcl::TForm>(vcl::Application);
    f->SetBorderStyle(vcl::bsNone);
    f->SetBounds(x, y, w, h);
    f->Show();
    return f;
}

} // namespace vcltest
