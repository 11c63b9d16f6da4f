/*
 * Every picture is looked up by name here, either in a cache of picture files (FRunTimeImageList)
 * or in the global resource module's built-in list. Identifier matching is done with the
 * file-local helpers, which do not allocate. Changes to the built-in list go through ListChanged.
 * In KelSkinDemo that calls BuiltInListChanged; in other editions it calls Refresh, which rewrites
 * the install folder's form file. GetShiftedImage and PictureContent keep two side caches that
 * hold weak references. A copy tracks its source picture object, the source's size and a pixel
 * checksum, so a picture changed or freed since is noticed.
 */
#include "core/uKelSkinResManager.h"

#include "core/uGR32_PNG.h"
#include "core/uKelComm.h"
#include "core/uKelPictureDraw.h"
#include "core/uKelSkinResDM.h"
#include "platform/vcl/GR32Loading.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/SysUtils.h"

#include <cstring>

namespace kelskin {

namespace {

// Created by the first call of KelSkinResManager() and cleared by FinalizeKelSkinResManager.
TKelSkinResManager* GResManager = nullptr;

char16_t FoldAscii(char16_t c)
{
    // Only 'a'..'z' are folded; other characters, non-ASCII ones included, compare unchanged.
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Trim's notion of blanks: control characters and the space.
std::u16string_view Trimmed(std::u16string_view s)
{
    while (!s.empty() && s.front() <= u' ') s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ') s.remove_suffix(1);
    return s;
}

// The identifier match, without allocating: lookups scan the whole list.
bool SameIdentifier(std::u16string_view trimmedKey, std::u16string_view candidate)
{
    // The key is trimmed once by the caller, and each candidate is trimmed here: " abc\t" matches
    // "ABC".
    candidate = Trimmed(candidate);
    if (candidate.size() != trimmedKey.size()) return false;
    for (size_t i = 0; i < candidate.size(); ++i)
        if (FoldAscii(candidate[i]) != FoldAscii(trimmedKey[i])) return false;
    return true;
}

// The shared loading rule of the file forms.
void LoadPicture(TKelSkinImage& Dest, const rtl::String& FileName)
{
    // The extension goes through the identifier match, so ".png", ".Png" and " .PNG" all take the
    // PNG path. Other files keep whatever draw mode Dest already had.
    if (SameIdentifier(u".PNG", vcl::ExtractFileExt(FileName))) {
        bool hasAlpha = false;
        LoadPngFromFile(Dest, FileName, hasAlpha);
        Dest.SetDrawMode(hasAlpha ? gr32::dmBlend : gr32::dmOpaque);
    } else {
        vcl::LoadBitmap32FromFile(Dest, FileName);
    }
}

bool IsKelSkinDemo()
{
    return vcl::Edition() == vcl::TEdition::KelSkinDemo;
}

} // namespace

TKelSkinResManager::TKelSkinResManager() : FRunTimeImageList(std::make_unique<TKelSkinImageList>(nullptr)) {}

TKelSkinResManager::~TKelSkinResManager() = default;

namespace {

// A checksum of a picture's pixels, to tell whether a picture changed in place.
uint64_t PixelChecksum(const gr32::TBitmap32& Image)
{
    // Four independent streams of two pixels each, so the multiplications overlap.
    const gr32::TColor32* p = Image.Bits();
    // Widening to size_t before multiplying keeps the pixel count from overflowing int.
    const size_t n = size_t(Image.Width()) * size_t(Image.Height());
    uint64_t h[4] = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u, 0x27D4EB2F165667C5u};
    size_t i = 0;
    // Pixels are taken eight per pass, two per stream. For n = 10 the pass covers pixels 0..7, and
    // the tail loop then puts pixels 8 and 9 into streams 0 and 1 (i % 4).
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 2 * k, sizeof w);
            h[k] = (h[k] ^ w) * 0x100000001B3u;
        }
    for (; i < n; ++i) h[i % 4] = (h[i % 4] ^ p[i]) * 0x100000001B3u;
    // Each stream is shifted by a different amount before the XOR, so swapping two streams changes
    // the result. The count n is mixed in so pictures of different size with matching bytes
    // differ.
    return h[0] ^ (h[1] << 1) ^ (h[2] << 2) ^ (h[3] << 3) ^ n;
}

} // namespace

