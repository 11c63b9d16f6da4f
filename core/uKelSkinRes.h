// The skin's shared settings and the file they are kept in.
//
// TKelFormSkinRes holds one set of form-skin settings (colours, metrics, style,
// background picture). TKelSkinRes owns one such set, keeps it in Skin/Config.xml
// beside the executable and, when a setting changes, tells every registered skinned
// form (KM_SKINCHANGED). HSB_H, HSB_S and HSB_B are the process-wide colour shift;
// DefaultFormSkinRes is the process-wide default set that skinned forms write into.
//
// The file: root KelSkinRes > Config > Custom > Form, whose children Style, FormBg,
// DefaultSkinOrder, HitTestWidth, GradientHeight, TitleHeight, TitlerColor, Color,
// FramWidth, HSB_H, HSB_S, HSB_B each hold one decimal value (FormBg a file name in
// Skin/Custom/). On reading, the root's name does not matter; every other element is
// the first child of its name of the one before it in that path, so an element of the
// same name anywhere else is not read.
//
// Decisions:
// - A settings file never stops a program from starting: Load raises nothing for what
//   the file holds. A file that is not well-formed (or cannot be read, or is no regular
//   file: a folder, a pipe, a device; or is larger than xml::MaxXmlFileBytes, 1 MB,
//   refused before it is read; or needs more memory than there is) leaves every value
//   as it was, is reported once on stderr with its path and the reason, and stays
//   untouched until the next Save, which first moves it aside to Config.xml.bad
//   (replacing an older one) so what the user had is not lost to the defaults. An
//   element that is missing, whose text is not a decimal integer, or a Style other than
//   0 or 1, keeps the current value while the rest still loads. The shift is clamped on
//   load: hue to -180..180, saturation and brightness to -100..100. The metrics are
//   taken only within bounds a real skin can use, and an out-of-range value keeps the
//   current one like any unusable text: DefaultSkinOrder -1..64, HitTestWidth and
//   FramWidth 0..64, TitleHeight and GradientHeight 0..2048 (a larger one would size
//   screen-wide pictures the machine cannot hold).
// - FormBg is taken as a file name only: any folder part (either slash) is dropped, so
//   a file cannot point the program outside Skin/Custom/.
// - Save creates missing folders, writes a temporary file beside the target and
//   renames it over the target: a failure raises (EFCreateError) and the old file stays.
// - core cannot see the skinned forms: the form layer registers a TKelFormRegistry
//   (SetKelFormRegistry) through which Apply reaches them. Without one, Apply tells
//   nobody. Apply reads the count once and goes from the last entry to the first,
//   letting pending messages run before each; entries that went away meanwhile are
//   skipped, and a TKelSkinRes freed by such a message stops the loop; whatever
//   started the broadcast (a setter, EndUpdate, ApplyDefault) then touches nothing of
//   it, not even its OnChanged.
// - The folder the Skin folder lies in is the executable's, unless a program or a test
//   sets another with SetKelSkinBaseFolder before creating the component.
// - Assigning one TKelFormSkinRes to another copies its published settings and
//   notifies once.
#pragma once

#include "core/uKelSkinIntf.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Classes.h"

#include <memory>
#include <string>

namespace kelskin {

class TKelSkinRes;
class TKelFormLayerBorder;

// Process-wide colour shift: hue in degrees, saturation and brightness in percent.
extern int HSB_H;
extern int HSB_S;
extern int HSB_B;

// What the settings need to know about the skinned forms, provided by the form layer.
class TKelFormRegistry {
public:
    virtual ~TKelFormRegistry() = default;
    virtual int Count() const = 0;
    // Sends KM_SKINCHANGED to the window of entry Index; nothing when there is no
    // such entry (any more) or it has no window.
    virtual void SendSkinChanged(int Index) = 0;
};
// Not owned; null clears it.
void SetKelFormRegistry(TKelFormRegistry* Registry);
TKelFormRegistry* KelFormRegistry();

// The folder Skin/ is looked up in, with its trailing delimiter. Empty (the default)
// means the executable's folder.
void SetKelSkinBaseFolder(const rtl::String& Folder);
rtl::String KelSkinBaseFolder();

class TKelFormSkinRes : public vcl::TPersistent {
public:
    explicit TKelFormSkinRes(TKelSkinRes* Owner);
    ~TKelFormSkinRes() override;

    void Assign(vcl::TPersistent* Source) override;

    void BeginUpdate();
    // The closing call notifies, whether or not anything changed.
    void EndUpdate();
    void Lock() { FLocked = true; }
    void UnLock() { FLocked = false; }
    bool Locked() const { return FLocked; }
    int UpdateCount() const { return FUpdateCount; }

