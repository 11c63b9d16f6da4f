/*
 * Reads and writes the skin settings file and tells registered forms when settings change.
 * TKelSkinRes owns one TKelFormSkinRes. Every change to that object reaches Changed, which calls
 * the owner's Apply and then fires OnChanged; BeginUpdate/EndUpdate merge a run of changes into
 * one call, and Lock silences them. Load keeps the current value for anything missing, unparsable
 * or out of range, and Save writes the same layout back. A shared alive flag lets code that runs
 * message handling notice that its object was destroyed.
 */
#include "core/uKelSkinRes.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/System.h"
#include "platform/xml/Xml.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>

namespace kelskin {

// Hue, saturation and brightness shifts: Load reads them (clamped), Save writes them and
// ApplyDefault zeroes them. No change to them notifies anybody.
int HSB_H = 0;
int HSB_S = 0;
int HSB_B = 0;

TKelFormSkinRes* DefaultFormSkinRes = nullptr;

namespace {

TKelFormRegistry* GFormRegistry = nullptr;
// Empty means the executable's folder; a set folder is kept with a trailing delimiter, so callers
// can append "Skin/Config.xml" directly.
rtl::String GBaseFolder;
std::unique_ptr<TKelFormSkinRes> GDefaultHolder;

const rtl::String LeafPicture = u"skin_bk_leaf.jpg";

// The part after the last slash of either kind.
rtl::String FileNameOnly(const rtl::String& S)
{
    const auto p = S.find_last_of(u"/\\");
    return p == rtl::String::npos ? S : S.substr(p + 1);
}

// The first child element of that name: values are read only where the file's
// layout puts them, never from an element of the same name elsewhere.
xml::TXmlNode Find(const xml::TXmlNode& Parent, const char16_t* Name)
{
    // An empty parent gives an empty node, so a chain of Find calls over a missing branch ends in
    // an empty node instead of failing.
    if (!Parent) return xml::TXmlNode();
    for (const xml::TXmlNode& child : Parent.Children())
        if (child.Name() == Name) return child;
    return xml::TXmlNode();
}

// Something other than a readable settings file at PATH, on stderr. LAST holds the
// component's previous report: the file is read more than once at start, and the
// same failure is told once.
void ReportUnusableFile(const rtl::String& Path, std::string Reason, std::string& Last)
{
    const std::string path = rtl::StringToUtf8(Path);
    // An exception text that already starts with the path and a colon loses that prefix, so the
    // path is not printed twice.
    if (Reason.compare(0, path.size() + 2, path + ": ") == 0) Reason.erase(0, path.size() + 2);
    const std::string text = "Cannot read the skin settings \"" + path + "\": " + Reason +
                             "; using the defaults (the next save keeps the file as Config.xml.bad)";
    if (text == Last) return;
    Last = text;
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool ReadInt(const xml::TXmlNode& Parent, const char16_t* Name, int& Value)
{
    const xml::TXmlNode n = Find(Parent, Name);
    // Returns false when the element is missing or its text is no number; Value is written only on
    // success.
    return n && TryParseSettingInt(n.Text(), Value);
}

// The bounds a loaded value must lie within to be taken; outside them the current
// value stays, as for text that is no number. Wide enough for any real skin (every
// default and every program's value lies far inside), narrow enough that no value
// sizes a picture the machine cannot hold: the gradient strip is screen-wide and
// GradientHeight high, the caption strip form-wide and TitleHeight high.
struct TSettingRange {
    const char16_t* Name;
    int Min, Max;
};
constexpr TSettingRange DefaultSkinOrderRange{u"DefaultSkinOrder", -1, 64};
constexpr TSettingRange GradientHeightRange{u"GradientHeight", 0, 2048};
constexpr TSettingRange HitTestWidthRange{u"HitTestWidth", 0, 64};
constexpr TSettingRange TitleHeightRange{u"TitleHeight", 0, 2048};
constexpr TSettingRange FramWidthRange{u"FramWidth", 0, 64};

bool ReadInt(const xml::TXmlNode& Parent, const TSettingRange& Range, int& Value)
{
    int v = 0;
    // The value is parsed into a scratch variable, so a rejected value never reaches Value. A
    // TitleHeight of 5000, for example, leaves the current height in place.
    if (!ReadInt(Parent, Range.Name, v) || v < Range.Min || v > Range.Max) return false;
    Value = v;
    return true;
}

void AppendValue(xml::TXmlNode& Parent, const char16_t* Name, const rtl::String& Text)
{
    Parent.AppendChild(Name).SetText(Text);
}

void AppendValue(xml::TXmlNode& Parent, const char16_t* Name, int Value)
{
    const std::string s = std::to_string(Value);
    AppendValue(Parent, Name, rtl::String(s.begin(), s.end()));
}

} // namespace

bool TryParseSettingInt(const rtl::String& Text, int& Value)
{
    // Accepts surrounding spaces, tabs and line breaks, one leading minus, and decimal digits. A
    // plus sign, inner spaces, an empty text or a bare minus all return false.
    size_t i = 0, n = Text.size();
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (i < n && space(Text[i])) ++i;
    while (n > i && space(Text[n - 1])) --n;
    bool negative = false;
    if (i < n && Text[i] == u'-') {
        negative = true;
        ++i;
    }
    if (i == n) return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        if (Text[i] < u'0' || Text[i] > u'9') return false;
        v = v * 10 + (Text[i] - u'0');
        // The loop stops past INT_MAX + 1, so the 64-bit accumulator cannot overflow on long runs
        // of digits. That one extra value lets "-2147483648" through, and the check below turns
        // "2147483648" away.
        if (v > int64_t(INT_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    Value = static_cast<int>(v);
    return true;
}

void SetKelFormRegistry(TKelFormRegistry* Registry)
{
    GFormRegistry = Registry;
}

TKelFormRegistry* KelFormRegistry()
{
    return GFormRegistry;
}

void SetKelSkinBaseFolder(const rtl::String& Folder)
{
    GBaseFolder = Folder.empty() ? Folder : vcl::IncludeTrailingPathDelimiter(Folder);
}

rtl::String KelSkinBaseFolder()
{
    return GBaseFolder.empty() ? vcl::ExtractFilePath(vcl::ParamStr(0)) : GBaseFolder;
}

// ---- TKelFormSkinRes -------------------------------------------------------------------

TKelFormSkinRes::TKelFormSkinRes(TKelSkinRes* Owner) : FOwner(Owner) {}

// Code that kept a copy of the alive flag sees false once this object is gone.
TKelFormSkinRes::~TKelFormSkinRes()
{
    *FAlive = false;
}

void TKelFormSkinRes::Assign(vcl::TPersistent* Source)
{
    auto* s = dynamic_cast<TKelFormSkinRes*>(Source);
    if (!s) {
        vcl::TPersistent::Assign(Source);
        return;
    }
    // Assigning an object to itself would otherwise fire one needless Changed, from the bracket
    // below.
    if (s == this) return;
    // The bracket turns the setter calls below into a single Changed at EndUpdate. Fields that
    // have no notifying setter are copied directly.
    BeginUpdate();
    try {
        FActiveGradient = s->FActiveGradient;
        FDoubleFrame = s->FDoubleFrame;
        FFillStyle = s->FFillStyle;
        FFlatFrame = s->FFlatFrame;
        FRoundWindow = s->FRoundWindow;
        FImageBorder = s->FImageBorder;
        FCustomPictureName = s->FCustomPictureName;
        SetTitleHeight(s->FTitleHeight);
        SetTitlerColor(s->FTitlerColor);
        SetColor(s->FColor);
        SetFramWidth(s->FFramWidth);
        SetHitTestWidth(s->FHitTestWidth);
        SetGradientHeight(s->FGradientHeight);
        SetCustomPicture(s->FCustomPicture);
        SetStyle(s->FStyle);
        SetDefaultSkinOrder(s->FDefaultSkinOrder);
    } catch (...) {
        // Balances BeginUpdate before rethrowing, so the count does not stay raised. When no outer
        // bracket is open, this also fires Changed for what was copied so far.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TKelFormSkinRes::BeginUpdate()
{
    ++FUpdateCount;
}

void TKelFormSkinRes::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount <= 0) return;
    // Changed fires at the end of the outermost bracket even when nothing inside it changed.
    if (--FUpdateCount == 0) Changed();
}

void TKelFormSkinRes::Changed()
{
    // Inside a bracket the change waits for EndUpdate; while locked, Changed returns at once.
    if (FUpdateCount != 0 || FLocked) return;
    // Apply can process messages and destroy this object, so the flag is copied first and checked
    // before OnChanged is touched.
    const auto alive = FAlive;
    if (FOwner) FOwner->Apply();
    if (!*alive) return;
    if (OnChanged) OnChanged(this);
}

#define KEL_NOTIFYING_SETTER(Name, Field, Type)                                                  \
    void TKelFormSkinRes::Set##Name(Type Value)                                                  \
    {                                                                                            \
        if (Field == Value) return;                                                              \
        Field = Value;                                                                           \
        Changed();                                                                               \
    }

KEL_NOTIFYING_SETTER(TitleHeight, FTitleHeight, int)
KEL_NOTIFYING_SETTER(TitlerColor, FTitlerColor, vcl::TColor)
KEL_NOTIFYING_SETTER(Color, FColor, vcl::TColor)
KEL_NOTIFYING_SETTER(HitTestWidth, FHitTestWidth, int)
KEL_NOTIFYING_SETTER(GradientHeight, FGradientHeight, int)
KEL_NOTIFYING_SETTER(CustomPicture, FCustomPicture, const TKelResID&)
KEL_NOTIFYING_SETTER(Style, FStyle, TKelSkinStyle)
KEL_NOTIFYING_SETTER(DefaultSkinOrder, FDefaultSkinOrder, int)
#undef KEL_NOTIFYING_SETTER

void TKelFormSkinRes::SetFramWidth(int Value)
{
    // Unlike the generated setters, this one ignores a negative width rather than storing it.
    if (Value < 0 || Value == FFramWidth) return;
    FFramWidth = Value;
    Changed();
}

// ---- TKelSkinRes -------------------------------------------------------------------------

TKelSkinRes::TKelSkinRes(vcl::TComponent* AOwner) : vcl::TComponent(AOwner)
{
    FForm = std::make_unique<TKelFormSkinRes>(this);
    // The path is fixed at construction, so a base folder set later does not move this component's
    // file.
    FXmlFileName = KelSkinBaseFolder() + u"Skin/Config.xml";
    Load();
}

TKelSkinRes::~TKelSkinRes()
{
    *FAlive = false;
}

void TKelSkinRes::Loaded()
{
    vcl::TComponent::Loaded();
    // After streaming, UseSkinFile decides which side wins: either the file overwrites the
    // streamed values, or the streamed values are written to the file.
    if (FUseSkinFile) Load();
    else Save();
}

bool TKelSkinRes::TakePicture(const rtl::String& Path)
{
    // When the file is missing, the name and the picture stay as they were and the result is
    // false, so the caller can fall back.
    if (!vcl::FileExists(Path)) return false;
    FForm->SetCustomPictureName(FileNameOnly(Path));
    FForm->SetCustomPicture(Path);
    return true;
}

void TKelSkinRes::Load()
{
    const rtl::String base = KelSkinBaseFolder();
    const rtl::String leaf = base + u"Skin/Default/" + LeafPicture;
    FUnusableFile = false;
    std::error_code error;
    // The error code is ignored: a failed query reports file_type::none, which counts as no file,
    // the same as not_found.
    const auto kind = std::filesystem::symlink_status(rtl::StringToUtf8(FXmlFileName), error).type();
    if (!vcl::FileExists(FXmlFileName) && kind != std::filesystem::file_type::not_found &&
        kind != std::filesystem::file_type::none) {
        // A folder, a pipe, a dangling link...: the user's, not ours to overwrite.
        FUnusableFile = true;
        ReportUnusableFile(FXmlFileName, "not a regular file", FReportedFailure);
    }
    // Without a readable file every value stays as it was, except the background, which becomes
    // the default leaf picture.
    if (!vcl::FileExists(FXmlFileName)) {
        // The bracket merges the two setter calls inside TakePicture into one Changed.
        FForm->BeginUpdate();
        try {
            TakePicture(leaf);
        } catch (...) {
            FForm->EndUpdate();
            throw;
        }
        FForm->EndUpdate();
        return;
    }
    xml::TXmlDocument doc;
    try {
        doc.LoadFromFile(FXmlFileName);
    } catch (const std::bad_alloc&) {
        // A file within the size cap can still hold more than the machine can parse.
        FUnusableFile = true;
        ReportUnusableFile(FXmlFileName, "out of memory while reading it", FReportedFailure);
        return;
    } catch (const std::exception& e) {
        // Not readable or not well-formed: every value stays as it was, and the file
        // is moved aside, not overwritten, by the next save.
        FUnusableFile = true;
        ReportUnusableFile(FXmlFileName, e.what(), FReportedFailure);
        return;
    }
    // Find on an empty node gives an empty node, so a file that lacks Config, Custom or Form reads
    // no values and gets the leaf picture.
    const xml::TXmlNode config = Find(doc.Root(), u"Config");
    const xml::TXmlNode custom = Find(config, u"Custom");
    const xml::TXmlNode node = Find(custom, u"Form");

    // While locked, the setters store values without calling Changed, so loading neither applies
    // to the forms nor fires OnChanged.
    FForm->Lock();
    try {
        int v = 0;
        // Only the two known style ordinals are taken; a value such as 2 or -1 leaves the style
        // alone.
        if (ReadInt(node, u"Style", v) && (v == ssColor || v == ssPicture)) FForm->SetStyle(TKelSkinStyle(v));
        if (ReadInt(node, DefaultSkinOrderRange, v)) FForm->SetDefaultSkinOrder(v);
        if (const xml::TXmlNode bg = Find(node, u"FormBg")) {
            // Only the last path part is kept and looked up inside Skin/Custom, so "img/bg.png"
            // becomes Skin/Custom/bg.png. An empty name, "." or ".." goes straight to the leaf
            // picture, and so does a name whose file is missing.
            const rtl::String name = FileNameOnly(bg.Text());
            const bool usable = !name.empty() && name != u"." && name != u"..";
            if (!(usable && TakePicture(base + u"Skin/Custom/" + name))) TakePicture(leaf);
        } else {
            TakePicture(leaf);
        }
        if (ReadInt(node, GradientHeightRange, v)) FForm->SetGradientHeight(v);
        if (ReadInt(node, HitTestWidthRange, v)) FForm->SetHitTestWidth(v);
        if (ReadInt(node, TitleHeightRange, v)) FForm->SetTitleHeight(v);
        if (ReadInt(node, u"TitlerColor", v)) FForm->SetTitlerColor(v);
        if (ReadInt(node, u"Color", v)) FForm->SetColor(v);
        if (ReadInt(node, FramWidthRange, v)) FForm->SetFramWidth(v);
        // The HSB values are clamped, not rejected: an HSB_S of 250 becomes 100.
        if (ReadInt(node, u"HSB_H", v)) HSB_H = std::clamp(v, -180, 180);
        if (ReadInt(node, u"HSB_S", v)) HSB_S = std::clamp(v, -100, 100);
        if (ReadInt(node, u"HSB_B", v)) HSB_B = std::clamp(v, -100, 100);
    } catch (...) {
        FForm->UnLock();
        throw;
    }
    FForm->UnLock();
}

void TKelSkinRes::Save()
{
    xml::TXmlDocument doc = xml::TXmlDocument::Create(u"KelSkinRes");
    xml::TXmlNode form = doc.Root().AppendChild(u"Config").AppendChild(u"Custom").AppendChild(u"Form");
    const TKelFormSkinRes& f = *FForm;
    AppendValue(form, u"Style", int(f.Style()));
    // Only the picture's file name is written; Load looks that name up under Skin/Custom.
    AppendValue(form, u"FormBg", f.CustomPictureName());
    AppendValue(form, u"DefaultSkinOrder", f.DefaultSkinOrder());
    AppendValue(form, u"HitTestWidth", f.HitTestWidth());
    AppendValue(form, u"GradientHeight", f.GradientHeight());
    AppendValue(form, u"TitleHeight", f.TitleHeight());
    AppendValue(form, u"TitlerColor", f.TitlerColor());
    AppendValue(form, u"Color", f.Color());
    AppendValue(form, u"FramWidth", f.FramWidth());
    AppendValue(form, u"HSB_H", HSB_H);
    AppendValue(form, u"HSB_S", HSB_S);
    AppendValue(form, u"HSB_B", HSB_B);
    const rtl::String dir = vcl::ExtractFilePath(FXmlFileName);
    // A folder that cannot be created raises before anything is moved or written.
    if (!dir.empty() && !vcl::DirectoryExists(dir) && !vcl::ForceDirectories(dir))
        throw rtl::EFCreateError(u"Cannot create folder " + dir);
    if (FUnusableFile) {
        // What the user had is kept as Config.xml.bad (replacing an older one).
        namespace fs = std::filesystem;
        const fs::path file = rtl::StringToUtf8(FXmlFileName);
        const fs::path bad = rtl::StringToUtf8(FXmlFileName + u".bad");
        std::error_code error;
        if (fs::symlink_status(file, error).type() != fs::file_type::not_found) {
            // Any earlier .bad entry, file or folder, is removed first so the rename can take its
            // name. Only the rename's error is checked, since each call resets the error code.
            fs::remove_all(bad, error);
            fs::rename(file, bad, error);
            if (error)
                throw rtl::EFCreateError("Cannot move the unreadable settings file \"" + file.string() + "\" aside: " +
                                         error.message());
        }
        // The flag is cleared once the old file is out of the way, so later saves overwrite the
        // file as usual.
        FUnusableFile = false;
    }
    doc.SaveToFile(FXmlFileName);
}

void TKelSkinRes::Apply()
{
    // At design time the settings go to the file instead of to running forms.
    if (Designing()) {
        Save();
        return;
    }
    TKelFormRegistry* registry = GFormRegistry;
    if (!registry) return;
    const auto alive = FAlive;
    const int count = registry->Count();
    for (int i = count - 1; i >= 0; --i) {
        if (vcl::Application) vcl::Application->ProcessMessages();
        // Message handling or a form's reaction can destroy this component or replace the
        // registry, so both are checked after each call that can run other code.
        if (!*alive || GFormRegistry != registry) return;
        registry->SendSkinChanged(i);
        if (!*alive || GFormRegistry != registry) return;
    }
}

void TKelSkinRes::ApplyDefault()
{
    if (Designing()) return;
    TKelFormSkinRes& f = *FForm;
    // One bracket covers all nine setters and the HSB reset, so the forms are told once and
    // already see the zeroed shifts.
    f.BeginUpdate();
    try {
        f.SetStyle(ssColor);
        f.SetDefaultSkinOrder(0);
        f.SetCustomPicture(u"");
        f.SetHitTestWidth(5);
        f.SetTitleHeight(27);
        f.SetGradientHeight(168);
        f.SetTitlerColor(16761926);
        f.SetColor(15920353);
        f.SetFramWidth(2);
        HSB_H = 0;
        HSB_S = 0;
        HSB_B = 0;
    } catch (...) {
        f.EndUpdate();
        throw;
    }
    f.EndUpdate();
}

// ---- Unit ----------------------------------------------------------------------------------

void InitializeKelSkinRes()
{
    if (!GDefaultHolder) {
        // Created without an owner, so its Changed reaches only OnChanged and never an Apply.
        GDefaultHolder = std::make_unique<TKelFormSkinRes>(nullptr);
        DefaultFormSkinRes = GDefaultHolder.get();
    }
}

void FinalizeKelSkinRes()
{
    // The public pointer is cleared before the object is destroyed.
    DefaultFormSkinRes = nullptr;
    GDefaultHolder.reset();
}

void RegisterKelSkinResUnit()
{
    vcl::RegisterUnit(u"uKelSkinRes", InitializeKelSkinRes, FinalizeKelSkinRes);
}

} // namespace kelskin
