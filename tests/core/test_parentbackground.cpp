// The parent's background for see-through controls (a provider's picture at the
// control's place, or the parent painting itself into the buffer) and the monitor
// rectangles with one and with two monitors.
#include "core/uKelParentBackground.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestKit.h"

using namespace kelskin;
using namespace vcl;
using namespace win;

namespace {

// Paints a solid square of its colour.
class TBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TColor Fill = 0x00FF00;

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(Fill);
        Canvas()->FillRect(ClientRect());
    }
};

class TSeeThrough : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

// A picture whose pixel (x, y) is $FF00xxyy, so a copied pixel tells where it came from.
gr32::TBitmap32 CoordinatePicture(int w, int h)
{
    gr32::TBitmap32 b;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, 0xFF000000u | (x << 8) | y);
    return b;
}

TWinControl* ProvidedParent = nullptr;
gr32::TBitmap32* ProvidedPicture = nullptr;
rtl::TPoint ProvidedOffset;

bool TestProvider(TWinControl* Parent, TKelParentBackground& Background)
{
    if (Parent != ProvidedParent) return false;
    Background.Picture = ProvidedPicture;
    Background.Offset = ProvidedOffset;
    return true;
}

class ParentBackgroundTest : public testkit::TDesktopTest {
protected:
    void SetUp() override
    {
        TDesktopTest::SetUp();
        vcl::StartUp();
        Form = CreateForm<TForm>(Application);
        Form->SetBounds(100, 100, 300, 200);
        Form->SetColor(0x0000FF);   // red
        Box = new TBox(Form);
        Box->SetBounds(30, 40, 20, 20);
        Box->SetParent(Form);
        Ctl = new TSeeThrough(Form);
        Ctl->SetBounds(10, 20, 50, 50);
        Ctl->SetParent(Form);
        Form->Show();
        RunFor(50);
    }
    void TearDown() override
    {
        UnregisterBackgroundProvider(TestProvider);
        ProvidedParent = nullptr;
        ProvidedPicture = nullptr;
        vcl::ShutDown();
        TDesktopTest::TearDown();
    }
    TForm* Form = nullptr;
    TBox* Box = nullptr;
    TSeeThrough* Ctl = nullptr;
};

TEST_F(ParentBackgroundTest, APlainParentPaintsItselfAtTheControlsPlace)
{
    gr32::TBitmap32 buf;
    buf.SetSize(50, 50);
    DrawParentBackground(Ctl, buf, Ctl->BoundsRect());
    EXPECT_PIXEL(buf, 0, 0, 0xFF0000, 0);     // the form's colour
    EXPECT_PIXEL(buf, 19, 19, 0xFF0000, 0);
    EXPECT_PIXEL(buf, 20, 20, 0x00FF00, 0);   // the box at the form's (30, 40)
    EXPECT_PIXEL(buf, 39, 39, 0x00FF00, 0);
    EXPECT_PIXEL(buf, 40, 40, 0xFF0000, 0);
}

TEST_F(ParentBackgroundTest, TheSelfPaintIsClippedToTheParentsClientArea)
{
    // A control hanging over the parent's right edge: what lies outside stays as it was.
    Ctl->SetBounds(Form->ClientWidth() - 10, 0, 30, 30);
    gr32::TBitmap32 buf;
    buf.SetSize(30, 30);
    buf.Clear(0xFF123456);
    DrawParentBackground(Ctl, buf, Ctl->BoundsRect());
    EXPECT_PIXEL(buf, 9, 5, 0xFF0000, 0);
    EXPECT_PIXEL(buf, 10, 5, 0x123456, 0);
}

TEST_F(ParentBackgroundTest, AProvidersPictureIsCopiedFromTheShiftedRectangle)
{
    gr32::TBitmap32 pic = CoordinatePicture(200, 200);
    ProvidedParent = Form;
    ProvidedPicture = &pic;
    ProvidedOffset = {2, 27};
    RegisterBackgroundProvider(TestProvider);
    RegisterBackgroundProvider(TestProvider);

    gr32::TBitmap32 buf;
    buf.SetSize(50, 50);
    PaintParentBackground(Ctl, buf, Ctl->BoundsRect());
    EXPECT_EQ(buf.Pixel(0, 0), 0xFF000000u | (12 << 8) | 47);
    EXPECT_EQ(buf.Pixel(49, 49), 0xFF000000u | (61 << 8) | 96);

    // In the designer the parent paints itself whatever a provider offers.
    Ctl->SetDesigning(true);
    DrawParentBackground(Ctl, buf, Ctl->BoundsRect());
    EXPECT_PIXEL(buf, 0, 0, 0xFF0000, 0);
    Ctl->SetDesigning(false);

    // A provider that knows the parent but has no picture: the parent paints itself.
    ProvidedPicture = nullptr;
    DrawParentBackground(Ctl, buf, Ctl->BoundsRect());
    EXPECT_PIXEL(buf, 20, 20, 0x00FF00, 0);
}

TEST_F(ParentBackgroundTest, AControlWithoutParentLeavesTheBufferAlone)
{
    Ctl->SetParent(nullptr);
    gr32::TBitmap32 buf;
    buf.SetSize(10, 10);
    buf.Clear(0xFF010203);
    DrawParentBackground(Ctl, buf, {0, 0, 10, 10});
    EXPECT_EQ(buf.Pixel(5, 5), 0xFF010203u);
}

TEST_F(ParentBackgroundTest, MonitorRectanglesFollowTheWindowOnlyWithTwoMonitors)
{
    RECT r;
    const auto primary = display::THeadlessDesktop::DefaultMonitor();
    GetMonitorRect(Form->Handle(), true, r);
    EXPECT_EQ(r, primary.Work);
    GetMonitorRect(Form->Handle(), false, r);
    EXPECT_EQ(r, RECT(0, 0, 1280, 800));
    EXPECT_FALSE(MultiMonitorAvailable());

    const display::TMonitor second{{1280, 200, 2304, 968}, {1330, 200, 2304, 938}};
    Desktop().SetMonitors({primary, second});
    EXPECT_TRUE(MultiMonitorAvailable());
    // One monitor's answer is the primary whatever the window; on the second monitor
    // the second's rectangles come back.
    GetMonitorRect(Form->Handle(), true, r);
    EXPECT_EQ(r, primary.Work);
    Form->SetBounds(1500, 400, 300, 200);
    GetMonitorRect(Form->Handle(), true, r);
    EXPECT_EQ(r, second.Work);
    GetMonitorRect(Form->Handle(), false, r);
    EXPECT_EQ(r, second.Monitor);
    // The desktop rectangle stays the primary one.
    GetDesktopRect(true, r);
    EXPECT_EQ(r, primary.Work);
}

TEST_F(ParentBackgroundTest, TheUnitSetsIsNT)
{
    IsNT = false;
    InitializeKelParentBackground();
    EXPECT_TRUE(IsNT);
}

} // namespace
