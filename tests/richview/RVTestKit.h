// What the rich-text tests share: a style in the test font.
#pragma once

#include "platform/richview/RVDocument.h"
#include "platform/text/Font.h"

#include <memory>

namespace rvtest {

// Text style 0 is the test font at 9 points (cell 12, ascent 9, descent 3, every
// character 6 wide); paragraph style 1 is right-aligned, followed by style 0.
inline std::unique_ptr<richview::TRVStyle> TestStyle()
{
    auto s = std::make_unique<richview::TRVStyle>(nullptr);
    s->TextStyles[0].FontName = rtl::String(text::TestFontName);
    s->TextStyles[0].Size = 9;
    richview::TParaInfo right;
    right.StyleName = u"Right";
    right.Alignment = richview::rvaRight;
    right.NextParaNo = 0;
    s->ParaStyles.push_back(right);
    return s;
}

} // namespace rvtest
