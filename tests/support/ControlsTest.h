// The library fixture for tests of the skinned controls: the library's units and then
// the controls' own (see controls/KelControlsStartup.h). Header only.
#pragma once

#include "controls/KelControlsStartup.h"
#include "platform/text/Font.h"
#include "platform/vcl/Canvas.h"
#include "tests/support/LibraryTest.h"

#include <vector>

namespace testkit {

class TControlsTest : public TLibraryTest {
protected:
    using TLibraryTest::TLibraryTest;

    void RegisterUnits() override
    {
        TLibraryTest::RegisterUnits();
        kelskin::RegisterControlUnits();
    }

    // The test font at 12 pixels in the given colour.
    static void UseTestFont(vcl::TFont* f, vcl::TColor colour)
    {
        f->SetName(rtl::String(text::TestFontName));
        f->SetHeight(-12);
        f->SetColor(colour);
    }
    // The pixels of one colour ($RRGGBB) in a picture, row by row.
    static std::vector<rtl::TPoint> Glyphs(const gr32::TBitmap32& b, uint32_t rgb)
    {
        std::vector<rtl::TPoint> pts;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                if ((b.Pixel(x, y) & 0xFFFFFF) == rgb) pts.push_back({x, y});
        return pts;
    }
};

} // namespace testkit
