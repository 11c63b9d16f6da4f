// Scenes of the self-drawn edit and the balloon tips.
#include "controls/uKelSkinEdit.h"
#include "controls/uKelSkinEditTips.h"
#include "controls/uKelSkinPanel.h"
#include "controls/uKelSkinSearchEdit.h"
#include "controls/uKelSkinTips.h"
#include "platform/codecs/Codecs.h"
#include "tools/shot/ShotKit.h"

#include <filesystem>
#include <fstream>

namespace shot {

namespace {

template <class E = kelskin::TKelSkinEdit>
E* NewEdit(vcl::TForm* form, int X, int Y, int W = 200, int H = 26)
{
    auto* e = new E(form);
    e->SetParent(form);
    e->SetBounds(X, Y, W, H);
    return e;
}

// Frame Index of the built-in mini close strip as a picture file (an item names its
// pictures by identifier or path, and the strip holds two frames side by side).
rtl::String CloseFrameFile(int Index)
{
    kelskin::TPngPictures strip;
    strip.SetImage(u"KelSkinMini_close_btn");
    strip.SetCount(2);
    const auto frame = strip.GetImage(Index);
    const auto file = std::filesystem::temp_directory_path() /
                      ("kelskin-shot-close-" + std::to_string(Index) + ".png");
    if (frame) {
        const auto bytes = codecs::EncodePng(*frame);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return rtl::Utf8ToString(file.string());
}

} // namespace

// An empty edit with its hint, a focused one with a selection and the caret, a
// disabled one, a search edit, and a wide edit with a search picture and a button item.
void SceneEdits(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->SetBounds(50, 50, 480, 330);

    auto* hint = NewEdit(form, 20, 20);
    hint->SetTextHint(u"Type a name here");

    auto* focused = NewEdit(form, 20, 60);
    focused->SetText(u"Hello, wide world");

    auto* disabled = NewEdit(form, 20, 100);
    disabled->SetText(u"Disabled text");
    disabled->SetEnabled(false);

    NewEdit<kelskin::TKelSkinSearchEdit>(form, 20, 140);

    auto* items = NewEdit(form, 20, 180, 422, 36);
    items->SetTextHint(u"Items beside the text");
    items->Space()->SetTop(11);
    kelskin::TKelEditItem* search = items->EdItems()->Add();
    search->SetKind(kelskin::ikImage);
    search->Pos()->SetX(6);
    search->Pos()->SetY(11);
    search->SetImage(u"KelSkinSearch_icon");
    kelskin::TKelEditItem* close = items->EdItems()->Add();
    close->Pos()->SetAlign(kelskin::agRight);
    close->Pos()->SetX(22);
    close->Pos()->SetY(12);
    close->SetImage(CloseFrameFile(0));
    close->SetImageHot(CloseFrameFile(1));

    auto* chinese = NewEdit(form, 20, 230);
    chinese->SetText(u"中文和 English");

    form->Show();
    Settle(desktop, 100);
    focused->SetFocus();
    focused->SetCursorPos(11);
    focused->SetSelStart(7);
    focused->SetSelLength(4);
    Settle(desktop, 100);
}

// An edit's tip to its right (white on red, no close button) and a default tip with a
// title over a panel (yellow box, frame, wrapped text, close button).
void SceneTips(display::THeadlessDesktop& desktop)
{
    vcl::TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->SetBounds(50, 50, 520, 360);

    auto* edit = NewEdit(form, 100, 50, 120, 26);
    edit->SetText(u"12a");

    auto* under = new kelskin::TKelSkinPanel(form);
    under->SetParent(form);
    under->SetBounds(60, 140, 360, 120);

    form->Show();
    Settle(desktop, 100);
    edit->Tips()->Show(u"Only digits, please");
    auto* tips = new kelskin::TKelSkinCustomTips(form);
    tips->Show(u"A tip with a title",
               u"The text of a tip wraps at word boundaries inside the box; the close button "
               u"sits at the top right.",
               under, nullptr);
    Settle(desktop, 200);
}

} // namespace shot