TKelSkinImageRef TKelSkinResManager::GetShiftedImage(const TKelSkinImageRef& Source, int DHue, int DSat, int DLight)
{
    if (!Source) return nullptr;
    // Only one shift is cached at a time: any change of DHue, DSat or DLight drops every copy
    // before the lookup.
    if (FShift[0] != DHue || FShift[1] != DSat || FShift[2] != DLight) {
        FShifted.clear();
        FShift[0] = DHue;
        FShift[1] = DSat;
        FShift[2] = DLight;
    }
    // Read before the search so the comparison uses the current checksum. The checksum is only
    // recomputed when the content stamp moved.
    const uint64_t content = PictureContent(Source);
    for (auto it = FShifted.begin(); it != FShifted.end(); ++it) {
        const TKelSkinImageRef source = it->Source.lock();
        if (source != Source) continue;
        if (it->Width == Source->Width() && it->Height == Source->Height() && it->Content == content) return it->Image;
        // A stale copy of the same source is dropped, and a new one is made below. At most one
        // entry per source exists, so the search can stop here.
        FShifted.erase(it); // the picture changed since
        break;
    }
    auto shifted = std::make_shared<TKelSkinImage>();
    AdjustBitmapHSL(*Source, *shifted, DHue, DSat, DLight);
    // Entries whose source was freed are purged only when a new copy is added.
    std::erase_if(FShifted, [](const TShiftedImage& e) { return e.Source.expired(); });
    FShifted.push_back({Source, Source->Width(), Source->Height(), content, shifted});
    return shifted;
}

uint64_t TKelSkinResManager::PictureContent(const TKelSkinImageRef& Picture)
{
    if (!Picture) return 0;
    for (TPictureContent& c : FContents)
        if (c.Picture.lock() == Picture) {
            // A cached checksum is trusted while the picture's content stamp is unchanged.
            if (c.Stamp != Picture->ContentStamp()) {
                c.Content = PixelChecksum(*Picture);
                c.Stamp = Picture->ContentStamp();
            }
            return c.Content;
        }
    // Expired entries are purged on a miss, before the new entry is appended.
    std::erase_if(FContents, [](const TPictureContent& c) { return c.Picture.expired(); });
    const uint64_t content = PixelChecksum(*Picture);
    FContents.push_back({Picture, Picture->ContentStamp(), content});
    return content;
}

TKelSkinImageList* TKelSkinResManager::ImageList() const
{
    return KelSkinResDM ? KelSkinResDM->KelSkinImageListMain : nullptr;
}

TKelSkinImageList& TKelSkinResManager::BuiltinList() const
{
    TKelSkinImageList* list = ImageList();
    // Callers that change the list need a module. Lookups use ImageList() and treat nil as "not
    // found".
    if (!list) throw rtl::EInvalidOperation("KelSkinResDM is not assigned");
    return *list;
}

int TKelSkinResManager::IndexOfRes(const TKelResID& ResID) const
{
    TKelSkinImageList* list = ImageList();
    if (!list) return -1;
    // The key is trimmed once here, not once per item.
    const std::u16string_view key = Trimmed(ResID);
    TKelSkinBitmapCollection& items = *list->Bitmaps();
    for (int i = 0; i < items.Count(); ++i)
        if (SameIdentifier(key, items.Items(i)->ResID())) return i;
    return -1;
}

int TKelSkinResManager::IndexOfFileName_RunTime(const rtl::String& FileName) const
{
    TKelSkinBitmapCollection& items = *FRunTimeImageList->Bitmaps();
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->ResID() == FileName) return i;
    return -1;
}

TKelSkinImageRef TKelSkinResManager::GetImageByName(const TKelResID& ResID)
{
    // A blank name returns nil before the file system is asked.
    if (Trimmed(ResID).empty()) return nullptr;
    // The file test uses the untrimmed name, and an existing file wins over a built-in identifier.
    if (vcl::FileExists(ResID)) return GetImageByFileName(ResID);
    const int index = IndexOfRes(ResID);
    if (index < 0) return nullptr;
    return ImageList()->Bitmaps()->Items(index)->SharedBitmap();
}

