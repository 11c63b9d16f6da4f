// Picture loading for TBitmap32 through the toolkit's graphics classes and the module
// resource table: the workers behind the picture's own members LoadFromFile,
// LoadFromStream and LoadFromResourceName (GR32Members.cpp), which callers use. They
// live here because the 32-bit picture sits below the toolkit.
//
// Decisions:
// - A BMP (by content, whatever the extension) is read directly: a 32-bit BMP keeps
//   its alpha unless its fourth bytes are all 0. Every other format goes through the
//   graphic class TPicture chooses (content first, then extension), and the result is
//   opaque: alpha 255 with the colours as stored, transparent pixels included.
// - Failures raise (EFOpenError, EInvalidGraphic, EResNotFound) and leave Dest as it
//   was. On success Dest keeps its draw mode and other properties; only its size and
//   pixels change, and OnChange fires once.
// - A resource is looked up as RT_BITMAP, then as RT_RCDATA. An RT_BITMAP resource may
//   hold a device-independent bitmap without its 14-byte file header, as compiled
//   bitmap resources do; any other resource holds a whole picture file.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/vcl/Graphics.h"

namespace vcl {

void LoadBitmap32FromFile(gr32::TBitmap32& Dest, const String& FileName);
// From the stream's current position.
void LoadBitmap32FromStream(gr32::TBitmap32& Dest, TStream* Stream);
void LoadBitmap32FromResourceName(gr32::TBitmap32& Dest, const String& ResName);
// Size and pixels of a graphic with its straight alpha, Dest's properties kept.
void AssignGraphicToBitmap32(gr32::TBitmap32& Dest, const TGraphic& Source);

} // namespace vcl
