// kelskin-preview: shows what the library can do today on the display a program would
// use (X11 when a server answers, the headless desktop otherwise), until the programs
// themselves exist. `./run` starts it.
//
//   kelskin-preview [--screenshot FILE] [--quit-after MS] [--help]
//
// --screenshot writes the screen once start-up has settled (300 ms), or just before
// quitting when --quit-after ends the program sooner; --quit-after ends the program
// after MS milliseconds. On the headless desktop nobody can look at a window,
// so without options it writes the screenshot to kelskin-preview.png in the current
// folder, prints the path and quits.
#include "form/KelSkinStartup.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "form/uKelSkinNCImage.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/program/ProgramRun.h"
#include "platform/vcl/Forms.h"

using namespace vcl;

int main(int argc, char** argv)
{
    return program::RunProgram("kelskin-preview", argc, argv, []() -> TComponent* {
        // The preview shows the first program's library.
        vcl::SelectEdition(vcl::TEdition::ZumList);
        kelskin::RegisterLibraryUnits();
        vcl::StartUp();
        Application->Initialize();
        Application->SetTitle(u"KelSkin preview");

        TForm* form = nullptr;
        Application->CreateForm(form);
        form->SetBorderStyle(bsSizeable);
        form->SetPosition(poScreenCenter);
        form->SetBounds(0, 0, 480, 340);
        form->SetCaption(u"KelSkin preview");
        new kelskin::TKelSkinForm(form);
        new kelskin::TKelSkinSystemButton(form); // close
        for (auto kind : {kelskin::bkMaximize, kelskin::bkMinimize})
            (new kelskin::TKelSkinSystemButton(form))->SetKind(kind);
        // The title and an icon in the caption, as the programs' windows carry them.
        auto* icon = new kelskin::TKelSkinNCImage(form);
        icon->SetPicture(u"KelSkinSearch_icon");
        icon->Pos()->SetXValue(6);
        icon->Pos()->SetYValue(6);
        auto* title = new kelskin::TKelSkinNCLabel(form);
        title->Font()->SetColor(0x202020);
        title->Pos()->SetXValue(27);
        return form;
    });
}