TKelSkinImageRef TKelSkinResManager::GetImageByFileName(const rtl::String& FileName)
{
    const int index = IndexOfFileName_RunTime(FileName);
    if (index >= 0) return FRunTimeImageList->Bitmaps()->Items(index)->SharedBitmap();
    TKelSkinImage picture;
    {
        // The budget scope covers only the decode. CacheBudget() first sets its use to what the
        // cache holds now.
        const codecs::TPixelBudgetScope budget(CacheBudget());
        LoadPicture(picture, FileName);
    }
    // The item is added only after LoadPicture succeeded, so a refused or undecodable file leaves
    // the cache as it was.
    TKelSkinBitmapItem* item = FRunTimeImageList->Bitmaps()->Add();
    item->SetBitmap(picture);
    item->SetResID(FileName);
    item->SetDescription({});
    return item->SharedBitmap();
}

codecs::TPixelBudget& TKelSkinResManager::CacheBudget()
{
    TKelSkinBitmapCollection& items = *FRunTimeImageList->Bitmaps();
    // Recounted from the cache items on each call, so deleted entries give their pixels back.
    // Example: items of 100x100 and 50x40 give 12000.
    int64_t held = 0;
    for (int i = 0; i < items.Count(); ++i) {
        const TKelSkinImage* p = items.Items(i)->Bitmap();
        if (p) held += int64_t(p->Width()) * p->Height();
    }
    FCacheBudget.SetUsed(held);
    return FCacheBudget;
}

int TKelSkinResManager::AddRes(const gr32::TBitmap32& AImage, const TKelResID& ResID, const rtl::String& Description)
{
    TKelSkinBitmapItem* item = BuiltinList().Bitmaps()->Add();
    item->SetBitmap(AImage);
    item->SetResID(ResID);
    item->SetDescription(Description);
    const int index = item->Index();
    // The item stays in the list even when ListChanged raises (Refresh outside KelSkinDemo).
    ListChanged();
    return index;
}

int TKelSkinResManager::AddRes(const rtl::String& AImageFileName, const TKelResID& ResID,
                               const rtl::String& Description)
{
    TKelSkinImage picture;
    LoadPicture(picture, AImageFileName);
    rtl::String id = ResID;
    // Example: "dir/a.png.png" gives the file name "a.png.png". Its extension ".png" is cut off,
    // leaving "a.png".
    if (id.empty()) {
        id = vcl::ExtractFileName(AImageFileName);
        const rtl::String ext = vcl::ExtractFileExt(id);
        id.resize(id.size() - ext.size());
    }
    return AddRes(picture, id, Description);
}

int TKelSkinResManager::AddRes(win::HINSTANCE /*Instance*/, const rtl::String& ResourceName, const TKelResID& ResID,
                               const rtl::String& Description)
{
    TKelSkinImage picture;
    // Instance plays no part; the resource is loaded from the module's one resource table.
    picture.LoadFromResourceName(ResourceName);
    return AddRes(picture, ResID, Description);
}

int TKelSkinResManager::ReplaceRes(const TKelResID& DestResID, const rtl::String& AImageFileName,
                                   const TKelResID& /*NewResID*/, const rtl::String& /*NewDescription*/)
{
    const int index = IndexOfRes(DestResID);
    if (index < 0) return index;
    TKelSkinImage& target = *ImageList()->Bitmaps()->Items(index)->Bitmap();
    TKelSkinImage picture;
    // The target's properties are copied into the temporary picture first, so a non-PNG load keeps
    // them. The target itself is only assigned after the load succeeded.
    target.CopyPropertiesTo(picture);
    LoadPicture(picture, AImageFileName);
    target.Assign(picture);
    ListChanged();
    return index;
}

void TKelSkinResManager::Delete(const TKelResID& ResID)
{
    const int index = IndexOfRes(ResID);
    if (index >= 0) {
        ImageList()->Bitmaps()->Delete(index);
        ListChanged();
        return;
    }
    // Removing a cache entry does not touch the resource file, so ListChanged is not called.
    const int cached = IndexOfFileName_RunTime(ResID);
    if (cached >= 0) FRunTimeImageList->Bitmaps()->Delete(cached);
}

