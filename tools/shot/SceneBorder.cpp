// Scenes of the layered picture border: a transparent tiled border around a skinned
// form, and an opaque one whose top side carries the form's system buttons.
#include "form/uKelFormBorder.h"
#include "platform/vcl/Graphics.h"
#include "tools/shot/ShotKit.h"

#include <filesystem>
#include <unistd.h>

namespace shot {

namespace {

// A 16 x 16 tile of diagonal stripes in two colours, written as a picture file in a
// temporary folder (removed again when the object dies).
class TStripeTile {
public:
    TStripeTile(const char* name, uint32_t light, uint32_t dark)
    {
        FDir = std::filesystem::temp_directory_path() / ("kelskin-border-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(FDir);
        gr32::TBitmap32 p;
        p.SetSize(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) p.SetPixel(x, y, 0xFF000000u | (((x + y) / 4) % 2 ? dark : light));
        vcl::TBitmap bmp;
        bmp.Assign(p, vcl::pf24bit);
        FFile = FDir / (std::string(name) + ".bmp");
        bmp.SaveToFile(rtl::Utf8ToString(FFile.string()));
    }
    ~TStripeTile()
    {
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    rtl::String File() const { return rtl::Utf8ToString(FFile.string()); }

private:
    std::filesystem::path FDir, FFile;
};

// A skinned form at (100, 100), 300 x 200 with a tiled border of Size 8.
vcl::TForm* BorderedForm(const TStripeTile& tile, bool transparent, kelskin::TKelSkinForm** skin,
                         kelskin::TKelFormLayerBorder** made = nullptr)
{
    vcl::TForm* form = SkinnedForm(skin);
    form->SetBounds(100, 100, 300, 200);
    auto* border = new kelskin::TKelFormLayerBorder(form);
    border->SetStretchKind(kelskin::skTile);
    border->SetTransparent(transparent);
    border->SetImage(tile.File());
    (*skin)->SetImageBorder(border);
    if (made) *made = border;
    return form;
}

} // namespace

void SceneBorder(display::THeadlessDesktop& desktop)
{
    TStripeTile tile("frame", 0x4A7DB5, 0x23466E);
    kelskin::TKelSkinForm* skin = nullptr;
    vcl::TForm* form = BorderedForm(tile, true, &skin);
    AddSystemButtons(form);
    form->Show();
    Settle(desktop, 200);
}

void SceneBorderOpaque(display::THeadlessDesktop& desktop)
{
    TStripeTile tile("frame", 0x4A7DB5, 0x23466E);
    TStripeTile client("client", 0xE6EEF6, 0xD5E1EE);
    kelskin::TKelSkinForm* skin = nullptr;
    kelskin::TKelFormLayerBorder* border = nullptr;
    vcl::TForm* form = BorderedForm(tile, false, &skin, &border);
    skin->SetStyle(kelskin::ssPicture);
    skin->SetFillStyle(kelskin::mfsTile);
    skin->SetCustomPicture(client.File());
    AddSystemButtons(form);
    form->Show();
    Settle(desktop, 200);
    // The sides are placed below the form; showing them again (as an activation of the
    // form does) brings them on top, where the top side shows the buttons whole.
    border->Show();
    Settle(desktop, 100);
}

} // namespace shot
