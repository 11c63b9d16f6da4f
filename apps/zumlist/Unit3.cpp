#include "apps/zumlist/Unit3.h"

#include "apps/common/FormBuilding.h"
#include "core/uKelSkinResManager.h"
#include "platform/vcl/GR32Loading.h"
#include "platform/base/WholeFile.h"
#include "platform/vcl/GifImg.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

TForm3* Form3 = nullptr;

using namespace vcl;
using namespace kelskin;
using namespace kelapps;

namespace {

struct TFaceButton {
    const char16_t* Name;
    int X, Y, Tag, Picture;
};

// The grid as the form resource lays it out.
constexpr TFaceButton FaceButtons[24] = {
    {u"btn7", 3, 3, 12, 0},    {u"btn8", 33, 3, 0, 1},     {u"btn3", 63, 3, 2, 2},
    {u"btn9", 93, 3, 3, 3},    {u"btn10", 123, 3, 4, 4},   {u"btn11", 153, 3, 5, 5},
    {u"btn16", 3, 32, 6, 6},   {u"btn15", 33, 32, 7, 7},   {u"btn17", 63, 32, 8, 8},
    {u"btn14", 93, 32, 9, 9},  {u"btn13", 123, 32, 10, 10}, {u"btn12", 153, 32, 11, 11},
    {u"btn23", 3, 60, 13, 12}, {u"btn22", 33, 60, 15, 13}, {u"btn21", 63, 60, 16, 14},
    {u"btn20", 93, 60, 17, 15}, {u"btn19", 123, 60, 18, 16}, {u"btn18", 153, 60, 19, 17},
    {u"btn29", 3, 89, 20, 18}, {u"btn28", 33, 89, 21, 19}, {u"btn27", 63, 89, 22, 20},
    {u"btn26", 93, 89, 23, 21}, {u"btn25", 123, 89, 24, 22}, {u"btn24", 153, 89, 25, 23},
};

// A face is drawn in its 24 x 24 cell; a face file is a few kilobytes. The frames of
// one face may hold as many pixels as 64 frames at the largest side.
constexpr int MaxFaceSide = 96;
constexpr int64_t MaxFacePixels = int64_t(MaxFaceSide) * MaxFaceSide * 64;
constexpr int64_t MaxFaceFileBytes = int64_t(1) << 20;

// Tells once per file why a face is not shown.
void ReportRefusedFace(const std::string& why)
{
    static std::set<std::string> told;
    if (told.insert(why).second) std::fprintf(stderr, "ZumList: face not shown: %s\n", why.c_str());
}

// Puts a face into the picture store with its transparency, under the path the button
// names, unless the store holds that path already. The store reads pictures other than
// PNG as opaque, which would show every face on the colour its file keeps under the
// transparent pixels. False when the face cannot be shown: a file that is not a GIF
// within the caps above, or whose picture would take the store past its budget.
bool CacheFace(const rtl::String& path)
{
    TKelSkinResManager* store = KelSkinResManager();
    if (store->IndexOfFileName_RunTime(path) >= 0 || !FileExists(path)) return true;
    TKelSkinImage picture;
    try {
        const std::string name = StringToUtf8(path);
        const std::vector<uint8_t> bytes = rtl::ReadWholeFile(PathToNative(path), MaxFaceFileBytes, name);
        // The logical screen, from the header: every frame is decoded at that size.
        if (codecs::DetectFormat(bytes) == codecs::TPictureFormat::Gif && bytes.size() >= 10) {
            const int w = bytes[6] | bytes[7] << 8, h = bytes[8] | bytes[9] << 8;
            if (w > MaxFaceSide || h > MaxFaceSide)
                throw EInvalidGraphic("\"" + name + "\" is " + std::to_string(w) + " x " + std::to_string(h) +
                                      ", far larger than its 24 x 24 cell (at most " +
                                      std::to_string(MaxFaceSide) + " x " + std::to_string(MaxFaceSide) + ")");
        }
        // A screen of 0 takes its size from the first frame: the face's own budget
        // refuses that (or a crowd of frames) before it is decoded.
        codecs::TPixelBudget face("a face of the picker", MaxFacePixels);
        const codecs::TPixelBudgetScope cache(store->CacheBudget()), own(face);
        TGIFImage gif;
        gif.LoadFromMemory(bytes, name);
        AssignGraphicToBitmap32(picture, gif);
    } catch (const std::exception& e) {
        ReportRefusedFace(e.what());
        return false;
    }
    picture.SetDrawMode(gr32::dmBlend);
    TKelSkinBitmapItem* item = store->RunTimeImageList()->Bitmaps()->Add();
    item->SetBitmap(picture);
    item->SetResID(path);
    item->SetDescription({});
    return true;
}

TKelSkinToolButton* FaceButton(TForm3* form, const char16_t* name, int x, int y, int tag)
{
    auto* b = Make<TKelSkinToolButton>(form, name);
    b->SetParent(form->kelsknpnl1);
    b->SetBounds(x, y, 26, 26);
    b->Tag = tag;
    b->SetCaption(u"");
    b->SetCaptionVisible(false);
    Strip(b->Pictures(), u"KelSkinFlatBtn", 3, 0, 1, 2);
    b->ImageOffset()->SetX(1);
    b->ImageOffset()->SetY(1);
    b->OnClick = [form](TObject* s) { form->btn1Click(s); };
    return b;
}

} // namespace

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner)
{
    BeginLoading();
    SetName(FreeFormName(this, u"Form3"));
    SetBorderStyle(bsNone);
    SetBounds(Left(), Top(), 183, 118);
    SetColor(clWhite);
    Font()->SetName(u"Tahoma");
    Font()->SetHeight(-11);
    OnCreate = [this](TObject* s) { FormCreate(s); };

    kelsknpnl1 = Make<TKelSkinPanel>(this, u"kelsknpnl1");
    kelsknpnl1->SetParent(this);
    kelsknpnl1->SetAlign(alClient);
    kelkmndlg1 = Make<TKelLikeMenuDlg>(this, u"kelkmndlg1");
    btn1 = FaceButton(this, u"btn1", 3, 3, 0);
    for (size_t i = 0; i < Faces.size(); ++i) {
        const TFaceButton& f = FaceButtons[i];
        Faces[i] = FaceButton(this, f.Name, f.X, f.Y, f.Tag);
        const rtl::String picture = u".\\Res\\" + IntToStr(f.Picture) + u".gif";
        if (CacheFace(picture)) Faces[i]->SetImage(picture);
        else Faces[i]->SetEnabled(false);
    }

    EndLoading(this, 183, 118);
}

TForm3::~TForm3()
{
    if (Form3 == this) Form3 = nullptr;
}

int TForm3::PictureOf(TObject* Button) const
{
    for (size_t i = 0; i < Faces.size(); ++i)
        if (Faces[i] == Button) return FaceButtons[i].Picture;
    return -1;
}

void TForm3::FormCreate(TObject*)
{
    FFaceIndex = -1;
    FFacePicture = -1;
}

void TForm3::btn1Click(TObject* Sender)
{
    auto* c = dynamic_cast<TComponent*>(Sender);
    FFaceIndex = c ? int(c->Tag) : -1;
    FFacePicture = PictureOf(Sender);
    Close();
    kelkmndlg1->Stop();
}