void TKelSkinResManager::BeginUpdate()
{
    BuiltinList().Bitmaps()->BeginUpdate();
}

void TKelSkinResManager::EndUpdate()
{
    BuiltinList().Bitmaps()->EndUpdate();
}

void TKelSkinResManager::Reload()
{
    // The new module is built first. If its constructor raises, the old module stays in place and
    // so does the global.
    auto fresh = std::make_unique<TKelSkinResDM>(nullptr);
    TKelSkinResDM* old = KelSkinResDM;
    // The global is cleared before the old module is freed, so nothing reaches it during the free.
    KelSkinResDM = nullptr;
    if (old) old->Free();
    fresh->SetName(u"KelSkinResDM");
    KelSkinResDM = fresh.release();
}

void TKelSkinResManager::Refresh()
{
    if (!KelSkinResDM) throw rtl::Exception("KelSkinResDM is not assigned");
    const rtl::String folder = GetSkinInstallPath(IsKelSkinDemo() ? u"Path21" : u"Path");
    const rtl::String fileName = folder + u"uKelSkinResDM.dfm";
    if (folder.empty() || !vcl::FileExists(fileName))
        throw rtl::Exception(u"Not found kelskin resource file in " + folder);

    const std::vector<uint8_t> bytes = WriteKelSkinResDM(*KelSkinResDM);
    const rtl::String temp = fileName + u".tmp";
    try {
        {
            // The inner scope closes the stream before the rename.
            vcl::TFileStream out(temp, vcl::fmCreate | vcl::fmShareDenyWrite);
            out.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        }
        // The rename overwrites the existing file, so the file is replaced only by a completely
        // written copy.
        if (!vcl::RenameFile(temp, fileName, true))
            throw rtl::EFCreateError(u"Cannot replace " + fileName);
    } catch (...) {
        // Any failure removes the temporary file and raises again.
        vcl::DeleteFile(temp);
        throw;
    }
}

void TKelSkinResManager::Refresh(const rtl::String& RunTimeResFileName)
{
    // Names the default copy in the install folder and appears in the not-found message.
    static const rtl::String CopyName = u"KelSkinDesignTimeRes.tmp";
    const rtl::String file =
        RunTimeResFileName.empty() ? GetSkinInstallPath(IsKelSkinDemo() ? u"Path21" : u"Path") + CopyName
                                   : RunTimeResFileName;
    if (!vcl::FileExists(file)) {
        const std::vector<uint8_t> bytes = WriteKelSkinImageList(BuiltinList());
        const rtl::String temp = file + u".part";
        try {
            {
                vcl::TFileStream out(temp, vcl::fmCreate | vcl::fmShareDenyWrite);
                out.WriteBuffer(bytes.data(), int64_t(bytes.size()));
            }
            // The rename does not overwrite. If a copy appeared meanwhile, the temporary file is
            // removed and that copy is read.
            if (!vcl::RenameFile(temp, file, false)) vcl::DeleteFile(temp);
        } catch (const rtl::Exception&) {
            // A copy that cannot be written is a copy that is not there.
            vcl::DeleteFile(temp);
        }
    }
    // A write that failed above lands here as "not found".
    if (!vcl::FileExists(file)) throw rtl::Exception(u"Not found " + CopyName + u" file!");

    vcl::TMemoryStream in;
    in.LoadFromFile(file);
    // ReadKelSkinImageList replaces the items only after a complete read.
    ReadKelSkinImageList(BuiltinList(), {in.Memory(), size_t(in.Size())});
}

void TKelSkinResManager::ListChanged()
{
    if (IsKelSkinDemo()) BuiltInListChanged();
    else Refresh();
}

TKelSkinResManager* KelSkinResManager()
{
    // Created lazily; every later call returns the same store until finalization.
    if (!GResManager) GResManager = new TKelSkinResManager();
    return GResManager;
}

void FinalizeKelSkinResManager()
{
    TKelSkinResManager* store = GResManager;
    // The global is cleared before the delete, so the store is nil while it is being freed.
    GResManager = nullptr;
    delete store;
}

void RegisterKelSkinResManagerUnit()
{
    vcl::RegisterUnit(u"uKelSkinResManager", nullptr, FinalizeKelSkinResManager);
}

} // namespace kelskin
