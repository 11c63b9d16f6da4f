// The search program's fixture: the library as the KelSearchDemo edition, the current
// folder the program's own (its pictures lie in Res/ there), and a presenter that
// records the messages the program shows.
#pragma once

#include "apps/kelsearchdemo/program/Unit2.h"
#include "apps/kelsearchdemo/program/frmSearchList.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/vcl/Dialogs.h"
#include "tests/support/ControlsTest.h"

#include <filesystem>
#include <vector>

namespace testkit {

class TSearchDemoTest : public TControlsTest {
protected:
    TSearchDemoTest() : TControlsTest(vcl::TEdition::KelSearchDemo) {}

    void SetUp() override
    {
        FOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(KELSEARCHDEMO_DIR);
        TControlsTest::SetUp();
        // The program runs GDI+ (its start-up frame does); so do its tests.
        const gdiplus::TGdiplusStartupInput input;
        gdiplus::GdiplusStartup(&FGdiplusToken, &input, nullptr);
        FOldPresenter = vcl::SetDialogPresenter([this](const vcl::TDialogRequest& r) {
            Messages.push_back(r.Text);
            return vcl::mrOk;
        });
    }
    void TearDown() override
    {
        vcl::SetDialogPresenter(FOldPresenter);
        TControlsTest::TearDown();
        kelsearch::Form2 = nullptr;
        kelsearch::SearchListForm = nullptr;
        std::filesystem::current_path(FOldFolder);
        gdiplus::GdiplusShutdown(FGdiplusToken);
    }

    // The main form shown as the program shows it, the edit focused.
    kelsearch::TForm2* ShowMainForm()
    {
        vcl::Application->CreateForm(kelsearch::Form2);
        kelsearch::Form2->Show();
        RunFor(100);
        kelsearch::Form2->edt1->SetFocus();
        RunFor(20);
        return kelsearch::Form2;
    }
    void Type(const std::u16string& text)
    {
        Input().Type(text);
        RunFor(50);
    }
    void Key(uint16_t vk)
    {
        Input().Key(vk);
        RunFor(50);
    }
    void ClickAt(vcl::TControl* c, int x, int y)
    {
        const rtl::TPoint p = c->ClientToScreen(rtl::TPoint{x, y});
        Input().MoveTo(p.X, p.Y);
        RunFor(30);
        Input().Click(p.X, p.Y);
        RunFor(300); // past the double-click time and the dialog's delayed stop
    }

    std::vector<rtl::String> Messages;

private:
    std::filesystem::path FOldFolder;
    vcl::TDialogPresenter FOldPresenter;
    uintptr_t FGdiplusToken = 0;
};

} // namespace testkit
