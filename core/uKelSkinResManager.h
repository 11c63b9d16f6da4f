// The picture store: every picture the library draws is found here by name. A name is
// either the path of a picture file (loaded once and cached) or the identifier of a
// built-in picture (the resource data module's KelSkinImageListMain). The store can
// also add, replace and delete built-in pictures; in ZumList and KelSearchDemo each
// such change rewrites the library's resource file in its install folder.
//
// Decisions:
// - Pictures are handed out as TKelSkinImageRef, a shared reference. The store keeps
//   its own reference in the list item; a holder that keeps a picture beyond the
//   current call (a picture strip, a skinned control) keeps the TKelSkinImageRef, and
//   the picture lives as long as either does. Delete and Reload therefore never leave
//   a holder with freed memory: it keeps drawing what it had until it asks again.
//   ReplaceRes changes the picture in place, so every holder sees the new content.
// - Built-in identifiers match after Trim with ASCII letters folded to upper case
//   (the first match in list order wins). File names in the cache match exactly,
//   case and blanks kept: on Linux "a.png" and "A.png" are two files.
// - A name that names an existing file (tested untrimmed) takes precedence over a
//   built-in identifier. Paths written with '\' are read with '/' as well.
// - Loading: ".PNG" (any case) goes through the PNG bridge and the picture is drawn
//   blended when the PNG has any transparency, opaque otherwise; every other file
//   through the toolkit's picture loading with the draw mode left as it was. A file
//   that cannot be read or decoded raises and nothing is cached, added or replaced:
//   ReplaceRes decodes into a temporary picture first.
// - The file cache lives as long as the store, so it has one pixel budget for all it
//   holds (codecs::DefaultPixelBudget, 2^27 pixels, beside the per-picture limit of
//   2^26): a file whose picture would take the cache past it is refused before it is
//   decoded, with an EInvalidGraphic naming the file and "the picture store's cache";
//   what the cache holds stays. Deleting a cache entry gives its pixels back.
// - AddRes from a file with an empty identifier takes the file name without its folder
//   and without its trailing extension ("a.png.png" gives "a.png").
// - The store reaches the built-in list through the global KelSkinResDM every time
//   (ImageList() is nil while there is none), so a module re-created by anyone is seen
//   at once. Reload builds the new module before it frees the old one: when the new one
//   cannot be built, the old one stays.
// - Refresh writes the resource data module's streamed form ("TPF0", the format the
//   module is compiled in from) to <install folder>uKelSkinResDM.dfm, through a
//   temporary file in the same folder that is renamed over the old file once it is
//   complete, so a failure never leaves a truncated file. Without an install folder or
//   without that file it raises "Not found kelskin resource file in <folder>" and
//   touches nothing. In KelSkinDemo changes call BuiltInListChanged (which does
//   nothing) instead, and the install folder is read from the value "Path21".
// - Refresh(RunTimeResFileName), the design-time copy: when the file (by default
//   "KelSkinDesignTimeRes.tmp" in the install folder) is missing, the built-in list is
//   streamed into it through a temporary file renamed into place, so an interrupted
//   write never leaves a truncated copy for the next Refresh to read. A copy that
//   cannot be written counts as not found ("Not found KelSkinDesignTimeRes.tmp
//   file!"). The copy is then read whole (a regular file of at most 320 MB,
//   rtl::kMaxWholeFileBytes; anything else raises EFOpenError unread) and staged: the built-in list's items are
//   replaced only after a complete read, and a malformed copy leaves them as they were.
// - AddRes from a module resource ignores Instance (there is one resource table) and
//   adds nothing when the resource is missing or cannot be decoded.
// - GetShiftedImage keeps the colour-shifted copies of one shift: the forms showing a
//   picture under the current shift share one copy, made by the first that asks, and
//   a request with another shift drops them all. A copy belongs to its source picture
//   object and that picture's size and content, so a picture changed in place or
//   freed is never answered with a stale copy. The content is read again only when
//   the picture's content stamp moved since it was last read (PictureContent), so a
//   hue step over several forms reads a large picture once, to shift it.
// - The store is created by the first call of KelSkinResManager() and freed by the
//   module's finalization (FinalizeKelSkinResManager) in every edition, so a start-up
//   after a shut-down begins with an empty cache.
#pragma once

#include "core/uKelSkinImageList.h"
#include "core/uKelSkinIntf.h"
#include "platform/codecs/Codecs.h"
#include "platform/vcl/Classes.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kelskin {

// A picture of the store, shared with whoever keeps it.
using TKelSkinImageRef = std::shared_ptr<TKelSkinImage>;

