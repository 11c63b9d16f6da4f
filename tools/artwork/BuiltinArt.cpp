/*
 * Paints every built-in skin picture of the library from vector shapes and lists the pictures for
 * one edition. A table of entries gives each resource's identifier, whole-picture size, blend
 * flag, frame count, frame direction, the editions that carry it, and a painter with the variant
 * it is called with. BuiltinPictures walks that table in order, paints each entry of the edition,
 * checks the result against the table's size and sets its draw mode, while BuiltinLayout answers
 * how a resource's strip is cut into frames. The painters share one palette, a state-driven button
 * face, glyph shapes turned by direction and a drop-shadowed glyph, so the frames of one control
 * differ only in colours and offsets.
 */
#include "tools/artwork/BuiltinArt.h"

#include "platform/base/SysUtils.h"
#include "tools/artwork/Paint.h"

#include <array>
#include <cmath>

namespace kelart {
namespace {

// ---------------------------------------------------------------- palette
// One quiet light skin: white and pale grey faces, blue-grey outlines, a soft blue
// accent for hot, selected and checked things, slate ink for glyphs.

constexpr TColor32 cInk = Rgb(0x4A5A6C);
// Softer ink for idle glyphs; cInkOff below is the disabled ink.
constexpr TColor32 cInkSoft = Rgb(0x8192A6);
constexpr TColor32 cInkOff = Rgb(0xBCC5D0);
constexpr TColor32 cAccent = Rgb(0x4A8BD3);
constexpr TColor32 cAccentLight = Rgb(0x7DB5EC);
constexpr TColor32 cAccentEdge = Rgb(0x3C7BC2);
constexpr TColor32 cAccentInk = Rgb(0x2F6DB5);
constexpr TColor32 cLine = Rgb(0xA3B5C9);
constexpr TColor32 cShade = Rgb(0x1B3550);
constexpr TColor32 cWhite = Rgb(0xFFFFFF);

// The values double as frame indices: strip painters cast frame i straight to TState, so this
// order must match the frame order the controls read.
enum TState { stNormal, stHot, stPressed, stDisabled };

// A face's border colour, the top and bottom of its vertical gradient, and how strong its glass
// sheen is; a sheen of 0 draws no glass.
struct TFace {
    TColor32 Border, Top, Bottom;
    float Sheen;
};

// Any state not listed, including stNormal, gets the plain face with the line colour as border.
TFace FaceOf(TState s)
{
    switch (s) {
    case stHot: return {Rgb(0x6FA5DB), Rgb(0xF7FBFF), Rgb(0xD8E8F9), 0.8f};
    case stPressed: return {Rgb(0x5A8DC2), Rgb(0xC4D9EF), Rgb(0xDAE7F5), 0.f};
    case stDisabled: return {Rgb(0xD5DBE2), Rgb(0xF8F9FA), Rgb(0xF0F2F5), 0.f};
    default: return {cLine, Rgb(0xFFFFFF), Rgb(0xE7ECF2), 0.8f};
    }
}

// A button face inside shape (top..bottom): a faint drop shade, a one-pixel border, a
// vertical gradient and a glass sheen, or an inset shadow when pressed.
void PaintFace(TBitmap32& b, const TShape& shape, float top, float bottom, TState s, bool shade = true)
{
    const TFace f = FaceOf(s);
    // Only raised faces (normal, hot) get the one-pixel downward shade; pressed and disabled faces
    // sit flat, and callers pass shade = false where no room is left below the shape.
    if (shade && (s == stNormal || s == stHot)) Fill(b, Move(shape, 0, 1), Fade(cShade, 0.09f));
    Fill(b, shape, f.Border);
    // The gradient runs from top + 1 to bottom - 1 inside the one-pixel border, so the border
    // keeps its own colour all the way round.
    const TShape inner = Grow(shape, -1);
    Fill(b, inner, VGrad(f.Top, f.Bottom, top + 1, bottom - 1));
    // A pressed face gets an inner shadow clipped to its top four rows instead of the sheen, which
    // reads as pushed in; other faces get glass over their upper half.
    if (s == stPressed)
        Fill(b, Intersect(InnerStroke(inner, 1.5f), Above(top + 4)), Fade(cShade, 0.16f));
    else if (f.Sheen > 0)
        Glass(b, inner, top + 1, (top + bottom) / 2, f.Sheen, 0.1f, 0.f);
}

// Glyph colour for a state; normal falls to the default slate ink.
TColor32 InkOf(TState s)
{
    switch (s) {
    case stHot: return cAccentInk;
    case stPressed: return Rgb(0x255C9C);
    case stDisabled: return cInkOff;
    default: return cInk;
    }
}

// ---------------------------------------------------------------- glyphs

enum TDir { dDown, dUp, dLeft, dRight };

// A point turned from "pointing down" to dir about (cx, cy).
TPt Turn(float cx, float cy, float dx, float dy, TDir dir)
{
    // dx runs across and dy along the pointing direction. The tip of a down shape, (0, +s/2),
    // becomes (cx, cy - s/2) for up, (cx - s/2, cy) for left and (cx + s/2, cy) for right.
    switch (dir) {
    case dUp: return {cx + dx, cy - dy};
    case dLeft: return {cx - dy, cy + dx};
    case dRight: return {cx + dy, cy + dx};
    default: return {cx + dx, cy + dy};
    }
}

// A chevron of half-width size, centred on (cx, cy).
TShape Chevron(float cx, float cy, float size, TDir dir, float width)
{
    // Ends at (±size, -size/2) and tip at (0, +size/2) before turning: Chevron(7.5, 16, 3, dDown,
    // w) runs from (4.5, 14.5) through (7.5, 17.5) to (10.5, 14.5).
    return Polyline({Turn(cx, cy, -size, -size / 2, dir), Turn(cx, cy, 0, size / 2, dir), Turn(cx, cy, size, -size / 2, dir)}, width);
}

// A solid triangle with slightly rounded corners.
TShape Arrow(float cx, float cy, float size, TDir dir)
{
    // The triangle is built half a pixel smaller and then grown by half a pixel, which rounds its
    // corners while keeping about the requested extent.
    const float s = size - 0.5f;
    return Grow(Polygon({Turn(cx, cy, -s, -s / 2, dir), Turn(cx, cy, s, -s / 2, dir), Turn(cx, cy, 0, s / 2, dir)}), 0.5f);
}

TShape Cross(float cx, float cy, float r, float width)
{
    // Two diagonals of half-length r, each stroked at the given width.
    return Union(Line({cx - r, cy - r}, {cx + r, cy + r}, width), Line({cx - r, cy + r}, {cx + r, cy - r}, width));
}

// A plain rectangle as a rounded rectangle with radius 0.
TShape Rect(float l, float t, float r, float b) { return RoundRect(l, t, r, b, 0); }

// Points on a circle from angle a0 to a1 (degrees, 0 = right, 90 = down).
std::vector<TPt> Arc(float cx, float cy, float r, float a0, float a1, int n = 16)
{
    std::vector<TPt> pts;
    for (int i = 0; i <= n; ++i) {
        // n segments give n + 1 points including both ends; the angle is converted from degrees to
        // radians, and because y grows downward, 90 degrees lands below the centre.
        const float a = (a0 + (a1 - a0) * float(i) / float(n)) * 3.14159265f / 180.f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

TShape CheckMark(float x, float y, float scale, float width)
{
    // Short stroke down-right then a long stroke up-right: at scale 1 from (x, y) through (x + 3,
    // y + 3) to (x + 9, y - 4).
    return Polyline({{x, y}, {x + 3 * scale, y + 3 * scale}, {x + 9 * scale, y - 4 * scale}}, width);
}

// A glyph in colour with a soft one-pixel drop shadow under it.
void ShadowedGlyph(TBitmap32& b, const TShape& glyph, TColor32 colour, TColor32 shadow)
{
    // Shadow first, glyph over it, so only the shadow's lowest row stays visible under the glyph.
    Fill(b, Move(glyph, 0, 1), shadow);
    Fill(b, glyph, colour);
}

// ---------------------------------------------------------------- state strips

// Check box and radio button: frames unchecked, unchecked hot, checked, checked hot.
TBitmap32 PaintMarkStrip(const TShape& box, const TShape& mark)
{
    // Four 17 x 17 frames make the 68 x 17 strip the table expects; frame i is checked from 2 on
    // and hot when odd, so frame 3 is checked and hot.
    return Strip(4, 17, 17, [&](int i, TBitmap32& b) {
        const bool checked = i >= 2, hot = i % 2 == 1;
        if (!checked) {
            // An unchecked box reuses the button face without its drop shade.
            PaintFace(b, box, 2, 15, hot ? stHot : stNormal, false);
            return;
        }
        // A checked box is drawn by hand in accent colours instead: its own shade, an accent
        // border, an accent gradient over rows 3 to 14, a light sheen and the white mark with a
        // blue shadow.
        Fill(b, Move(box, 0, 1), Fade(cShade, 0.1f));
        Fill(b, box, hot ? Rgb(0x4D90D8) : cAccentEdge);
        Fill(b, Grow(box, -1), VGrad(hot ? Rgb(0x9CCAF4) : cAccentLight, hot ? Rgb(0x5A9BE0) : cAccent, 3, 14));
        Glass(b, Grow(box, -1), 3, 8.5f, 0.35f, 0.05f, 0);
        ShadowedGlyph(b, mark, cWhite, Fade(Rgb(0x1D4F86), 0.35f));
    });
}

// The int variant is ignored; it only gives these painters the shared TPainter signature.
TBitmap32 PaintCheckBox(int) { return PaintMarkStrip(RoundRect(2, 2, 15, 15, 2.5f), CheckMark(5.2f, 8.6f, 0.72f, 1.8f)); }
TBitmap32 PaintRadio(int) { return PaintMarkStrip(Circle(8.5f, 8.5f, 6.5f), Circle(8.5f, 8.5f, 2.5f)); }

// Frames: normal, hot, pressed, disabled, default (normal with a focus ring).
TBitmap32 PaintButton(int)
{
    // Five 68 x 27 frames give 340 x 27; the face is 26 rows tall so the drop shade has the bottom
    // row.
    return Strip(5, 68, 27, [](int i, TBitmap32& b) {
        const TShape face = RoundRect(0, 0, 68, 26, 3);
        // TState has no fifth value, so the default frame 4 is painted as normal and then ringed.
        PaintFace(b, face, 0, 26, i == 4 ? stNormal : TState(i));
        // Disabled (frame 3) is faded as a whole after painting.
        if (i == stDisabled) FadeAll(b, 0.75f);
        if (i == 4) {
            Fill(b, InnerStroke(Grow(face, -1), 1), Rgb(0x8CBCEB));
            Fill(b, Stroke(face, 1.f), Fade(cAccent, 0.35f));
        }
    });
}

// The arrow area at a button's right edge: frames normal, hot, pressed, disabled.
TBitmap32 PaintDropdownMenu(int)
{
    // Four 15 x 32 frames, 60 x 32 in all; hot and pressed get a tinted pad, pressed twice as
    // strong.
    return Strip(4, 15, 32, [](int i, TBitmap32& b) {
        const TState s = TState(i);
        if (s == stHot || s == stPressed) {
            const TShape bg = RoundRect(1, 4, 14, 28, 3);
            Fill(b, bg, Fade(cAccent, s == stHot ? 0.16f : 0.32f));
            Fill(b, InnerStroke(bg, 1), Fade(cAccent, s == stHot ? 0.35f : 0.55f));
        }
        // Every frame carries a faint one-pixel separator at the left edge, darker over its middle
        // rows.
        Fill(b, Rect(0, 8, 1, 24), VGrad(Fade(cLine, 0.2f), Fade(cLine, 0.2f), 8, 24));
        Fill(b, Rect(0, 11, 1, 21), Fade(cLine, 0.8f));
        Fill(b, Chevron(7.5f, 16, 3, dDown, 1.6f), InkOf(s));
    });
}

// Flat tool button: nothing at rest, a face when hot or pressed.
TBitmap32 PaintFlat(int size)
{
    // The variant is the square frame size: 22 gives 66 x 22, 29 gives 87 x 29. Frame 0 stays
    // empty, and frames 1 and 2 cast to stHot and stPressed.
    return Strip(3, size, size, [size](int i, TBitmap32& b) {
        if (i == 0) return;
        const float s = float(size);
        PaintFace(b, RoundRect(0, 0, s, s - 1, 3), 0, s - 1, TState(i));
    });
}

// ---------------------------------------------------------------- message icons

TBitmap32 PaintMsgIcon(int kind)
{
    // kind selects the tone and glyph: 0 cross, 1 exclamation on a triangle, 2 info, 3 check, and
    // any other kind takes the default question glyph.
    TBitmap32 b = NewPicture(40, 40);
    struct TTone {
        TColor32 Top, Bottom, Edge;
    };
    static constexpr std::array<TTone, 5> tones{{
        {Rgb(0xF2837A), Rgb(0xD2463C), Rgb(0xB5362D)}, // error
        {Rgb(0xFFD866), Rgb(0xF2A61F), Rgb(0xCF8A12)}, // warning
        {Rgb(0x78B8F0), Rgb(0x3D86D3), Rgb(0x2F70B8)}, // information
        {Rgb(0x7FD08A), Rgb(0x3EA04B), Rgb(0x33873E)}, // OK
        {Rgb(0x8AB0EC), Rgb(0x4C7FD0), Rgb(0x3D69B5)}, // question
    }};
    const TTone& t = tones[size_t(kind)];
    TShape body = Circle(20, 20, 17);
    // Only kind 1 replaces the round body with a rounded triangle; the shade, gradient and glass
    // below follow whichever body was chosen.
    if (kind == 1) body = Grow(Polygon({{20, 5.5f}, {35.5f, 33}, {4.5f, 33}}), 2.5f);
    Fill(b, Move(body, 0, 1.5f), Fade(cShade, 0.25f), 1.f, 3.f);
    Fill(b, body, t.Edge);
    Fill(b, Grow(body, -1), VGrad(t.Top, t.Bottom, 3, 37));
    Glass(b, body, 3, 19, 0.55f, 0.08f, 1.5f);
    const TColor32 shadow = Fade(Rgb(0x202830), 0.25f);
    switch (kind) {
    case 0: ShadowedGlyph(b, Cross(20, 20, 6.2f, 3.4f), cWhite, shadow); break;
    case 1: {
        // The exclamation is dark on the yellow body rather than white, and has no shadow.
        const TColor32 ink = Rgb(0x5A3E08);
        Fill(b, Polygon({{18.2f, 13}, {21.8f, 13}, {21, 25}, {19, 25}}), ink);
        Fill(b, RoundRect(18.2f, 12, 21.8f, 15, 1.8f), ink);
        Fill(b, Circle(20, 29.2f, 2), ink);
        break;
    }
    case 2:
        // A dot over a stem with a short serif to its upper left.
        ShadowedGlyph(b, Union(Circle(20, 12.5f, 2.4f), Union(RoundRect(18.2f, 17, 21.8f, 29.5f, 1), RoundRect(16.5f, 17, 21.8f, 19.5f, 1))), cWhite, shadow);
        break;
    case 3: ShadowedGlyph(b, CheckMark(12.5f, 20.5f, 1.55f, 3.6f), cWhite, shadow); break;
    default: {
        // From 195 to 395 degrees the arc runs from the left over the top to 35 degrees at the
        // lower right; the added point drops the stroke to (20, 23.5) to finish the hook above the
        // dot.
        std::vector<TPt> hook = Arc(20, 15.5f, 5.2f, 195, 395, 24);
        hook.push_back({20, 23.5f});
        ShadowedGlyph(b, Union(Polyline(hook, 3.4f), Circle(20, 29.3f, 2.2f)), cWhite, shadow);
    }
    }
    return b;
}

// ---------------------------------------------------------------- frames and panels

// Edit and panel borders, cut in thirds (corners 6 x 8); the middle stays clear.
TBitmap32 PaintBorder(int hot)
{
    // Hot borders draw a solid blue ring with a fainter ring inside; normal borders draw a grey
    // ring with a faint shade only along the top two rows.
    TBitmap32 b = NewPicture(20, 26);
    const TShape outline = RoundRect(0, 0, 20, 26, 2);
    if (hot) {
        Fill(b, InnerStroke(outline, 1), Rgb(0x5B9BD5));
        Fill(b, InnerStroke(Grow(outline, -1), 1), Fade(Rgb(0x5B9BD5), 0.25f));
    } else {
        Fill(b, InnerStroke(outline, 1), Rgb(0xB7C5D4));
        Fill(b, Intersect(InnerStroke(Grow(outline, -1), 1), Above(2)), Fade(cShade, 0.05f));
    }
    return b;
}

TBitmap32 PaintPreviewBkg(int)
{
    // A pale card: one-pixel border colour, then a near-white gradient inside.
    TBitmap32 b = NewPicture(60, 134);
    const TShape card = RoundRect(0, 0, 60, 134, 4);
    Fill(b, card, Rgb(0xD3DCE6));
    Fill(b, Grow(card, -1), VGrad(Rgb(0xFCFDFE), Rgb(0xF1F4F8), 1, 133));
    return b;
}

// The soft shadow round a window: a form of the picture's inner area (8 pixels in
// from every side) sits over it, so the inside stays clear.
TBitmap32 PaintWindowShadow(int)
{
    TBitmap32 b = NewPicture(60, 134);
    // A soft blurred rounded rectangle, set 1.5 pixels lower than the clear area, gives the shadow
    // more weight below the window.
    Fill(b, RoundRect(8, 9.5f, 52, 127.5f, 4), Fade(Rgb(0x16283D), 0.5f), 1.f, 12.f);
    // The half-pixel rectangle puts the one-pixel outline on whole pixel columns and rows round
    // the inner area.
    Fill(b, Stroke(Rect(7.5f, 7.5f, 52.5f, 126.5f), 1), Fade(Rgb(0x3E5875), 0.30f));
    // Columns 8 to 51 and rows 8 to 125 are cleared to transparent, removing whatever the blur
    // painted inside the ring.
    for (int y = 8; y < 126; ++y)
        for (int x = 8; x < 52; ++x) b.SetPixel(x, y, 0);
    return b;
}

// ---------------------------------------------------------------- caption buttons

enum TCapGlyph { cgClose, cgMax, cgMin, cgRestore };

TBitmap32 PaintCaptionButton(int glyph)
{
    // Close is 39 wide and the others 28, so three frames give the table's 117 and 84.
    const int fw = glyph == cgClose ? 39 : 28;
    return Strip(3, fw, 19, [glyph, fw](int i, TBitmap32& b) {
        struct TTone {
            TColor32 Edge, Top, Bottom;
        };
        // Frame 0 is the normal blue tone; frame 1 (hot) turns close red and the others lighter
        // blue, and frame 2 (pressed) darkens both.
        TTone t{Rgb(0x5E93CA), Rgb(0xA6CDF1), Rgb(0x6EA6DD)};
        if (i == 1) t = glyph == cgClose ? TTone{Rgb(0xC2554B), Rgb(0xF5A49A), Rgb(0xE2685D)} : TTone{Rgb(0x62A0DE), Rgb(0xC8E3FA), Rgb(0x84BDF0)};
        if (i == 2) t = glyph == cgClose ? TTone{Rgb(0x9E3A32), Rgb(0xC0473E), Rgb(0xD5645B)} : TTone{Rgb(0x4577AE), Rgb(0x5A8FC6), Rgb(0x74A7D9)};
        // Flat top (the row above the window's edge is cut off), rounded bottom.
        const TShape body = RoundRect4(1, -4, float(fw), 18, 0, 0, 4, 4);
        Fill(b, Move(body, 0, 1), Fade(cShade, 0.14f));
        Fill(b, body, t.Edge);
        const TShape inner = Grow(body, -1);
        Fill(b, inner, VGrad(t.Top, t.Bottom, 0, 17));
        // Pressed gets a dark inner edge over its top three rows instead of the glass.
        if (i == 2)
            Fill(b, Intersect(InnerStroke(inner, 2), Above(3)), Fade(Rgb(0x0F2A48), 0.2f));
        else
            Glass(b, inner, 0, 8.5f, 0.6f, 0.12f, 0);

        // Glyph edges fall on pixel edges: the narrow buttons centre on a half pixel
        // and use odd glyph widths.
        const float cx = (1.f + float(fw)) / 2.f, cy = i == 2 ? 10.f : 9.f;
        TShape g;
        // cx is (1 + fw) / 2: 14.5 for the 28-wide buttons and 20 for close. cy moves down a pixel
        // when pressed.
        switch (glyph) {
        case cgClose: g = Cross(cx, cy, 3.6f, 1.9f); break;
        case cgMin: g = Rect(cx - 4.5f, cy + 2, cx + 4.5f, cy + 4); break;
        // A nine-wide outline whose top edge is two rows thick and whose sides and bottom are one.
        case cgMax: g = Subtract(Rect(cx - 4.5f, cy - 4, cx + 4.5f, cy + 5), Rect(cx - 3.5f, cy - 2, cx + 3.5f, cy + 4)); break;
        default: {
            const TShape front = Subtract(Rect(cx - 4.5f, cy - 1, cx + 2.5f, cy + 5), Rect(cx - 3.5f, cy + 1, cx + 1.5f, cy + 4));
            // The back window minus a rectangle one pixel larger than the front window on every
            // side, so a clear gap separates the two.
            const TShape back = Subtract(Subtract(Rect(cx - 2.5f, cy - 5, cx + 4.5f, cy + 2), Rect(cx - 1.5f, cy - 3, cx + 3.5f, cy + 1)),
                                         Rect(cx - 5.5f, cy - 2, cx + 3.5f, cy + 6));
            g = Union(front, back);
        }
        }
        ShadowedGlyph(b, g, Rgb(0xFFFFFF, 250), Fade(Rgb(0x143B66), 0.35f));
    });
}

// Balloon-tip close: normal, hot, pressed.
TBitmap32 PaintTipsClose(int)
{
    // Frame 0 is just the cross; frames 1 and 2 add a disc, darker for pressed, and the cross
    // darkens with each frame.
    return Strip(3, 18, 18, [](int i, TBitmap32& b) {
        if (i > 0) {
            Fill(b, Circle(9, 9, 7.5f), i == 1 ? Rgb(0xE4ECF5) : Rgb(0xC9D7E6));
            Fill(b, Stroke(Circle(9, 9, 7), 1), Fade(cLine, 0.5f));
        }
        Fill(b, Cross(9, 9, 3.2f, 1.6f), i == 0 ? cInkSoft : i == 1 ? cInk : Rgb(0x34475C));
    });
}

// The small close of a tip window: normal, hot.
TBitmap32 PaintMiniClose(int)
{
    // Hot shows a white cross on a red disc; normal shows a slightly larger bare grey cross.
    return Strip(2, 12, 12, [](int i, TBitmap32& b) {
        if (i == 1) {
            Fill(b, Circle(6, 6, 5.6f), Rgb(0xE2685D));
            Fill(b, Cross(6, 6, 2.2f, 1.4f), cWhite);
        } else {
            Fill(b, Cross(6, 6, 2.6f, 1.4f), cInkSoft);
        }
    });
}

// ---------------------------------------------------------------- small pictures

TBitmap32 PaintSliderThumb(int)
{
    // A five-sided thumb pointing down, grown by one pixel to round it, with two grip lines
    // across.
    TBitmap32 b = NewPicture(12, 21);
    const TShape thumb = Grow(Polygon({{2.5f, 2.5f}, {9.5f, 2.5f}, {9.5f, 13}, {6, 17.5f}, {2.5f, 13}}), 1);
    Fill(b, Move(thumb, 0, 1), Fade(cShade, 0.18f), 1.f, 2.f);
    Fill(b, thumb, Rgb(0x7E97B3));
    Fill(b, Grow(thumb, -1), VGrad(cWhite, Rgb(0xE3EAF3), 2, 18));
    Fill(b, Union(Rect(4, 7, 8, 8), Rect(4, 10, 8, 11)), Rgb(0xA9B8C9));
    return b;
}

TBitmap32 PaintPasswordChar(int)
{
    TBitmap32 b = NewPicture(6, 6);
    // A single round dot drawn for each hidden character.
    Fill(b, Circle(3, 3, 2.6f), Rgb(0x44505E));
    return b;
}

TBitmap32 PaintKeyboard(int)
{
    TBitmap32 b = NewPicture(20, 20);
    const TShape body = RoundRect(1.5f, 4.5f, 18.5f, 15.5f, 2);
    Fill(b, Grow(body, -0.6f), Fade(cWhite, 0.8f));
    Fill(b, Stroke(body, 1.2f), Rgb(0x6B7B8E));
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k) {
            const float x = 3.5f + 2.8f * float(k), y = 6.6f + 2.6f * float(row);
            Fill(b, Rect(x, y, x + 1.7f, y + 1.6f), Rgb(0x6B7B8E));
        }
    Fill(b, Rect(6, 12, 14, 13.5f), Rgb(0x6B7B8E));
    return b;
}

TBitmap32 PaintDropArrow(int hot)
{
    TBitmap32 b = NewPicture(23, 24);
    // Only the hot frame gets the tinted pad; the chevron darkens with it.
    if (hot) {
        const TShape bg = RoundRect(1, 1, 22, 23, 3);
        Fill(b, bg, Fade(cAccent, 0.16f));
        Fill(b, InnerStroke(bg, 1), Fade(cAccent, 0.4f));
    }
    Fill(b, Chevron(11.5f, 12.5f, 4, dDown, 1.8f), hot ? cAccentInk : Rgb(0x5C6D80));
    return b;
}

TBitmap32 PaintExpand(int expanded)
{
    TBitmap32 b = NewPicture(17, 17);
    PaintFace(b, Circle(8.5f, 8.5f, 7), 1.5f, 15.5f, stNormal, false);
    // Expanded points up and sits a pixel higher; collapsed points down.
    Fill(b, Chevron(8.5f, expanded ? 8 : 9, 3.2f, expanded ? dUp : dDown, 1.6f), Rgb(0x4A6A8E));
    return b;
}

TBitmap32 PaintCancel(int hot)
{
    TBitmap32 b = NewPicture(18, 18);
    // The disc turns blue when hot; the cross is always white.
    Fill(b, Circle(9, 9, 7), hot ? Rgb(0x6F9FD3) : Rgb(0xB5BFCB));
    Fill(b, Cross(9, 9, 2.7f, 1.6f), cWhite);
    return b;
}

TBitmap32 PaintDragFlag(int)
{
    TBitmap32 b = NewPicture(8, 8);
    const float c[3] = {1.5f, 4.f, 6.5f};
    // Of a 3 x 3 grid only dots with i + j >= 2 are drawn: six dots filling the lower right
    // triangle.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i + j >= 2) Fill(b, Circle(c[i], c[j], 0.95f), Rgb(0x8A9BB0));
    return b;
}

TBitmap32 PaintSearchIcon(int)
{
    TBitmap32 b = NewPicture(16, 14);
    const TColor32 ink = Rgb(0x7D8DA1);
    Fill(b, Stroke(Circle(6.5f, 6, 4.3f), 1.6f), ink);
    Fill(b, Line({9.8f, 9.3f}, {13.6f, 12.6f}, 2.3f), ink);
    return b;
}

TBitmap32 PaintCalendar(int hot)
{
    TBitmap32 b = NewPicture(25, 16);
    const TColor32 ink = hot ? Rgb(0x3C7DC4) : Rgb(0x6B7B8E);
    if (hot) Fill(b, RoundRect(0.5f, 0.5f, 24.5f, 15.5f, 2.5f), Fade(cAccent, 0.14f));
    const TShape page = RoundRect(2.5f, 2.5f, 14.5f, 14.5f, 1.5f);
    Fill(b, Grow(page, -0.5f), Fade(cWhite, 0.85f));
    Fill(b, Stroke(page, 1.2f), ink);
    Fill(b, RoundRect4(2.5f, 2.5f, 14.5f, 5.5f, 1.5f, 1.5f, 0, 0), ink);
    Fill(b, Union(Line({5.5f, 1}, {5.5f, 3.5f}, 1.3f), Line({11.5f, 1}, {11.5f, 3.5f}, 1.3f)), ink);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) {
            const float x = 4.7f + 2.9f * float(k), y = 7.4f + 2.8f * float(r);
            Fill(b, Rect(x, y, x + 1.7f, y + 1.7f), ink);
        }
    Fill(b, Chevron(19.5f, 8, 2.2f, dDown, 1.4f), ink);
    return b;
}

// ---------------------------------------------------------------- menus

TBitmap32 PaintMenuBk(int)
{
    // A 31-pixel gutter at the left is tinted, then a one-pixel separator at x 31 divides it from
    // the item area.
    TBitmap32 b = NewPicture(157, 38);
    const TShape sheet = RoundRect(0, 0, 157, 38, 3);
    Fill(b, sheet, Rgb(0xB9C6D4, 250));
    const TShape inner = Grow(sheet, -1);
    Fill(b, inner, Rgb(0xFCFDFE, 246));
    Fill(b, Intersect(inner, LeftOf(31)), Rgb(0xF0F4F9, 246));
    Fill(b, Intersect(inner, Rect(31, 0, 32, 38)), Rgb(0xDDE4EC, 250));
    return b;
}

// Border colour, a blue gradient inside and a light sheen over the upper half.
TBitmap32 PaintMenuHilight(int)
{
    TBitmap32 b = NewPicture(22, 22);
    const TShape bar = RoundRect(0, 0, 22, 22, 3);
    Fill(b, bar, Rgb(0x3F7EC4));
    Fill(b, Grow(bar, -1), VGrad(Rgb(0x76AFEA), Rgb(0x4D8ED6), 1, 21));
    Glass(b, bar, 1, 11, 0.35f, 0.05f);
    return b;
}

// Frames normal, selected, disabled.
TColor32 MenuInk(int i) { return i == 0 ? Rgb(0x4F6175) : i == 1 ? cWhite : Rgb(0xC3CBD4); }

TBitmap32 PaintMenuSubArrow(int)
{
    return Strip(3, 7, 11, [](int i, TBitmap32& b) { Fill(b, Arrow(3.6f, 5.5f, 3, dRight), MenuInk(i)); });
}

TBitmap32 PaintMenuCheck(int radio)
{
    return Strip(3, 20, 20, [radio](int i, TBitmap32& b) {
        // The normal check uses its own blue instead of MenuInk(0); variant 1 draws a dot instead
        // of a check.
        const TColor32 ink = i == 0 ? Rgb(0x3A6EA5) : MenuInk(i);
        Fill(b, radio ? Circle(10, 10, 3.2f) : CheckMark(5.5f, 10.2f, 1.f, 1.9f), ink);
    });
}

// ---------------------------------------------------------------- tabs

TBitmap32 PaintTabDown(int)
{
    // Opaque, matching the table's Blend false: the white clear fills every pixel before the
    // gradient.
    TBitmap32 b = NewPicture(10, 35, false);
    b.Clear(Rgb(0xFFFFFF));
    Fill(b, Rect(0, 0, 10, 35), VGrad(Rgb(0xFFFFFF), Rgb(0xF1F5FA), 0, 35));
    Fill(b, Rect(0, 2, 1, 35), Rgb(0xC9D4E0));
    Fill(b, Rect(9, 2, 10, 35), Rgb(0xC9D4E0));
    // A two-row accent bar on top; the side lines start below it at row 2.
    Fill(b, Rect(0, 0, 10, 2), cAccent);
    return b;
}

TBitmap32 PaintTabHover(int)
{
    TBitmap32 b = NewPicture(10, 35);
    // The shape runs to row 40 in a 35-row picture, so its square lower corners fall outside and
    // only the rounded top shows.
    const TShape tab = RoundRect4(0, 0, 10, 40, 3, 3, 0, 0);
    Fill(b, tab, VGrad(Rgb(0xEAF3FD, 235), Rgb(0xEAF3FD, 110), 0, 35));
    Fill(b, Intersect(InnerStroke(tab, 1), Above(2)), Rgb(0x8DB9E6));
    return b;
}

// Tab backgrounds cut in thirds (corners 3 x 8): open at the bottom where the page starts.
TBitmap32 PaintTabButton(int state)
{
    TBitmap32 b = NewPicture(10, 25);
    // As with the hover tab, the 30-row shape in a 25-row picture leaves the bottom open.
    const TShape tab = RoundRect4(0, 0, 10, 30, 3, 3, 0, 0);
    const TShape inner = Grow(tab, -1);
    switch (state) {
    case 0:
        Fill(b, tab, Rgb(0xB9C6D4, 200));
        Fill(b, inner, VGrad(Rgb(0xFFFFFF, 170), Rgb(0xF1F4F8, 150), 1, 25));
        break;
    case 1:
        Fill(b, tab, Rgb(0x8DB9E6));
        Fill(b, inner, VGrad(Rgb(0xF6FAFF, 240), Rgb(0xE0EDFB, 235), 1, 25));
        break;
    // The down state is the most opaque and adds a three-row accent band at the top.
    default:
        Fill(b, tab, Rgb(0x9DB0C6));
        Fill(b, inner, VGrad(Rgb(0xFFFFFF), Rgb(0xFAFBFD), 1, 25));
        Fill(b, Intersect(inner, Above(3)), cAccent);
    }
    return b;
}

// ---------------------------------------------------------------- bars

TBitmap32 PaintBar(int current)
{
    TBitmap32 b = NewPicture(102, 13);
    // A radius of 6.5, half the 13-row height, makes both ends fully round.
    const TShape pill = RoundRect(0, 0, 102, 13, 6.5f);
    if (current) {
        Fill(b, pill, cAccentEdge);
        Fill(b, Grow(pill, -1), VGrad(cAccentLight, cAccent, 1, 12));
        Glass(b, pill, 1, 6.5f, 0.45f, 0.08f);
    } else {
        Fill(b, pill, Rgb(0xC3CEDA));
        Fill(b, Grow(pill, -1), VGrad(Rgb(0xE2E8EF), Rgb(0xF5F7FA), 1, 12));
    }
    return b;
}

// ---------------------------------------------------------------- scroll bar
// An overlay bar 10 pixels thick: a faint rail, a slim rounded thumb, small arrows.
// Variants: 0 normal, 1 highlight, 2 down.

TBitmap32 PaintScrollTrack(int horizontal)
{
    // One translucent rail per direction, inset by one and two pixels from the picture edges.
    TBitmap32 b = horizontal ? NewPicture(34, 10) : NewPicture(10, 62);
    const TShape rail = horizontal ? RoundRect(1, 2, 33, 8, 3) : RoundRect(2, 1, 8, 61, 3);
    Fill(b, rail, Rgb(0xD5DDE6, 150));
    return b;
}

TBitmap32 PaintScrollThumb(int variant)
{
    // Variants 0 to 2 are vertical and 3 to 5 horizontal, each normal, highlight, down: variant 4
    // is the horizontal highlight. Highlight and down grow the thumb half a pixel each way.
    const bool horizontal = variant >= 3;
    const int s = variant % 3;
    TBitmap32 b = horizontal ? NewPicture(34, 10) : NewPicture(10, 42);
    const float grow = s == 0 ? 0.f : 0.5f;
    const TShape thumb = horizontal ? RoundRect(1, 2 - grow, 33, 8 + grow, 3 + grow) : RoundRect(2 - grow, 1, 8 + grow, 41, 3 + grow);
    static constexpr std::array<TColor32, 3> body{Rgb(0xB4C1CF), Rgb(0x8CA2BB), Rgb(0x6C87A6)};
    const TColor32 c = body[size_t(s)];
    // The gradient runs across the thumb's thickness, lighter on the top or left side.
    const TPaint p = horizontal ? VGrad(Mix(c, cWhite, 0.25f), c, 2, 8) : HGrad(Mix(c, cWhite, 0.25f), c, 2, 8);
    Fill(b, thumb, p);
    return b;
}

// variant = direction * 3 + state; up and left are painted, down and right mirrored.
TBitmap32 PaintScrollArrow(int variant)
{
    // The division relies on TDir's order, dDown 0, dUp 1, dLeft 2, dRight 3, as the table builds
    // variants: dRight * 3 + 1 = 10 gives dir 3 and state 1.
    const TDir dir = TDir(variant / 3);
    const int s = variant % 3;
    const bool vertical = dir == dUp || dir == dDown;
    TBitmap32 b = vertical ? NewPicture(10, 9) : NewPicture(9, 10);
    if (s > 0) Fill(b, vertical ? RoundRect(0.5f, 0.5f, 9.5f, 8.5f, 2) : RoundRect(0.5f, 0.5f, 8.5f, 9.5f, 2), Fade(cAccent, s == 1 ? 0.2f : 0.4f));
    static constexpr std::array<TColor32, 3> ink{Rgb(0x8A9BB0), Rgb(0x4F7BA8), Rgb(0x2F5F91)};
    // Only up and left are painted; down and right are mirror copies, so opposite arrows match
    // pixel for pixel.
    const TDir painted = dir == dDown ? dUp : dir == dRight ? dLeft : dir;
    Fill(b, vertical ? Arrow(5, 4.7f, 3, painted) : Arrow(4.7f, 5, 3, painted), ink[size_t(s)]);
    if (dir == dDown) return MirrorV(b);
    if (dir == dRight) return MirrorH(b);
    return b;
}

// ---------------------------------------------------------------- switches, swatches

// Frames normal, hot, disabled.
TBitmap32 PaintSwitch(int on)
{
    // Three 34 x 17 frames give 102 x 17; the knob sits at x 25.5 when on and 8.5 when off.
    return Strip(3, 34, 17, [on](int i, TBitmap32& b) {
        const TShape track = RoundRect(1, 1, 33, 16, 7.5f);
        const bool hot = i == 1;
        if (on) {
            Fill(b, track, hot ? Rgb(0x4D90D8) : cAccentEdge);
            Fill(b, Grow(track, -1), VGrad(hot ? Rgb(0x9CCAF4) : cAccentLight, hot ? Rgb(0x5A9BE0) : cAccent, 2, 15));
        } else {
            Fill(b, track, hot ? Rgb(0x8DB3DA) : Rgb(0xB4C1CF));
            Fill(b, Grow(track, -1), VGrad(Rgb(0xDCE2E9), hot ? Rgb(0xF2F7FD) : Rgb(0xEFF2F6), 2, 15));
        }
        const TShape knob = Circle(on ? 25.5f : 8.5f, 8.5f, 6);
        Fill(b, Move(knob, 0, 1), Fade(cShade, 0.25f), 1.f, 2.f);
        Fill(b, knob, on ? Rgb(0x3C7BC2, 170) : Rgb(0x98AABF));
        Fill(b, Grow(knob, -1), VGrad(cWhite, Rgb(0xEDF1F6), 3, 14));
        // Disabled is the normal look desaturated and faded afterwards.
        if (i == 2) {
            Desaturate(b, 0.7f);
            FadeAll(b, 0.5f);
        }
    });
}

TBitmap32 PaintColorTabs(int)
{
    // Nine swatches of 40 pixels make the 360-wide strip; their order is the frame order.
    static constexpr std::array<uint32_t, 9> colours{0x4A8BD3, 0x2FA4A9, 0x4CAF50, 0x8DB33A, 0xF0A030,
                                                     0xE0584F, 0xE26BA3, 0x8E6CD0, 0x6E7B8B};
    return Strip(9, 40, 40, [](int i, TBitmap32& b) {
        const TColor32 c = Rgb(colours[size_t(i)]);
        const TShape swatch = RoundRect(4, 4, 36, 36, 5);
        Fill(b, Move(swatch, 0, 1), Fade(cShade, 0.2f), 1.f, 2.5f);
        Fill(b, swatch, Mix(c, Rgb(0x000000), 0.18f));
        Fill(b, Grow(swatch, -1), VGrad(Mix(c, cWhite, 0.3f), c, 5, 35));
        Glass(b, swatch, 5, 20, 0.45f, 0.06f, 1.5f);
    });
}

// Browse arrows: four frames normal, hot, pressed, disabled. The toolbar reads the
// forward (right) and down strips in reverse order, so those run disabled..normal.
// variant: 0 back (left), 1 front (right), 2 up, 3 down.
TBitmap32 PaintBrowse(int variant)
{
    // Odd variants run their frames backwards: for the front arrows frame i paints state 3 - i, so
    // frame 0 is disabled and frame 3 normal.
    static constexpr std::array<TDir, 4> dirs{dLeft, dRight, dUp, dDown};
    const bool vertical = variant >= 2, reversed = variant % 2 == 1;
    // Horizontal frames are 30 x 29 side by side (120 x 29); vertical ones are 29 x 30 and the
    // final true stacks them to 29 x 120, which the table marks as Stacked.
    return Strip(4, vertical ? 29 : 30, vertical ? 30 : 29, [variant, reversed](int i, TBitmap32& f) {
        const TState s = TState(reversed ? 3 - i : i);
        const float w = float(f.Width()), h = float(f.Height());
        if (s == stHot || s == stPressed) PaintFace(f, RoundRect(2, 2, w - 2, h - 3, 4), 2, h - 3, s);
        // Pressed moves the chevron down half a pixel; normal uses its own grey instead of InkOf.
        const float cx = w / 2, cy = (h - 1) / 2 + (s == stPressed ? 0.5f : 0.f);
        Fill(f, Chevron(cx, cy, 4.5f, dirs[size_t(variant)], 2.f), s == stNormal ? Rgb(0x5C6D80) : InkOf(s));
    }, vertical);
}

// Spin halves: variant = (down ? 3 : 0) + state (normal, highlight, pushed).
TBitmap32 PaintSpin(int variant)
{
    // variant 0 to 2 is the upper half, 3 to 5 the lower, each normal, highlight, pushed.
    TBitmap32 b = NewPicture(23, 12);
    const bool down = variant >= 3;
    const TState s = TState(variant % 3);
    const TShape half = down ? RoundRect4(0, 0, 23, 11, 0, 0, 3, 3) : RoundRect4(0, 0, 23, 12, 3, 3, 0, 0);
    // Only the lower half gets a drop shade, and its face is one row shorter to leave room for it.
    PaintFace(b, half, 0, down ? 11.f : 12.f, s, down);
    Fill(b, Arrow(11.5f, down ? 5.8f : 6.2f, 3, down ? dDown : dUp), InkOf(s));
    return b;
}

// A small down button in four frames: normal, hot, pressed, disabled.
TBitmap32 PaintSpinDownStrip(int)
{
    // Four 17 x 17 frames make the 68 x 17 strip listed only for ZumList.
    return Strip(4, 17, 17, [](int i, TBitmap32& b) {
        const TState s = TState(i);
        PaintFace(b, RoundRect(0, 0, 17, 16, 3), 0, 16, s);
        Fill(b, Arrow(8.5f, 8, 3.2f, dDown), InkOf(s));
    });
}

// ---------------------------------------------------------------- default heads
// Thirteen friendly faces on pastel grounds, all opaque. Each differs in ground,
// skin, hair style and colour, and clothes.

TBitmap32 PaintHead(int n)
{
    // Opaque, as the table marks heads not blended. n must lie in 0 to 12 since grounds is indexed
    // directly.
    TBitmap32 b = NewPicture(40, 40, false);
    static constexpr std::array<uint32_t, 13> grounds{0xBFD9F2, 0xF6D6C8, 0xCDE8D0, 0xE4D5F2, 0xF9E7B8, 0xC9E6EA, 0xF3CFDD,
                                                      0xD8DEE8, 0xDDEBC4, 0xF5DCC0, 0xCCD6F3, 0xEAD9CF, 0xD2EEE2};
    static constexpr std::array<uint32_t, 5> skins{0xF7D9BD, 0xEEC6A2, 0xDDA87F, 0xBB8158, 0x8F5B3C};
    static constexpr std::array<uint32_t, 6> hairs{0x3B2A20, 0x1F1E24, 0x8A5A2B, 0xD7A64C, 0xA2462B, 0x9A9A9E};
    static constexpr std::array<uint32_t, 7> shirts{0x4A8BD3, 0x3FA37A, 0xE0775F, 0x7D6CC8, 0xE9A23B, 0x4E5D6E, 0xD45F8E};
    const TColor32 ground = Rgb(grounds[size_t(n)]);
    // The other colours cycle with different steps so neighbours rarely match: n = 2 takes skin 7
    // % 5 = 2, hair 12 % 6 = 0 and shirt 8 % 7 = 1.
    const TColor32 skin = Rgb(skins[size_t((n * 3 + 1) % 5)]);
    const TColor32 hair = Rgb(hairs[size_t((n * 5 + 2) % 6)]);
    const TColor32 shirt = Rgb(shirts[size_t((n * 4) % 7)]);
    const TColor32 skinShade = Mix(skin, Rgb(0x5A3020), 0.18f);
    const int style = n;

    // The clear sets every pixel before the gradient, which goes from a lighter ground at the top
    // to the plain ground at the bottom.
    b.Clear(ground);
    Fill(b, Rect(0, 0, 40, 40), VGrad(Mix(ground, cWhite, 0.45f), ground, 0, 40));

    // Long hair falls behind the head and shoulders.
    if (style == 2 || style == 8 || style == 11) {
        // Long hair is painted before shoulders and face so they cover it; style 11 reaches lower
        // and adds four round locks.
        Fill(b, RoundRect(10, 9, 30, style == 11 ? 36 : 33, 8), hair);
        if (style == 11)
            for (int k = 0; k < 4; ++k) Fill(b, Circle(11 + float(k % 2) * 18, 20 + float(k / 2) * 9, 3.2f), hair);
    }
    // Style 8 adds a side lock to the right; style 3 a round knot on top.
    if (style == 8) Fill(b, Ellipse(31, 20, 3.6f, 7), hair);
    if (style == 3) Fill(b, Circle(20, 6.5f, 4.2f), hair);

    // Shoulders and neck.
    Fill(b, Ellipse(20, 45, 16.5f, 13), shirt);
    // The shirt's top is lightened above row 34; the neck and a collar shadow follow over it.
    Fill(b, Intersect(Ellipse(20, 45, 16.5f, 13), Above(34)), Fade(cWhite, 0.12f));
    Fill(b, RoundRect(16.5f, 25, 23.5f, 33.5f, 3), skinShade);
    Fill(b, Ellipse(20, 33, 4.5f, 2.2f), Mix(shirt, Rgb(0x000000), 0.15f));

    // Ears, face.
    Fill(b, Union(Circle(11.8f, 19.5f, 2.1f), Circle(28.2f, 19.5f, 2.1f)), skinShade);
    const TShape face = Ellipse(20, 18.5f, 8.4f, 9.6f);
    Fill(b, face, skin);

    // Hair on top.
    const TShape cap = Intersect(Ellipse(20, 17, 9.4f, 9.4f), Above(15));
    // The cap is the upper part of a circle over the head; styles 2, 3, 8, 10 and 11 have no case
    // and take the default fringe.
    switch (style) {
    case 0: Fill(b, Union(cap, Ellipse(16, 13, 6.5f, 3)), hair); break;
    case 1: Fill(b, Union(cap, Polygon({{12, 12}, {26, 9}, {29, 15}, {20, 13}, {12, 16}})), hair); break;
    case 4: {
        std::vector<TPt> spikes{{10.5f, 17}};
        for (int k = 0; k <= 8; ++k) spikes.push_back({11 + float(k) * 2.25f, (k % 2 == 0) ? 6.5f : 10.f});
        spikes.push_back({29.5f, 17});
        spikes.push_back({20, 12.5f});
        Fill(b, Union(Intersect(Ellipse(20, 16, 9.6f, 9), Above(13)), Polygon(spikes)), hair);
        break;
    }
    case 5:
        // Style 5 only has short side hair and a light shine on the head, no cap.
        Fill(b, Union(Intersect(Ellipse(11.5f, 17, 2.4f, 4.5f), Above(20)), Intersect(Ellipse(28.5f, 17, 2.4f, 4.5f), Above(20))), hair);
        Fill(b, Intersect(Ellipse(20, 12, 6, 3), Above(12)), Fade(cWhite, 0.25f));
        break;
    case 6:
        for (int k = 0; k < 7; ++k) Fill(b, Circle(11.5f + float(k) * 2.85f, 11 + std::fabs(float(k) - 3.f) * 1.3f, 3.2f), hair);
        Fill(b, cap, hair);
        break;
    case 7:
        Fill(b, Union(cap, Union(RoundRect(10.3f, 12, 13.5f, 25, 1.5f), RoundRect(26.5f, 12, 29.7f, 25, 1.5f))), hair);
        Fill(b, Intersect(Ellipse(20, 17, 9.4f, 9.4f), Rect(13, 8, 27, 14.5f)), hair);
        break;
    case 9: {
        // Style 9 wears a cap in a darker shirt colour with a brim and a small button instead of
        // hair.
        const TColor32 hat = Mix(shirt, Rgb(0x000000), 0.1f);
        Fill(b, Intersect(Ellipse(20, 15, 9.6f, 8.2f), Above(13.5f)), hat);
        Fill(b, RoundRect(9.5f, 12.2f, 33, 14.8f, 1.3f), Mix(hat, Rgb(0x000000), 0.15f));
        Fill(b, Circle(20, 6.6f, 1.4f), Mix(hat, cWhite, 0.5f));
        break;
    }
    // Style 12 draws the cap faded.
    case 12: Fill(b, cap, Fade(hair, 0.55f)); break;
    default: Fill(b, Union(cap, Union(Ellipse(15, 12.5f, 6, 3.2f), Ellipse(25, 12.5f, 6, 3.2f))), hair);
    }

    // Face details.
    const TColor32 eye = Rgb(0x34343F);
    // Eyes, then translucent cheeks, then a smile as a 110-degree arc stroke.
    Fill(b, Union(Circle(16.6f, 19.6f, 1.15f), Circle(23.4f, 19.6f, 1.15f)), eye);
    Fill(b, Union(Circle(14.6f, 23, 1.7f), Circle(25.4f, 23, 1.7f)), Rgb(0xF08A8A, 60));
    Fill(b, Polyline(Arc(20, 21.6f, 3.4f, 35, 145, 12), 1.15f), Rgb(0x9A4F45));
    // Style 10 covers the face below row 22.5 in hair colour and redraws the smile light so it
    // shows on it.
    if (style == 10) {
        Fill(b, Subtract(Intersect(Ellipse(20, 20, 8.6f, 9.8f), LeftOf(100)), Intersect(Ellipse(20, 16.5f, 8, 8.6f), Above(22.5f))), Fade(hair, 0.85f));
        Fill(b, Polyline(Arc(20, 21.6f, 3.4f, 35, 145, 12), 1.15f), Rgb(0xF4E1D6));
    }
    // Styles 7 and 10 get two round rims joined by a short bridge.
    if (style == 7 || style == 10) {
        const TColor32 rim = Rgb(0x3B4656);
        Fill(b, Union(Stroke(Circle(16.6f, 19.6f, 2.8f), 1), Stroke(Circle(23.4f, 19.6f, 2.8f), 1)), rim);
        Fill(b, Line({19.4f, 19.3f}, {20.6f, 19.3f}, 1), rim);
    }
    return b;
}

// ---------------------------------------------------------------- the list

using TPainter = TBitmap32 (*)(int variant);

// One bit per edition; eAll has all three set.
enum : unsigned { eZum = 1, eDemo = 2, eSearch = 4, eAll = 7 };

// Width and Height are the whole strip; Count is how many frames it is cut into and Stacked says
// they run top to bottom; Editions is a mask of the bits above; Paint is called with Variant.
struct TEntry {
    const char* ResID;
    int Width, Height;
    bool Blend;
    int Count;
    bool Stacked;
    unsigned Editions;
    TPainter Paint;
    int Variant;
};

// Resource order. Frame counts are the ones the controls cut the strips into.
const TEntry kEntries[] = {
    {"KelSkinCheckBox", 68, 17, true, 4, false, eAll, PaintCheckBox, 0},
    {"KelSkinButton", 340, 27, true, 5, false, eAll, PaintButton, 0},
    {"KelSkinRadiobtn", 68, 17, true, 4, false, eAll, PaintRadio, 0},
    {"KelSkinDropdownMenu", 60, 32, true, 4, false, eAll, PaintDropdownMenu, 0},
    {"KelSkinFlatBtn", 66, 22, true, 3, false, eAll, PaintFlat, 22},
    {"KelSkinMsgIcon_Error", 40, 40, true, 1, false, eAll, PaintMsgIcon, 0},
    {"KelSkinMsgIcon_Warn", 40, 40, true, 1, false, eAll, PaintMsgIcon, 1},
    {"KelSkinMsgIcon_Info", 40, 40, true, 1, false, eAll, PaintMsgIcon, 2},
    {"KelSkinMsgIcon_OK", 40, 40, true, 1, false, eAll, PaintMsgIcon, 3},
    {"KelSkinMsgIcon_Question", 40, 40, true, 1, false, eAll, PaintMsgIcon, 4},
    {"KelSkinBorderHot", 20, 26, true, 1, false, eAll, PaintBorder, 1},
    {"KelSkinBorderNormal", 20, 26, true, 1, false, eAll, PaintBorder, 0},
    {"KelSkinBtn_close", 117, 19, true, 3, false, eAll, PaintCaptionButton, cgClose},
    {"KelSkinBtn_max", 84, 19, true, 3, false, eAll, PaintCaptionButton, cgMax},
    {"KelSkinBtn_mini", 84, 19, true, 3, false, eAll, PaintCaptionButton, cgMin},
    {"KelSkinBtn_restore", 84, 19, true, 3, false, eAll, PaintCaptionButton, cgRestore},
    {"KelSkinTips_close", 54, 18, true, 3, false, eAll, PaintTipsClose, 0},
    {"KelSkinSlider_dragBackground", 12, 21, true, 1, false, eAll, PaintSliderThumb, 0},
    {"KelSkinPreview_bkg", 60, 134, true, 1, false, eAll, PaintPreviewBkg, 0},
    {"KelSkinSlider_Aio_light_bkg", 60, 134, true, 1, false, eAll, PaintWindowShadow, 0},
    {"KelSkinPasswordchar", 6, 6, true, 1, false, eAll, PaintPasswordChar, 0},
    {"KelSkinKeyboard", 20, 20, true, 1, false, eAll, PaintKeyboard, 0},
    {"KelSkinDrop_arrow_hot", 23, 24, true, 1, false, eAll, PaintDropArrow, 1},
    {"KelSkinDrop_arrow_normal", 23, 24, true, 1, false, eAll, PaintDropArrow, 0},
    {"KelSkinExpand_1", 17, 17, true, 1, false, eAll, PaintExpand, 0},
    {"KelSkinExpand_2", 17, 17, true, 1, false, eAll, PaintExpand, 1},
    {"KelSkinCancel_18_Normal", 18, 18, true, 1, false, eAll, PaintCancel, 0},
    {"KelSkinCancel_18_Hot", 18, 18, true, 1, false, eAll, PaintCancel, 1},
    {"KelSkinMenu_bk", 157, 38, true, 1, false, eAll, PaintMenuBk, 0},
    {"KelSkinMenu_hilight", 22, 22, true, 1, false, eAll, PaintMenuHilight, 0},
    {"KelSkinMenu_sub_arrow", 21, 11, true, 3, false, eAll, PaintMenuSubArrow, 0},
    {"KelSkinMenu_icon_check", 60, 20, true, 3, false, eAll, PaintMenuCheck, 0},
    {"KelSkinMenu_icon_radio", 60, 20, true, 3, false, eAll, PaintMenuCheck, 1},
    {"KelSkinTabDown", 10, 35, false, 1, false, eAll, PaintTabDown, 0},
    {"KelSkinTabHover", 10, 35, true, 1, false, eAll, PaintTabHover, 0},
    {"KelSkinTab_button_normal", 10, 25, true, 1, false, eAll, PaintTabButton, 0},
    {"KelSkinTab_button_hot", 10, 25, true, 1, false, eAll, PaintTabButton, 1},
    {"KelSkinTab_button_down", 10, 25, true, 1, false, eAll, PaintTabButton, 2},
    {"KelSkinBar_base", 102, 13, true, 1, false, eAll, PaintBar, 0},
    {"KelSkinBar_cur", 102, 13, true, 1, false, eAll, PaintBar, 1},
    {"KelSkinScrollbar_bar_down", 10, 42, true, 1, false, eAll, PaintScrollThumb, 2},
    {"KelSkinScrollbar_bar_highlight", 10, 42, true, 1, false, eAll, PaintScrollThumb, 1},
    {"KelSkinScrollbar_bar_normal", 10, 42, true, 1, false, eAll, PaintScrollThumb, 0},
    {"KelSkinScrollbar_bkg", 10, 62, true, 1, false, eAll, PaintScrollTrack, 0},
    {"KelSkinScrollbar_arrowdown_normal", 10, 9, true, 1, false, eAll, PaintScrollArrow, dDown * 3 + 0},
    {"KelSkinScrollbar_arrowup_normal", 10, 9, true, 1, false, eAll, PaintScrollArrow, dUp * 3 + 0},
    {"KelSkinScrollbar_horz_bkg", 34, 10, true, 1, false, eAll, PaintScrollTrack, 1},
    {"KelSkinScrollbar_horzbar_down", 34, 10, true, 1, false, eAll, PaintScrollThumb, 5},
    {"KelSkinScrollbar_horzbar_highlight", 34, 10, true, 1, false, eAll, PaintScrollThumb, 4},
    {"KelSkinScrollbar_horzbar_normal", 34, 10, true, 1, false, eAll, PaintScrollThumb, 3},
    {"KelSkinScrollbar_arrowleft_normal", 9, 10, true, 1, false, eAll, PaintScrollArrow, dLeft * 3 + 0},
    {"KelSkinScrollbar_arrowright_normal", 9, 10, true, 1, false, eAll, PaintScrollArrow, dRight * 3 + 0},
    {"KelSkinScrollbar_arrowdown_down", 10, 9, true, 1, false, eAll, PaintScrollArrow, dDown * 3 + 2},
    {"KelSkinScrollbar_arrowdown_highlight", 10, 9, true, 1, false, eAll, PaintScrollArrow, dDown * 3 + 1},
    {"KelSkinScrollbar_arrowleft_down", 9, 10, true, 1, false, eAll, PaintScrollArrow, dLeft * 3 + 2},
    {"KelSkinScrollbar_arrowleft_highlight", 9, 10, true, 1, false, eAll, PaintScrollArrow, dLeft * 3 + 1},
    {"KelSkinScrollbar_arrowright_down", 9, 10, true, 1, false, eAll, PaintScrollArrow, dRight * 3 + 2},
    {"KelSkinScrollbar_arrowright_highlight", 9, 10, true, 1, false, eAll, PaintScrollArrow, dRight * 3 + 1},
    {"KelSkinScrollbar_arrowup_down", 10, 9, true, 1, false, eAll, PaintScrollArrow, dUp * 3 + 2},
    {"KelSkinScrollbar_arrowup_highlight", 10, 9, true, 1, false, eAll, PaintScrollArrow, dUp * 3 + 1},
    {"KelSkinDrag_flag", 8, 8, true, 1, false, eAll, PaintDragFlag, 0},
    {"KelSkinSwitch_on", 102, 17, true, 3, false, eAll, PaintSwitch, 1},
    {"KelSkinSwitch_off", 102, 17, true, 3, false, eAll, PaintSwitch, 0},
    {"KelSkinMini_close_btn", 24, 12, true, 2, false, eAll, PaintMiniClose, 0},
    {"KelSkinColor_tabs", 360, 40, true, 9, false, eAll, PaintColorTabs, 0},
    {"KelSkinBrower_back", 120, 29, true, 4, false, eAll, PaintBrowse, 0},
    {"KelSkinBrower_front", 120, 29, true, 4, false, eAll, PaintBrowse, 1},
    {"KelSkinBrower_up", 29, 120, true, 4, true, eAll, PaintBrowse, 2},
    {"KelSkinBrower_down", 29, 120, true, 4, true, eAll, PaintBrowse, 3},
    {"KelSkinSearch_icon", 16, 14, true, 1, false, eAll, PaintSearchIcon, 0},
    {"KelSkinCalendar_18_N", 25, 16, true, 1, false, eAll, PaintCalendar, 0},
    {"KelSkinCalendar_18_H", 25, 16, true, 1, false, eAll, PaintCalendar, 1},
    {"KelSkinSpin_normal_up", 23, 12, true, 1, false, eAll, PaintSpin, 0},
    {"KelSkinSpin_highlight_up", 23, 12, true, 1, false, eAll, PaintSpin, 1},
    {"KelSkinSpin_pushed_up", 23, 12, true, 1, false, eAll, PaintSpin, 2},
    {"KelSkinSpin_normal_down", 23, 12, true, 1, false, eAll, PaintSpin, 3},
    {"KelSkinSpin_highlight_down", 23, 12, true, 1, false, eAll, PaintSpin, 4},
    {"KelSkinSpin_pushed_down", 23, 12, true, 1, false, eAll, PaintSpin, 5},
    {"KelSkinSpin_highlight_down111", 68, 17, true, 4, false, eZum, PaintSpinDownStrip, 0},
    {"KelSkinToolbtn", 87, 29, true, 3, false, eZum | eDemo, PaintFlat, 29},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 0},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 1},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 2},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 3},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 4},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 5},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 6},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 7},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 8},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 9},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 10},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 11},
    {"userheadtemp", 40, 40, false, 1, false, eZum, PaintHead, 12},
};

