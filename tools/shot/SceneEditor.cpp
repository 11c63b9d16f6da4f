// The `skineditor` and `skineditor-hue` scenes: the skin editor dialog over a narrow
// skinned friend-list form, both bound to one settings component, in a temporary
// program folder that holds the dialog's pictures and the preset backgrounds.
#include "tools/shot/ShotKit.h"

#include "apps/common/frmKelFormSkinEditor.h"
#include "tests/support/ProgramPictures.h"

#include <filesystem>
#include <string>

#include <unistd.h>

namespace shot {
namespace {

// A program folder of the scene's own, removed again when the object dies.
class TProgramFolder {
public:
    TProgramFolder()
    {
        FDir = std::filesystem::temp_directory_path() / ("kelskin-shot-editor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(FDir);
        testkit::WriteEditorPictures(FDir);
        kelskin::SetKelSkinBaseFolder(rtl::Utf8ToString(FDir.string() + "/"));
    }
    ~TProgramFolder()
    {
        kelskin::SetKelSkinBaseFolder(u"");
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }

private:
    std::filesystem::path FDir;
};

// The program's settings as its data module streams them, read from the folder.
kelskin::TKelSkinRes* ProgramSettings()
{
    auto* res = new kelskin::TKelSkinRes(vcl::Application);
    res->BeginLoading();
    res->Form()->SetTitleHeight(45);
    res->Form()->SetStyle(kelskin::ssPicture);
    res->Form()->SetDefaultSkinOrder(0);
    res->EndReading();
    res->Loaded();
    return res;
}

vcl::TForm* FriendList(kelskin::TKelSkinRes* res)
{
    kelskin::TKelSkinForm* skin = nullptr;
    vcl::TForm* form = SkinnedForm(&skin);
    form->SetCaption(u"Friends");
    form->SetBounds(60, 40, 250, 520);
    skin->SetTitleHeight(45);
    skin->SetSkinRes(res);
    AddSystemButtons(form);
    AddCaptionTitle(form);
    form->Show();
    return form;
}

kelskin::TKelFormSkinEditorForm* Editor(kelskin::TKelSkinRes* res)
{
    auto* editor = new kelskin::TKelFormSkinEditorForm(vcl::Application, res);
    editor->AfterConstruction();
    editor->SetPosition(vcl::poDesigned);
    editor->SetLeft(240);
    editor->SetTop(150);
    editor->Show();
    return editor;
}

} // namespace

void SceneSkinEditor(display::THeadlessDesktop& desktop)
{
    static TProgramFolder folder;
    kelskin::TKelSkinRes* res = ProgramSettings();
    FriendList(res);
    Settle(desktop, 200);
    kelskin::TKelFormSkinEditorForm* editor = Editor(res);
    Settle(desktop, 200);
    editor->tkH->SetValue(40);
    editor->btnSkin1Click(editor->btnSkin[1]);
    editor->btnSkin[1]->SetDown(true);
    Settle(desktop, 200);
}

void SceneSkinEditorHue(display::THeadlessDesktop& desktop)
{
    static TProgramFolder folder;
    kelskin::TKelSkinRes* res = ProgramSettings();
    FriendList(res);
    kelskin::TKelFormSkinEditorForm* editor = Editor(res);
    Settle(desktop, 200);
    editor->tkH->SetValue(120);
    editor->Close();
    Settle(desktop, 200);
}

} // namespace shot
