// The caption label and image (text with its glow, the picture, the drag of the form
// by either) and the caption main menu (items in the caption, drop-downs under them,
// the hand-over as the pointer moves, the chosen command, the accelerators, and the
// life of items, records and drop-downs around the skin form).
#include "core/uKelSkinResManager.h"
#include "form/uKelPopupListEx.h"
#include "form/uKelSkinForm.h"
#include "form/uKelSkinMainMenu.h"
#include "form/uKelSkinMenu.h"
#include "form/uKelSkinNCImage.h"
#include "form/uKelSkinNCLabel.h"
#include "platform/text/Font.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/support/LibraryTest.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

constexpr int FormX = 50, FormY = 50;

void UseTestFont(TFont* f, TColor colour)
{
    f->SetName(rtl::String(text::TestFontName));
    f->SetHeight(-12);
    f->SetColor(colour);
}

class CaptionTest : public testkit::TLibraryTest {
protected:
    CaptionTest() : TLibraryTest(vcl::TEdition::ZumList) {}

    // A skinned 400 x 300 form at (50, 50), not yet shown.
    TForm* NewForm()
    {
        auto* f = CreateForm<TForm>(Application);
        f->SetBorderStyle(bsSizeable);
        f->SetBounds(FormX, FormY, 400, 300);
        Skin = new TKelSkinForm(f);
        return f;
    }
    void ShowSettled(TForm* f)
    {
        f->Show();
        RunFor(100);
    }
    TKelSkinNCLabel* HelloLabel(TForm* f)
    {
        auto* l = new TKelSkinNCLabel(f);
        l->SetCaption(u"Hello");
        UseTestFont(l->Font(), clRed);
        return l;
    }
    gr32::TBitmap32 Shot(TForm* f)
    {
        SendMessage(f->Handle(), WM_NCPAINT, 0, 0);
        return CaptureWindow(f->Handle());
    }

    TKelSkinForm* Skin = nullptr;
};

} // namespace

// ---- Caption label -----------------------------------------------------------------------

TEST_F(CaptionTest, LabelStartsWithTheOwnerFormsCaption)
{
    TForm* f = NewForm();
    f->SetCaption(u"Title");
    auto* onForm = new TKelSkinNCLabel(f);
    EXPECT_EQ(onForm->Caption(), u"Title");
    EXPECT_EQ(onForm->Pos()->XValue(), 5);
    EXPECT_EQ(onForm->Pos()->YValue(), 5);
    EXPECT_TRUE(onForm->CaptureMouse());
    EXPECT_FALSE(onForm->RenderText());
    EXPECT_TRUE(onForm->Light()->Active());
    EXPECT_EQ(onForm->Width(), 0);

    TComponent owner(nullptr);
    auto* elsewhere = new TKelSkinNCLabel(&owner);
    EXPECT_EQ(elsewhere->Caption(), u"NCLabel");
}

TEST_F(CaptionTest, LabelDrawsItsTextInTheFontColourOverTheGlow)
{
    TForm* f = NewForm();
    TKelSkinNCLabel* l = HelloLabel(f);
    ShowSettled(f);
    struct Case {
        const char* Name;
        bool Glow, Render;
    };
    gr32::TBitmap32 plain;
    for (const Case& k : {Case{"plain", false, false}, Case{"glow", true, false}, Case{"render", true, true}}) {
        SCOPED_TRACE(k.Name);
        l->Light()->SetActive(k.Glow);
        l->SetRenderText(k.Render);
        const gr32::TBitmap32 shot = Shot(f);
        EXPECT_EQ(l->Width(), 30);
        EXPECT_EQ(l->Height(), 12);
        // Glyph boxes 5 wide every 6 pixels, rows 5 to 13 (nine inked rows of the cell).
        for (int x : {5, 9, 11, 15, 29}) {
            EXPECT_PIXEL(shot, x, 5, 0xFF0000, 0);
            EXPECT_PIXEL(shot, x, 13, 0xFF0000, 0);
        }
        EXPECT_FALSE(testkit::PixelIs(shot, 10, 8, 0xFF0000));
        EXPECT_FALSE(testkit::PixelIs(shot, 7, 14, 0xFF0000));
        if (!k.Glow) {
            plain = shot;
        } else {
            // The glow brightens the background around the text, not far from it.
            const uint32_t around = shot.Pixel(10, 9) & 0xFFFFFF, bare = plain.Pixel(10, 9) & 0xFFFFFF;
            EXPECT_NE(around, bare);
            EXPECT_EQ(shot.Pixel(200, 20), plain.Pixel(200, 20));
        }
    }
}

TEST_F(CaptionTest, LabelCaptionRepaintsEvenWhenEqual)
{
    struct TCountingLabel : TKelSkinNCLabel {
        using TKelSkinNCLabel::TKelSkinNCLabel;
        void Paint(gr32::TBitmap32& B) override
        {
            ++Paints;
            TKelSkinNCLabel::Paint(B);
        }
        int Paints = 0;
    };
    TForm* f = NewForm();
    auto* l = new TCountingLabel(f);
    l->SetCaption(u"Hello");
    ShowSettled(f);
    l->Paints = 0;
    l->SetCaption(u"Hello");
    EXPECT_EQ(l->Paints, 1);
    l->Font()->SetColor(clBlue);
    EXPECT_EQ(l->Paints, 2);
}

// ---- Caption image -----------------------------------------------------------------------

