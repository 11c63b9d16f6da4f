// The canvas form of the gradient: the same pixels as the picture form, placed at the
// rectangle's corner through the canvas's device context.
#include "core/uKelComm.h"
#include "platform/win/WinSystem.h"

#include <gtest/gtest.h>

using namespace kelskin;

TEST(KelCommCanvasGradient, DrawsOntoTheCanvasAtTheRectangleAndNothingForNegativeExtents)
{
    gr32::TBitmap32 target;
    target.SetSize(300, 4);
    target.Clear(0xFF102030);
    win::HDC dc = win::CreateBitmap32DC(&target);
    {
        vcl::TCanvas canvas;
        canvas.SetHandle(dc);
        DrawGradient(canvas, 0x000000, 0xFFFFFF, true, rtl::TRect{10, 1, 266, 3});
        DrawGradient(canvas, 0x0000FF, 0x0000FF, true, rtl::TRect{5, 3, 0, 4}); // negative width
        canvas.SetHandle(nullptr);
    }
    win::DeleteDC(dc);
    EXPECT_EQ(target.Pixel(10, 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(target.Pixel(11, 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(target.Pixel(12, 2) & 0xFFFFFF, 0x010101u);
    EXPECT_EQ(target.Pixel(265, 2) & 0xFFFFFF, 0xFEFEFEu); // never reaches Color2
    EXPECT_EQ(target.Pixel(266, 1), 0xFF102030u);
    EXPECT_EQ(target.Pixel(9, 1), 0xFF102030u);
    EXPECT_EQ(target.Pixel(10, 0), 0xFF102030u);
    EXPECT_EQ(target.Pixel(10, 3), 0xFF102030u);
    EXPECT_EQ(target.Pixel(2, 3), 0xFF102030u);
}
