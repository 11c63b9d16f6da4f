// kelskin-shot SCENE FILE.png: renders a named scene on the headless desktop (one
// 800 x 600 monitor, desktop colour $FF3A6EA5), lets it settle on the virtual clock
// and writes the screen as a PNG. A scene is one function and one row of the table.
#include "controls/KelControlsStartup.h"
#include "controls/uKelSkinCtrls.h"
#include "core/uKelComm.h"
#include "core/uKelSkinRes.h"
#include "form/KelSkinStartup.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinNCButton.h"
#include "platform/codecs/Codecs.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinSystem.h"
#include "platform/win/Windows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "tools/shot/ShotKit.h"

using namespace shot;

namespace {

using namespace vcl;


void SceneSkinForm(display::THeadlessDesktop& desktop)
{
    TForm* form = SkinnedForm();
    form->SetCaption(u"KelSkin");
    AddSystemButtons(form);
    AddCaptionTitle(form);
    form->Show();
    Settle(desktop, 200);
}

// The same with the pointer resting on the close button.
void SceneSkinFormHot(display::THeadlessDesktop& desktop)
{
    TForm* form = SkinnedForm();
    AddSystemButtons(form);
    form->Show();
    Settle(desktop, 200);
    win::SetCursorPos(form->Left() + form->Width() - 20, form->Top() + 8);
    Settle(desktop, 100);
}

void SceneSkinFormMaximized(display::THeadlessDesktop& desktop)
{
    TForm* form = SkinnedForm();
    form->Show();
    Settle(desktop, 200);
    win::SendMessage(form->Handle(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE, 0);
    Settle(desktop, 200);
}

void SceneSkinFormFlat(display::THeadlessDesktop& desktop)
{
    kelskin::TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    skin->SetFramWidth(0);
    form->Show();
    Settle(desktop, 200);
}

// A soft landscape: a sky fading to haze above rolling green hills, 360 x 420, as a
// JPEG file in a temporary Skin/Default folder (removed again when the scene object
// dies).
class TGeneratedBackground {
public:
    TGeneratedBackground()
    {
        FDir = std::filesystem::temp_directory_path() / ("kelskin-shot-" + std::to_string(::getpid()));
        const auto folder = FDir / "Skin" / "Default";
        std::filesystem::create_directories(folder);
        const int W = 360, H = 420;
        gr32::TBitmap32 p;
        p.SetSize(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const double hill = 190 + 18 * std::sin(x / 40.0) + 10 * std::sin(x / 17.0 + 1.3);
                int r, g, b;
                if (y < hill) { // sky: deep blue at the top to pale haze at the horizon
                    const double t = y / hill;
                    r = int(70 + 150 * t);
                    g = int(130 + 100 * t);
                    b = int(200 + 40 * t);
                } else { // hills: green, darker towards the bottom
                    const double t = (y - hill) / (H - hill);
                    r = int(90 - 50 * t);
                    g = int(170 - 70 * t);
                    b = int(80 - 40 * t);
                }
                p.SetPixel(x, y, 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
            }
        const auto bytes = codecs::EncodeJpeg(p, 90);
        FFile = folder / "skin_bk_leaf.jpg";
        std::ofstream(FFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    ~TGeneratedBackground()
    {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    rtl::String File() const { return rtl::Utf8ToString(FFile.string()); }

private:
    std::filesystem::path FDir, FFile;
};

// The blurred picture style as it is meant to look: a picture narrower than the form
// and taller than it, whose right margin fades into its average colour, which fills
// the rest of the form. (Its bottom margin, which fades the same way, lies below the
// form; gallery-maximized shows a picture smaller than its form both ways.)
void SceneSkinFormPicture(display::THeadlessDesktop& desktop)
{
    TGeneratedBackground background;
    kelskin::TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    form->SetBounds(50, 50, 520, 300);
    skin->SetStyle(kelskin::ssPicture);
    skin->SetFillStyle(kelskin::mfsBlur);
    skin->SetCustomPicture(background.File());
    form->Show();
    Settle(desktop, 200);
}

void SceneSkinFormHue(display::THeadlessDesktop& desktop)
{
    kelskin::HSB_H = 120;
    SkinnedForm()->Show();
    Settle(desktop, 200);
}

// A plain skinned control: a translucent nine-part frame over the form's background.
class TNinePartBox : public kelskin::TKelSkinCustomControl {
public:
    explicit TNinePartBox(TComponent* AOwner) : kelskin::TKelSkinCustomControl(AOwner)
    {
        FFrame.SetSize(12, 12);
        FFrame.SetDrawMode(gr32::dmBlend);
        FFrame.FillRectS(0, 0, 12, 12, 0xFF20304A);
        FFrame.FillRectS(1, 1, 11, 11, 0x60FFFFFF);
        FFrame.FillRectS(4, 4, 8, 8, 0x30FFFFFF);
    }

protected:
    void PaintControl(gr32::TBitmap32& Buffer) override
    {
        kelskin::DrawNinePart(FFrame, Buffer, rtl::TRect{4, 4, 8, 8}, false);
    }

private:
    gr32::TBitmap32 FFrame;
};

// Skinned controls on a skinned form: their backgrounds continue the form's gradient.
void SceneSkinFormControls(display::THeadlessDesktop& desktop)
{
    kelskin::TKelSkinForm* skin = nullptr;
    TForm* form = SkinnedForm(&skin);
    AddSystemButtons(form);
    form->SetBounds(50, 50, 500, 360);
    skin->SetGradientHeight(200);
    const rtl::TRect boxes[] = {{10, 10, 130, 60}, {140, 10, 480, 40}, {10, 70, 240, 300}, {250, 70, 480, 300}};
    TNinePartBox* panel = nullptr;
    for (const auto& r : boxes) {
        auto* box = new TNinePartBox(form);
        box->SetParent(form);
        box->SetBoundsRect(r);
        panel = box;
    }
    // Boxes inside a box take that box's picture as their background.
    for (int i = 0; i < 3; ++i) {
        auto* inner = new TNinePartBox(form);
        inner->SetParent(panel);
        inner->SetBounds(15, 15 + i * 70, 200, 55);
    }
    form->Show();
    Settle(desktop, 200);
}

struct TScene {
    const char* Name;
    void (*Render)(display::THeadlessDesktop&);
    // The screen; every scene of a form uses 800 x 600, a sheet may need more.
    int Width = 800;
    int Height = 600;
    // The program whose library the scene shows.
    vcl::TEdition Edition = vcl::TEdition::ZumList;
};

const TScene Scenes[] = {
    {"skinform", SceneSkinForm},
    {"skinform-hot", SceneSkinFormHot},
    {"skinform-maximized", SceneSkinFormMaximized},
    {"skinform-flat", SceneSkinFormFlat},
    {"builtins", [](display::THeadlessDesktop& d) { SceneBuiltins(d); Settle(d, 200); }, 1280, 800},
    {"skinform-picture", SceneSkinFormPicture},
    {"skinform-hue", SceneSkinFormHue},
    {"skinform-controls", SceneSkinFormControls},
    {"panels", ScenePanels},
    {"labels", SceneLabels},
    {"buttons", SceneButtons},
    {"skinmenu", SceneSkinMenu},
    {"skinmenu-sub", SceneSkinMenuSub},
    {"bubble", [](display::THeadlessDesktop& d) { SceneBubble(d); Settle(d, 200); }},
    {"scrollbars", SceneScrollBars},
    {"trackbars", SceneTrackBars},
    {"tabs", SceneTabs},
    {"tabs-gallery", SceneTabsGallery, 1000, 640},
    {"edits", SceneEdits},
    {"tips", SceneTips},
    {"toolbar", SceneToolbar},
    {"buttons-flat", SceneButtonsFlat},
    {"tree", SceneTree},
    {"docked", SceneDocked},
    {"border", SceneBorder},
    {"border-opaque", SceneBorderOpaque},
    {"caption", SceneCaption},
    {"ncmenu", SceneNCMenu},
    {"skineditor", SceneSkinEditor},
    {"skineditor-hue", SceneSkinEditorHue},
    {"richview", SceneRichView},
    {"search", SceneSearch, 800, 600, vcl::TEdition::KelSearchDemo},
    {"search-list", SceneSearchList, 800, 600, vcl::TEdition::KelSearchDemo},
    {"search-menu-gdiplus", SceneSearchMenuGdiplus, 800, 600, vcl::TEdition::KelSearchDemo},
    {"zumlist", SceneZumList, 800, 700},
    {"zumlist-color", SceneZumListColor, 800, 700},
    {"chat", SceneChat, 800, 700},
    {"chat-faces", SceneChatFaces, 800, 700},
    {"gallery", SceneGallery, 960, 620, vcl::TEdition::KelSkinDemo},
    {"gallery-maximized", SceneGalleryMaximized, 1280, 800, vcl::TEdition::KelSkinDemo},
    // Nine 877 x 531 windows, three to a row, 10 pixels apart.
    {"gallery-sheets", SceneGallerySheets, 2671, 1633, vcl::TEdition::KelSkinDemo},
};

int Usage()
{
    std::fprintf(stderr, "usage: kelskin-shot SCENE FILE.png\nscenes:");
    for (const auto& s : Scenes) std::fprintf(stderr, " %s", s.Name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return Usage();
    const TScene* scene = nullptr;
    for (const auto& s : Scenes)
        if (std::strcmp(s.Name, argv[1]) == 0) scene = &s;
    if (!scene) return Usage();
    try {
        // The program's scenes run in the program's folder: FILE is the starting folder's.
        const std::string file = std::filesystem::absolute(argv[2]).string();
        auto owned = std::make_unique<display::THeadlessDesktop>();
        display::THeadlessDesktop& desktop = *owned;
        const rtl::TRect screen{0, 0, scene->Width, scene->Height};
        desktop.SetMonitors({{screen, screen}});
        desktop.SetDesktopColor(0xFF3A6EA5);
        display::SetCurrent(std::move(owned));
        win::ResetWindowSystem();
        // The friend list is the main program: its edition carries every built-in
        // picture; a program's own scenes run as that program.
        vcl::SelectEdition(scene->Edition);
        kelskin::RegisterLibraryUnits();
        kelskin::RegisterControlUnits();
        vcl::StartUp();
        scene->Render(desktop);
        if (const gr32::TBitmap32* kept = KeptScreen())
            codecs::WriteFileBytes(file, codecs::EncodePng(*kept, 6, false));
        else
            desktop.SavePng(file);
        vcl::ShutDown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelskin-shot: %s\n", e.what());
        return 1;
    }
    return 0;
}