// Any edition not named here, ZumList included, maps to the ZumList bit.
unsigned EditionBit(TEdition e)
{
    switch (e) {
    case TEdition::KelSkinDemo: return eDemo;
    case TEdition::KelSearchDemo: return eSearch;
    default: return eZum;
    }
}

} // namespace

// Table order is kept, so numbering by list index gives the same files on every run for one
// edition.
std::vector<TArtItem> BuiltinPictures(TEdition edition)
{
    const unsigned bit = EditionBit(edition);
    std::vector<TArtItem> items;
    for (const TEntry& e : kEntries) {
        // Entries without the edition's bit are skipped; eAll entries are in every edition.
        if (!(e.Editions & bit)) continue;
        TArtItem item{e.ResID, e.Blend, e.Paint(e.Variant)};
        // A painter whose picture differs from the table's size stops the whole list with
        // EInvalidOperation naming the resource.
        if (item.Picture.Width() != e.Width || item.Picture.Height() != e.Height)
            throw rtl::EInvalidOperation(std::string("artwork painted ") + e.ResID + " at the wrong size");
        // The table's Blend flag decides whether the picture is blended or copied opaque when
        // drawn.
        item.Picture.SetDrawMode(e.Blend ? gr32::dmBlend : gr32::dmOpaque);
        items.push_back(std::move(item));
    }
    return items;
}

// The first entry with the identifier decides; the thirteen heads share one identifier and one
// layout. An unknown identifier gets a default-constructed layout.
TStripLayout BuiltinLayout(std::string_view resID)
{
    for (const TEntry& e : kEntries)
        if (resID == e.ResID) return {e.Count, e.Stacked};
    return {};
}

} // namespace kelart
