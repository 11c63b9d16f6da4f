// The resource data module's stream loader (the form tree mapped onto the picture
// list): any input either loads, and then writes back to bytes that load to the same
// module, or raises EReadError and leaves the module exactly as it was. Nothing else
// escapes or crashes.
#include "core/uKelSkinResDM.h"
#include "platform/formstream/BitmapData.h"
#include "platform/formstream/FormStream.h"

#include <cstdlib>

namespace {

// A valid module with one picture: what every input is read over.
std::vector<uint8_t> StartingForm()
{
    gr32::TBitmap32 picture(2, 1);
    picture.Clear(0x80FF0000);
    vcl::TFormCollectionItem item;
    item.Properties = {{"ResID", vcl::TFormValue::MakeString("Start")},
                       {"Bitmap.DrawMode", vcl::TFormValue::MakeIdent("dmBlend")},
                       {"Bitmap.ResamplerClassName", vcl::TFormValue::MakeString("TNearestResampler")},
                       {"Bitmap.Data", vcl::TFormValue::MakeBinary(vcl::EncodeBitmapData(picture))}};
    vcl::TFormObject list{"TKelSkinImageList", "KelSkinImageListMain", 0, 0,
                          {{"Bitmaps", vcl::TFormValue::MakeCollection({item})}}, {}};
    vcl::TFormObject root{"TKelSkinResDM", "KelSkinResDM", 0, 0, {}, {list}};
    return vcl::WriteForm(root);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> start = StartingForm();
    kelskin::TKelSkinResDM dm(nullptr, start);
    const std::vector<uint8_t> before = kelskin::WriteKelSkinResDM(dm);
    try {
        kelskin::ReadKelSkinResDM(dm, std::span<const uint8_t>(data, size));
    } catch (const rtl::EReadError&) {
        if (kelskin::WriteKelSkinResDM(dm) != before) std::abort();
        return 0;
    }
    const std::vector<uint8_t> written = kelskin::WriteKelSkinResDM(dm);
    kelskin::TKelSkinResDM again(nullptr, written);
    if (kelskin::WriteKelSkinResDM(again) != written) std::abort();
    return 0;
}
