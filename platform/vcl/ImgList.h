// The toolkit's image list, as far as toolbars and menus use it: equal-sized images
// with straight alpha, drawn with their alpha onto a canvas, and change links that
// tell their users when the list changed.
//
// Decisions:
// - Images are kept as 32-bit pictures of Width x Height; Add takes a picture of that
//   size or a strip of several side by side (a width that is a multiple of Width).
//   Any other size raises EInvalidOperation "Invalid image size" and adds nothing.
// - Draw with Enabled false draws the image in grey at half its alpha.
// - Changing Width or Height clears the list, as the toolkit does.
// - The drawing styles dsFocus and dsSelected blend the image with the system
//   highlight colour, a quarter and a half of the way (the image's alpha kept);
//   dsNormal and dsTransparent draw it as it is. itMask draws the image's shape in
//   black.
#pragma once

#include "platform/gr32/GR32.h"
#include "platform/vcl/Classes.h"

#include <vector>

namespace vcl {

class TCanvas;
class TGraphic;
class TCustomImageList;

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };

class TChangeLink : public TObject {
public:
    ~TChangeLink() override;
    TCustomImageList* Sender = nullptr;
    TNotifyEvent OnChange;
    virtual void Change();
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);
    ~TCustomImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value) { SetSize(Value, FHeight); }
    void SetHeight(int Value) { SetSize(FWidth, Value); }
    // Raises EInvalidOperation for a side below 1.
    void SetSize(int AWidth, int AHeight);
    int Count() const { return static_cast<int>(FImages.size()); }

    // The index of the (first) image added.
    int Add(const gr32::TBitmap32& Image);
    int Add(TGraphic* Image);
    void Delete(int Index);
    void Clear();
    // A copy of the image; EInvalidOperation "Image index out of range" for a bad index.
    const gr32::TBitmap32& Image(int Index) const;

    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;
    void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle Style, TImageType ImageType,
              bool Enabled = true) const;

    void RegisterChanges(TChangeLink* Link);
    void UnRegisterChanges(TChangeLink* Link);
    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    int FWidth = 16;
    int FHeight = 16;
    std::vector<gr32::TBitmap32> FImages;
    std::vector<TChangeLink*> FLinks;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};

} // namespace vcl
