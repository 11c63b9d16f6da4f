// uSkinRes: the skin-settings data module of the programs. It holds the one settings
// component every skinned form of the program names, so it is created before them.
//
// Decisions:
// - Built as its resource streams it: the component's constructor reads
//   Skin/Config.xml, the streamed values follow, and Loaded reads the file again, so
//   a value held in the file wins while those the file does not hold (the gradient,
//   the frames, the fill style, the round window) keep the streamed ones.
// - The module registers itself as "MainSkinRes", so forms reach the component as
//   "MainSkinRes.kelsknrs1".
// - KelSkinDemo's resource also streams a background picture, Skin/skin_bk_gallery.png
//   relative to the current folder; a picture the file or the default-picture rule
//   finds replaces it.
#pragma once

#include "core/uKelSkinRes.h"
#include "platform/vcl/Forms.h"

class TMainSkinRes : public vcl::TDataModule {
public:
    explicit TMainSkinRes(vcl::TComponent* AOwner);

    kelskin::TKelSkinRes* kelsknrs1 = nullptr;
};

extern TMainSkinRes* MainSkinRes;
