/*
 * Reads and writes the module's picture lists as designer form streams and keeps the process-wide
 * module. Reading is all or nothing: every list is parsed into a staged side copy and checked
 * first, and only then do the module and its lists change, so a stream that raises leaves them as
 * they were. Writing builds the same object tree back, in the shape the designer produces.
 * Initialization registers the built-in form for the current edition, then creates the module
 * once. That module reads the form from the resource.
 */
#include "core/uKelSkinResDM.h"

#include "platform/formstream/BitmapData.h"
#include "platform/formstream/FormStream.h"
#include "platform/vcl/Resources.h"

#include <memory>
#include <string>

namespace kelskin {

TKelSkinResDM* KelSkinResDM = nullptr;

// KelSkinDemo and KelSearchDemo map to their own built-in form; ZumList, and any value the switch
// does not name, falls through to ZumList.
TBuiltinEdition BuiltinEditionOf(vcl::TEdition Edition)
{
    switch (Edition) {
    case vcl::TEdition::KelSkinDemo: return TBuiltinEdition::KelSkinDemo;
    case vcl::TEdition::KelSearchDemo: return TBuiltinEdition::KelSearchDemo;
    case vcl::TEdition::ZumList: break;
    }
    return TBuiltinEdition::ZumList;
}

namespace {

using vcl::TFormObject;
using vcl::TFormProperty;
using vcl::TFormValue;

// Every read error takes this form, for example "Error reading KelSkinImageListMain.Left: Invalid
// property value (…)".
[[noreturn]] void ReadFail(const std::string& where, const std::string& what)
{
    throw rtl::EReadError("Error reading " + where + ": " + what);
}

[[noreturn]] void NoProperty(const std::string& owner, const std::string& name)
{
    ReadFail(owner + "." + name, "Property " + name + " does not exist");
}

// Only ASCII letters are compared without case, so "dmblend" matches "dmBlend". Bytes above 0x7F
// must be equal, and strings of different length never match.
bool SameAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// The typed reads raise EConvertError for a value of another kind; in a stream that
// is a malformed property.
template <class F>
auto ReadValue(const std::string& where, F&& read) -> decltype(read())
{
    // An EReadError passes through unchanged so that a message which already names its place is
    // not wrapped twice. Any other rtl::Exception becomes an EReadError located at where.
    // Exceptions outside rtl propagate as they are.
    try {
        return read();
    } catch (const rtl::EReadError&) {
        throw;
    } catch (const rtl::Exception& e) {
        ReadFail(where, std::string("Invalid property value (") + e.what() + ")");
    }
}

int ReadInt32(const std::string& where, const TFormValue& v)
{
    return ReadValue(where, [&] {
        // The value is read as 64 bits and checked, so 2147483648 fails here instead of wrapping
        // to a negative int.
        const int64_t n = v.AsInteger();
        if (n < INT32_MIN || n > INT32_MAX) throw rtl::EConvertError("integer out of range");
        return int(n);
    });
}

rtl::String ReadText(const std::string& where, const TFormValue& v)
{
    return ReadValue(where, [&] {
        // Only string kinds are accepted; an integer where text belongs is refused, not converted.
        if (!v.IsString()) throw rtl::EConvertError("not a string");
        return v.AsText();
    });
}

// One item's properties onto a new item of the side copy.
void ReadItem(const std::string& where, const vcl::TFormCollectionItem& source, TKelSkinBitmapItem& item)
{
    // The bitmap of the freshly added item is filled in place. Properties may come in any order,
    // and a repeated one overwrites the earlier value.
    TKelSkinImage& bitmap = *item.Bitmap();
    for (const TFormProperty& p : source.Properties) {
        const std::string at = where + "." + p.Name;
        if (p.Name == "ResID") {
            item.SetResID(ReadText(at, p.Value));
        } else if (p.Name == "Description") {
            item.SetDescription(ReadText(at, p.Value));
        } else if (p.Name == "Bitmap.DrawMode") {
            const std::string mode = ReadValue(at, [&] {
                if (p.Value.Type != vcl::vaIdent) throw rtl::EConvertError("not an identifier");
                return p.Value.AsIdent();
            });
            // Only these two identifiers are taken; any other draw mode fails the whole read.
            if (SameAscii(mode, "dmOpaque")) bitmap.SetDrawMode(gr32::dmOpaque);
            else if (SameAscii(mode, "dmBlend")) bitmap.SetDrawMode(gr32::dmBlend);
            else ReadFail(at, "Invalid property value " + mode);
        } else if (p.Name == "Bitmap.ResamplerClassName") {
            const std::string name = rtl::StringToUtf8(ReadText(at, p.Value));
            // Errors raised by the setter for a class name it rejects are reported at this
            // property.
            ReadValue(at, [&] { bitmap.SetResamplerClassName(name); return 0; });
        } else if (p.Name == "Bitmap.Data") {
            const vcl::TFormBytes& bytes = ReadValue(at, [&]() -> const vcl::TFormBytes& {
                if (p.Value.Type != vcl::vaBinary) throw rtl::EConvertError("not a binary value");
                return p.Value.AsBinary();
            });
            // A decoding error keeps its text but gains the property's location.
            try {
                vcl::DecodeBitmapData(bytes, bitmap);
            } catch (const rtl::EReadError& e) {
                ReadFail(at, e.what());
            }
        } else {
            NoProperty(where, p.Name);
        }
    }
}

// One picture list read aside: the list it belongs to, its items and its designer position. Target
// is not changed until the whole stream has been checked.
struct TStagedList {
    TKelSkinImageList* Target = nullptr;
    std::unique_ptr<TKelSkinBitmapCollection> Items;
    int Left = 0;
    int Top = 0;
};

TStagedList ReadImageList(const TFormObject& object, TKelSkinImageList& target)
{
    TStagedList staged;
    staged.Target = &target;
    // The side collection has no owner, so it stays detached from the target list until
    // SetBitmaps.
    staged.Items = std::make_unique<TKelSkinBitmapCollection>(nullptr, vcl::ItemClassOf<TKelSkinBitmapItem>());
    bool haveItems = false;
    for (const TFormProperty& p : object.Properties) {
        const std::string at = object.Name + "." + p.Name;
        if (p.Name == "Bitmaps") {
            if (p.Value.Type != vcl::vaCollection) ReadFail(at, "Invalid property value");
            // Clearing first means a second Bitmaps property replaces the first instead of
            // appending to it.
            staged.Items->Clear();
            const vcl::TFormCollection& items = p.Value.AsCollection();
            for (size_t i = 0; i < items.size(); ++i)
                ReadItem(at + "[" + std::to_string(i) + "]", items[i], *staged.Items->Add());
            haveItems = true;
        } else if (p.Name == "Left") {
            staged.Left = ReadInt32(at, p.Value);
        } else if (p.Name == "Top") {
            staged.Top = ReadInt32(at, p.Value);
        } else {
            NoProperty(object.Name, p.Name);
        }
    }
    // A stream without Bitmaps leaves the list empty, as a new list is.
    if (!haveItems) staged.Items->Clear();
    // Children are rejected only after every property has been read, so a bad property is reported
    // first.
    if (!object.Children.empty()) ReadFail(object.Name, "a picture list holds no components");
    return staged;
}

// Properties the form designer stores for its own use.
bool IsDesignerProperty(std::string_view name)
{
    // At the module root these names are accepted and discarded; Left and Top there are the
    // module's own designer position.
    for (std::string_view d : {"HorizontalOffset", "VerticalOffset", "PixelsPerInch", "TextHeight", "Left", "Top"})
        if (name == d) return true;
    return false;
}

// Latin-1 short strings as the designer writes them, wide strings beyond.
TFormValue MakeText(const rtl::String& s)
{
    // A single character above 0xFF makes the whole text a wide string. Otherwise each char16_t
    // narrows to one byte without loss.
    for (char16_t c : s)
        if (c > 0xFF) return TFormValue::MakeWideString(s);
    return TFormValue::MakeString(std::string(s.begin(), s.end()));
}

// A picture list as the designer streams it: its items, then its designer position.
TFormObject ImageListObject(TKelSkinImageList& list)
{
    vcl::TFormCollection items;
    TKelSkinBitmapCollection& bitmaps = *list.Bitmaps();
    for (int i = 0; i < bitmaps.Count(); ++i) {
        const TKelSkinBitmapItem& item = *bitmaps.Items(i);
        const TKelSkinImage& bitmap = *item.Bitmap();
        vcl::TFormCollectionItem out;
        out.Properties.push_back({"ResID", MakeText(item.ResID())});
        // Only dmBlend is written; any other mode is left out of the stream.
        if (bitmap.DrawMode() == gr32::dmBlend)
            out.Properties.push_back({"Bitmap.DrawMode", TFormValue::MakeIdent("dmBlend")});
        out.Properties.push_back({"Bitmap.ResamplerClassName", TFormValue::MakeString(bitmap.ResamplerClassName())});
        out.Properties.push_back({"Bitmap.Data", TFormValue::MakeBinary(vcl::EncodeBitmapData(bitmap))});
        // An empty description is not written, so reading leaves a new item's description as the
        // item was created.
        if (!item.Description().empty()) out.Properties.push_back({"Description", MakeText(item.Description())});
        items.push_back(std::move(out));
    }
    TFormObject object;
    object.ClassName = rtl::StringToUtf8(list.ClassName());
    object.Name = rtl::StringToUtf8(list.Name());
    object.Properties.push_back({"Bitmaps", TFormValue::MakeCollection(std::move(items))});
    // A zero position is left out. Reading then keeps TStagedList's zero, so the value survives a
    // round trip.
    if (list.DesignLeft) object.Properties.push_back({"Left", TFormValue::MakeInteger(list.DesignLeft)});
    if (list.DesignTop) object.Properties.push_back({"Top", TFormValue::MakeInteger(list.DesignTop)});
    return object;
}

} // namespace

// The children must exist before reading, because the reader finds them by name with
// FindComponent. AfterConstruction runs only after a successful read.
TKelSkinResDM::TKelSkinResDM(vcl::TComponent* AOwner) : vcl::TDataModule(AOwner)
{
    CreateComponents();
    ReadKelSkinResDM(*this, vcl::LoadResource(KelSkinResDMResourceName, vcl::RT_RCDATA));
    AfterConstruction();
}

// The same as the resource constructor, but with caller-supplied stream bytes, for example from
// WriteKelSkinResDM.
TKelSkinResDM::TKelSkinResDM(vcl::TComponent* AOwner, std::span<const uint8_t> FormData) : vcl::TDataModule(AOwner)
{
    CreateComponents();
    ReadKelSkinResDM(*this, FormData);
    AfterConstruction();
}

void TKelSkinResDM::CreateComponents()
{
    KelSkinImageListMain = new TKelSkinImageList(this);
    KelSkinImageListMain->SetName(u"KelSkinImageListMain");
}

void ReadKelSkinResDM(TKelSkinResDM& DM, std::span<const uint8_t> FormData)
{
    const TFormObject root = vcl::ReadForm(FormData);
    if (!SameAscii(root.ClassName, "TKelSkinResDM"))
        ReadFail(root.Name, "the stream holds a " + root.ClassName + ", not a TKelSkinResDM");

    // The current values serve as defaults, so properties missing from the stream keep them.
    bool oldCreateOrder = DM.OldCreateOrder;
    int height = DM.DesignHeight, width = DM.DesignWidth;
    for (const TFormProperty& p : root.Properties) {
        const std::string at = root.Name + "." + p.Name;
        if (p.Name == "OldCreateOrder") oldCreateOrder = ReadValue(at, [&] { return p.Value.AsBoolean(); });
        else if (p.Name == "Height") height = ReadInt32(at, p.Value);
        else if (p.Name == "Width") width = ReadInt32(at, p.Value);
        else if (!IsDesignerProperty(p.Name)) NoProperty(root.Name, p.Name);
    }
    const rtl::String name = rtl::Utf8ToString(root.Name);
    // An empty stream name is allowed and leaves the module's name as it is.
    if (!name.empty() && !vcl::IsValidIdent(name)) ReadFail(root.Name, "not a valid component name");

    std::vector<TStagedList> lists;
    for (const TFormObject& child : root.Children) {
        const rtl::String childName = rtl::Utf8ToString(child.Name);
        // Each child must name an existing component of the same class, ignoring ASCII case. It
        // must also be a picture list and appear only once; otherwise the read fails before
        // anything changes.
        vcl::TComponent* component = DM.FindComponent(childName);
        if (!component) ReadFail(root.Name + "." + child.Name, "Component " + child.Name + " not found");
        if (!SameAscii(rtl::StringToUtf8(component->ClassName()), child.ClassName))
            ReadFail(child.Name, "the stream holds a " + child.ClassName + " where the module has a " +
                                     rtl::StringToUtf8(component->ClassName()));
        auto* list = dynamic_cast<TKelSkinImageList*>(component);
        if (!list) ReadFail(child.Name, "Class " + child.ClassName + " cannot be read");
        for (const TStagedList& s : lists)
            if (s.Target == list) ReadFail(child.Name, "Component " + child.Name + " appears twice");
        lists.push_back(ReadImageList(child, *list));
    }

    // Everything read; now the components change.
    if (!name.empty() && name != DM.Name()) DM.SetName(name);
    // Every check that can raise has already run, so from here the staged values are only
    // assigned.
    DM.OldCreateOrder = oldCreateOrder;
    DM.DesignHeight = height;
    DM.DesignWidth = width;
    for (TStagedList& s : lists) {
        // The side collection stays owned by its staged entry and is freed when lists goes out of
        // scope.
        s.Target->SetBitmaps(s.Items.get());
        s.Target->DesignLeft = s.Left;
        s.Target->DesignTop = s.Top;
    }
}

std::vector<uint8_t> WriteKelSkinResDM(TKelSkinResDM& DM)
{
    TFormObject root;
    // The module's size is always written, unlike a list's position, which is written only when
    // non-zero.
    root.ClassName = rtl::StringToUtf8(DM.ClassName());
    root.Name = rtl::StringToUtf8(DM.Name());
    root.Properties.push_back({"OldCreateOrder", TFormValue::MakeBoolean(DM.OldCreateOrder)});
    root.Properties.push_back({"Height", TFormValue::MakeInteger(DM.DesignHeight)});
    root.Properties.push_back({"Width", TFormValue::MakeInteger(DM.DesignWidth)});

    // Only picture-list components are written, in the module's component order; other components
    // are skipped.
    for (int c = 0; c < DM.ComponentCount(); ++c)
        if (auto* list = dynamic_cast<TKelSkinImageList*>(DM.Components(c))) root.Children.push_back(ImageListObject(*list));
    return vcl::WriteForm(root);
}

std::vector<uint8_t> WriteKelSkinImageList(TKelSkinImageList& List)
{
    return vcl::WriteForm(ImageListObject(List));
}

void ReadKelSkinImageList(TKelSkinImageList& List, std::span<const uint8_t> FormData)
{
    const TFormObject root = vcl::ReadForm(FormData);
    // The class is compared with the list's own class name, ignoring ASCII case. ReadImageList
    // raises before SetBitmaps, so a bad stream leaves the list unchanged.
    if (!SameAscii(root.ClassName, rtl::StringToUtf8(List.ClassName())))
        ReadFail(root.Name, "the stream holds a " + root.ClassName + ", not a " + rtl::StringToUtf8(List.ClassName()));
    TStagedList staged = ReadImageList(root, List);
    List.SetBitmaps(staged.Items.get());
    List.DesignLeft = staged.Left;
    List.DesignTop = staged.Top;
}

void InitializeKelSkinResDM()
{
    // The resource is registered on every call, even when the module already exists. Only its
    // creation is guarded.
    vcl::RegisterResource(KelSkinResDMResourceName, vcl::RT_RCDATA, BuiltinResDMForm(BuiltinEditionOf(vcl::Edition())));
    if (KelSkinResDM) return;
    auto dm = std::make_unique<TKelSkinResDM>(nullptr);
    dm->SetName(u"KelSkinResDM");
    KelSkinResDM = dm.release();
}

void FinalizeKelSkinResDM()
{
    // The global is cleared before Free, so code that runs while the module is being freed finds
    // no module.
    TKelSkinResDM* dm = KelSkinResDM;
    KelSkinResDM = nullptr;
    if (dm) dm->Free();
}

void RegisterKelSkinResDMUnit()
{
    // Ties initialization and finalization to the unit's name, so the unit system runs them as a
    // pair.
    vcl::RegisterUnit(u"uKelSkinResDM", InitializeKelSkinResDM, FinalizeKelSkinResDM);
}

} // namespace kelskin