class TKelSkinResManager : public vcl::TPersistent {
public:
    TKelSkinResManager();
    ~TKelSkinResManager() override;

    // The built-in list (the global module's KelSkinImageListMain), nil without module.
    TKelSkinImageList* ImageList() const;
    // The file cache: ResID is the path as first asked for.
    TKelSkinImageList* RunTimeImageList() const { return FRunTimeImageList.get(); }

    // First built-in item whose identifier matches, -1 when none.
    int IndexOfRes(const TKelResID& ResID) const;
    // The cache item of exactly that path, -1 when none.
    int IndexOfFileName_RunTime(const rtl::String& FileName) const;

    // The file's picture when a file of that name exists, else the built-in one; nil
    // for an empty name or when nothing matches. Decoding errors propagate.
    TKelSkinImageRef GetImageByName(const TKelResID& ResID);
    // The cached picture of the file, loaded and cached first when needed.
    TKelSkinImageRef GetImageByFileName(const rtl::String& FileName);
    // The pixel budget of the file cache, its use set to what the cache holds now: a
    // file is decoded into the cache under it (see the decisions above), and so is
    // anything else put into the cache, such as ZumList's faces.
    codecs::TPixelBudget& CacheBudget();

    // A copy of Source with AdjustBitmapHSL(DHue, DSat, DLight) applied, shared with
    // every caller that asks for the same picture under the same shift; nil for nil.
    TKelSkinImageRef GetShiftedImage(const TKelSkinImageRef& Source, int DHue, int DSat, int DLight);
    // A checksum of Picture's pixels, to tell whether it changed in place; read again
    // only once its content stamp moved.
    uint64_t PictureContent(const TKelSkinImageRef& Picture);

    // Appends a built-in item with a copy of AImage (pixels and properties); its index.
    int AddRes(const gr32::TBitmap32& AImage, const TKelResID& ResID, const rtl::String& Description);
    // The same with a picture file; an empty ResID is derived from the file name.
    int AddRes(const rtl::String& AImageFileName, const TKelResID& ResID, const rtl::String& Description);
    // The same with the bitmap resource ResourceName of the module table (Instance is
    // ignored); a missing resource raises the toolkit's resource error.
    int AddRes(win::HINSTANCE Instance, const rtl::String& ResourceName, const TKelResID& ResID,
               const rtl::String& Description);
    // Loads the file into the built-in item DestResID names and returns its index, or
    // a negative index (nothing changed) when there is none. The item keeps its
    // identifier and description: NewResID and NewDescription are not applied.
    int ReplaceRes(const TKelResID& DestResID, const rtl::String& AImageFileName, const TKelResID& NewResID,
                   const rtl::String& NewDescription);
    // Deletes the built-in item ResID names (then rewrites), else the cache entry of that
    // path; anything else is ignored.
    void Delete(const TKelResID& ResID);

    // Holds back the built-in collection's change notifications (not Refresh).
    void BeginUpdate();
    void EndUpdate();

    // Re-creates the global resource data module from its resource.
    void Reload();

    // Rewrites the library's resource file (see the decisions above).
    virtual void Refresh();
    // What KelSkinDemo calls after a change of the built-in list: nothing.
    virtual void BuiltInListChanged() {}
    // The design-time copy of the built-in list (see the decisions above).
    void Refresh(const rtl::String& RunTimeResFileName);
    // Stored for design tools; nothing in the library reads it.
    void SetDesigning(bool Value) { FDesigning = Value; }
    bool Designing() const { return FDesigning; }

private:
    TKelSkinImageList& BuiltinList() const;
    void ListChanged();

    std::unique_ptr<TKelSkinImageList> FRunTimeImageList;
    codecs::TPixelBudget FCacheBudget{"the picture store's cache"};
    struct TShiftedImage {
        std::weak_ptr<TKelSkinImage> Source;
        int Width, Height;
        uint64_t Content;
        TKelSkinImageRef Image;
    };
    std::vector<TShiftedImage> FShifted;
    struct TPictureContent {
        std::weak_ptr<TKelSkinImage> Picture;
        uint64_t Stamp, Content;
    };
    std::vector<TPictureContent> FContents;
    int FShift[3] = {0, 0, 0};
    bool FDesigning = false;
};

// The process-wide store, created on the first call; never nil.
TKelSkinResManager* KelSkinResManager();
// Frees the store (its cache with it) when it exists.
void FinalizeKelSkinResManager();
// Registers the unit "uKelSkinResManager" with FinalizeKelSkinResManager as its
// finalization. It comes early in the library's link order, so it finalizes late.
void RegisterKelSkinResManagerUnit();

} // namespace kelskin
