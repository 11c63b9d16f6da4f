// The resource data module: the component that carries the library's built-in picture
// list (KelSkinImageListMain) and the one process-wide instance of it, KelSkinResDM,
// made by the unit initialization and freed by its finalization.
//
// The module's content comes from its streamed form, the "TPF0" resource TKELSKINRESDM
// of the module resource table (RT_RCDATA). The build compiles in one such stream per
// edition (core/builtin); the initialization registers the stream of the edition the
// program selected (vcl::SelectEdition) and creates the module from it, so the list
// holds 93, 79 or 78 items.
//
// Decisions:
// - Reading maps the form tree onto the components by name: the root's children are
//   the module's own components (KelSkinImageListMain), each of the class the stream
//   names. Properties may come in any order; a property given twice takes the last
//   value. Designer properties (the module's OldCreateOrder, Height, Width and the
//   like, the list's Left and Top) are kept only so the module writes back as it was
//   read; they change nothing else. Collection order indexes are ignored.
// - Everything is read into a side copy first: a malformed stream (bad signature,
//   truncation, a Bitmap.Data whose byte count is not 8 + w x h x 4, an unknown class,
//   component or property, a value of the wrong kind, an unknown draw mode or
//   resampler) raises EReadError naming what failed, and the components keep what they
//   held. A missing resource raises EResNotFound from the constructor.
// - Writing produces the form the designer saves: published properties in declaration
//   order (ResID, Bitmap.DrawMode only when dmBlend, Bitmap.ResamplerClassName,
//   Bitmap.Data, Description only when not empty), then the designer position. Reading
//   the built-in resource and writing it back gives the same bytes.
// - Unit initialization creates the global only when it does not exist yet;
//   finalization clears the global before it frees the module. The constructors
//   stream first and then call AfterConstruction (OnCreate), as the toolkit's data
//   module creation does.
#pragma once

#include "core/builtin/KelBuiltinRes.h"
#include "core/uKelSkinImageList.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kelskin {

inline constexpr const char16_t* KelSkinResDMResourceName = u"TKELSKINRESDM";

class TKelSkinResDM : public vcl::TDataModule {
public:
    // Streams the TKELSKINRESDM resource of the module resource table into the new module.
    explicit TKelSkinResDM(vcl::TComponent* AOwner);
    // Streams FormData instead of the resource.
    TKelSkinResDM(vcl::TComponent* AOwner, std::span<const uint8_t> FormData);

    // Owned by the module (freed with it).
    TKelSkinImageList* KelSkinImageListMain = nullptr;

    // Designer properties of the streamed form.
    bool OldCreateOrder = false;
    int DesignHeight = 0;
    int DesignWidth = 0;

private:
    void CreateComponents();
};

// The process-wide module; null before the unit initialization and after finalization.
extern TKelSkinResDM* KelSkinResDM;

// Reads a streamed form into an existing module (see the decisions above).
void ReadKelSkinResDM(TKelSkinResDM& DM, std::span<const uint8_t> FormData);
// The module as a streamed form.
std::vector<uint8_t> WriteKelSkinResDM(TKelSkinResDM& DM);

// A picture list alone as a streamed form (the list is the root), and back: the read
// is staged like the module's, so a malformed stream raises EReadError and the list
// keeps its items; a complete read replaces them all.
std::vector<uint8_t> WriteKelSkinImageList(TKelSkinImageList& List);
void ReadKelSkinImageList(TKelSkinImageList& List, std::span<const uint8_t> FormData);

// The unit's initialization: registers the selected edition's built-in stream as
// TKELSKINRESDM and, when the global does not exist, creates it from the resource
// (no owner, named "KelSkinResDM"). Errors of the stream propagate.
void InitializeKelSkinResDM();
// Clears the global, then frees the module with everything it holds.
void FinalizeKelSkinResDM();
// Registers the two above as the unit "uKelSkinResDM" (vcl::RegisterUnit); the
// program's start-up does this in the library's link order before vcl::StartUp.
void RegisterKelSkinResDMUnit();

// The built-in stream of an edition.
TBuiltinEdition BuiltinEditionOf(vcl::TEdition Edition);

} // namespace kelskin