TEST_F(CaptionTest, ImageTakesThePicturesSizeAndDrawsIt)
{
    TForm* f = NewForm();
    auto* img = new TKelSkinNCImage(f);
    EXPECT_EQ(img->Pos()->XValue(), 2);
    EXPECT_EQ(img->Pos()->YValue(), 2);
    EXPECT_EQ(img->GetWidth(), 0);
    img->SetPicture(u"NoSuchPicture");
    EXPECT_EQ(img->ClientRect(), (rtl::TRect{2, 2, 2, 2}));

    img->SetPicture(u"KelSkinSearch_icon");
    img->Pos()->SetXValue(60);
    img->Pos()->SetYValue(6);
    ASSERT_EQ(img->GetWidth(), 16);
    ASSERT_EQ(img->GetHeight(), 14);
    EXPECT_EQ(img->ClientRect(), (rtl::TRect{60, 6, 76, 20}));
    ShowSettled(f);

    // Drawn onto the caption as the caption draws it: over the same background.
    const TKelSkinImageRef icon = KelSkinResManager()->GetImageByName(u"KelSkinSearch_icon");
    gr32::TBitmap32 without = Shot(f);
    img->SetVisible(false);
    without = Shot(f);
    img->SetVisible(true);
    const gr32::TBitmap32 with = Shot(f);
    gr32::TBitmap32 expect;
    expect.SetSize(16, 14);
    expect.Draw(0, 0, rtl::TRect{60, 6, 76, 20}, without);
    expect.Draw(0, 0, *icon);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(with.Pixel(60 + x, 6 + y) & 0xFFFFFF, expect.Pixel(x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(with.Pixel(59, 6), without.Pixel(59, 6));
}

TEST_F(CaptionTest, MaximisedImageLosesTheSavedFrameWidth)
{
    TForm* f = NewForm();
    Skin->SetFramWidth(3);
    auto* img = new TKelSkinNCImage(f);
    img->SetPicture(u"KelSkinSearch_icon");
    img->Pos()->SetXValue(60);
    img->Pos()->SetYValue(6);
    ShowSettled(f);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    RunFor(100);
    ASSERT_EQ(Skin->RealFrameWidth(), 3);
    const TKelSkinImageRef icon = KelSkinResManager()->GetImageByName(u"KelSkinSearch_icon");
    gr32::TBitmap32 probe;
    probe.SetSize(400, 30);
    probe.Clear(0xFF000000);
    // The painter's own arithmetic: shift by one, then the frame width.
    img->Paint(probe);
    gr32::TBitmap32 expect;
    expect.SetSize(400, 30);
    expect.Clear(0xFF000000);
    expect.Draw(60 - 1 - 3, 5, *icon);
    for (int y = 0; y < 30; ++y)
        for (int x = 50; x < 80; ++x) ASSERT_EQ(probe.Pixel(x, y), expect.Pixel(x, y)) << x << "," << y;

    // Not listed with a skin form: only the shift.
    TComponent owner(nullptr);
    auto* loose = new TKelSkinNCImage(f);
    loose->SetPicture(u"KelSkinSearch_icon");
    loose->Pos()->SetXValue(60);
    loose->Pos()->SetYValue(6);
    loose->SetParentObject(&owner);
    probe.Clear(0xFF000000);
    loose->Paint(probe);
    expect.Clear(0xFF000000);
    expect.Draw(60 - 1, 5, *icon);
    EXPECT_EQ(probe.Pixel(59, 5), expect.Pixel(59, 5));
    EXPECT_EQ(probe.Pixel(56, 5), expect.Pixel(56, 5));
}

// ---- Dragging the form ---------------------------------------------------------------------

TEST_F(CaptionTest, PressingTheLabelOrImageDragsTheFormUnlessTold)
{
    struct Case {
        const char* Name;
        bool Image, Capture;
    };
    for (const Case& k : {Case{"label", false, true}, Case{"label, no capture", false, false},
                          Case{"image", true, true}, Case{"image, no capture", true, false}}) {
        SCOPED_TRACE(k.Name);
        TForm* f = NewForm();
        TKelSkinNCCtrlBase* c;
        if (k.Image) {
            auto* img = new TKelSkinNCImage(f);
            img->SetPicture(u"KelSkinSearch_icon");
            img->Pos()->SetXValue(5);
            img->Pos()->SetYValue(5);
            img->SetCaptureMouse(k.Capture);
            c = img;
        } else {
            auto* l = HelloLabel(f);
            l->SetCaptureMouse(k.Capture);
            c = l;
        }
        ShowSettled(f);
        std::vector<rtl::TPoint> firedAt;
        c->OnLMouseDown = [&](TObject*) { firedAt.push_back({f->Left(), f->Top()}); };
        Input().At(0).MoveTo(FormX + 10, FormY + 10).At(40).Press().At(60).MoveTo(FormX + 35, FormY + 25).At(80).MoveTo(
            FormX + 60, FormY + 40).At(100).Release();
        RunFor(200);
        if (k.Capture) {
            EXPECT_EQ(f->Left(), FormX + 50);
            EXPECT_EQ(f->Top(), FormY + 30);
            ASSERT_EQ(firedAt.size(), 1u);
            EXPECT_EQ(firedAt[0], (rtl::TPoint{FormX + 50, FormY + 30}));
        } else {
            EXPECT_EQ(f->Left(), FormX);
            EXPECT_EQ(f->Top(), FormY);
            ASSERT_EQ(firedAt.size(), 1u);
        }
        f->Free();
        Input().At(0).MoveTo(0, 0);
        RunFor(30);
    }
}