    bool ActiveGradient() const { return FActiveGradient; }
    void SetActiveGradient(bool Value) { FActiveGradient = Value; }
    bool DoubleFrame() const { return FDoubleFrame; }
    void SetDoubleFrame(bool Value) { FDoubleFrame = Value; }
    TKelFillStyle FillStyle() const { return FFillStyle; }
    void SetFillStyle(TKelFillStyle Value) { FFillStyle = Value; }
    bool FlatFrame() const { return FFlatFrame; }
    void SetFlatFrame(bool Value) { FFlatFrame = Value; }
    bool RoundWindow() const { return FRoundWindow; }
    void SetRoundWindow(bool Value) { FRoundWindow = Value; }
    TKelFormLayerBorder* ImageBorder() const { return FImageBorder; }
    void SetImageBorder(TKelFormLayerBorder* Value) { FImageBorder = Value; }

    int TitleHeight() const { return FTitleHeight; }
    void SetTitleHeight(int Value);
    vcl::TColor TitlerColor() const { return FTitlerColor; }
    void SetTitlerColor(vcl::TColor Value);
    vcl::TColor Color() const { return FColor; }
    void SetColor(vcl::TColor Value);
    // Negative values are ignored.
    int FramWidth() const { return FFramWidth; }
    void SetFramWidth(int Value);
    int HitTestWidth() const { return FHitTestWidth; }
    void SetHitTestWidth(int Value);
    int GradientHeight() const { return FGradientHeight; }
    void SetGradientHeight(int Value);
    const TKelResID& CustomPicture() const { return FCustomPicture; }
    void SetCustomPicture(const TKelResID& Value);
    TKelSkinStyle Style() const { return FStyle; }
    void SetStyle(TKelSkinStyle Value);
    int DefaultSkinOrder() const { return FDefaultSkinOrder; }
    void SetDefaultSkinOrder(int Value);
    // The background picture's file name without folder; stored without notification.
    const rtl::String& CustomPictureName() const { return FCustomPictureName; }
    void SetCustomPictureName(const rtl::String& Value) { FCustomPictureName = Value; }

    vcl::TNotifyEvent OnChanged;

protected:
    // Nothing while updating or locked; otherwise the owner's Apply, then OnChanged
    // unless the Apply freed these settings.
    void Changed();

private:
    TKelResID FCustomPicture;
    int FHitTestWidth = 5;
    int FTitleHeight = 27;
    vcl::TColor FColor = 15920353;
    vcl::TColor FTitlerColor = 16761926;
    TKelSkinStyle FStyle = ssColor;
    int FFramWidth = 2;
    int FUpdateCount = 0;
    rtl::String FCustomPictureName;
    int FDefaultSkinOrder = 0;
    int FGradientHeight = 168;
    TKelSkinRes* FOwner = nullptr;
    bool FLocked = false;
    TKelFormLayerBorder* FImageBorder = nullptr;
    bool FActiveGradient = true;
    bool FDoubleFrame = true;
    TKelFillStyle FFillStyle = mfsBlur;
    bool FRoundWindow = true;
    bool FFlatFrame = false;
    // Cleared by the destructor: the owner's Apply lets the forms run code that may
    // free the owner, and with it these settings.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TKelSkinRes : public vcl::TComponent {
public:
    explicit TKelSkinRes(vcl::TComponent* AOwner);
    ~TKelSkinRes() override;

    void Loaded() override;

    TKelAboutInfo About() const { return aiKelSkinComponent; }
    TKelFormSkinRes* Form() const { return FForm.get(); }
    void SetForm(TKelFormSkinRes* Value) { FForm->Assign(Value); }
    bool UseSkinFile() const { return FUseSkinFile; }
    void SetUseSkinFile(bool Value) { FUseSkinFile = Value; }
    // The settings file (the base folder + "Skin/Config.xml").
    const rtl::String& XmlFileName() const { return FXmlFileName; }

    // Reads the file (see the header comment); raises nothing for its content.
    void Load();
    // Writes the file; raises EFCreateError when it cannot, keeping the old file.
    void Save();
    // Tells every registered skinned form, the last first (in the designer: Save).
    void Apply();
    // The initial settings and no colour shift, with one notification.
    void ApplyDefault();

private:
    bool Designing() const { return ComponentState().Contains(vcl::csDesigning); }
    // Takes the picture file when it exists; false otherwise.
    bool TakePicture(const rtl::String& Path);

    std::unique_ptr<TKelFormSkinRes> FForm;
    rtl::String FXmlFileName;
    bool FUseSkinFile = true;
    // The last load found something at the file's place that it could not use.
    bool FUnusableFile = false;
    std::string FReportedFailure; // what was last reported of it on stderr
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The process-wide default settings (owner nil): made by the unit's initialization,
// freed by its finalization; null outside.
extern TKelFormSkinRes* DefaultFormSkinRes;
void InitializeKelSkinRes();
void FinalizeKelSkinRes();
// Registers the unit "uKelSkinRes".
void RegisterKelSkinResUnit();

// A decimal integer (optional minus, digits, surrounding white space allowed) that
// fits an int; false for anything else.
bool TryParseSettingInt(const rtl::String& Text, int& Value);

} // namespace kelskin
