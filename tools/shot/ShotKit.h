// What every scene of kelskin-shot shares: the settling of the virtual clock, the
// standard skinned form, and the declarations of the scenes kept in files of their
// own (one file per area: SceneBuiltins.cpp, ...). A scene renders onto the headless
// desktop that main() set up with the library and the controls started; main.cpp's
// table names it.
#pragma once

#include "form/uKelSkinForm.h"
#include "platform/display/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/System.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <functional>

namespace kelsearch {
class TForm2;
}

namespace shot {

// Pumps messages while the virtual clock moves `ms` forward, stopping at every due timer.
void Settle(display::THeadlessDesktop& desktop, uint64_t ms);

// The toolkit's Random gives the same numbers in every run while this lives, so a
// scene whose forms draw random figures (members, result counts) is the same picture.
class TRepeatableRandom : public vcl::TRandomSource {
public:
    TRepeatableRandom() { vcl::SetRandomSource(this); }
    ~TRepeatableRandom() override { vcl::SetRandomSource(nullptr); }
    TRepeatableRandom(const TRepeatableRandom&) = delete;
    TRepeatableRandom& operator=(const TRepeatableRandom&) = delete;
    uint32_t Next32() override { return FState = FState * 1664525u + 1013904223u; }

private:
    uint32_t FState = 7;
};
// Queues a real pointer move to the screen point (x, y) at the desktop's time.
void MovePointer(display::THeadlessDesktop& desktop, int x, int y);
// Queues a key press and release `at` ms from the desktop's time.
void QueueKey(display::THeadlessDesktop& desktop, uint64_t at, uint16_t vk);
// A sizeable 400 x 300 form at (50, 50) with a default skin component, not yet shown.
vcl::TForm* SkinnedForm(kelskin::TKelSkinForm** skin = nullptr);
// Close, maximise and minimise buttons at their default places, from the built-in strips.
void AddSystemButtons(vcl::TForm* form);
// An icon at (6, 6) and the form's caption as a caption label after it (SceneCaption.cpp).
void AddCaptionTitle(vcl::TForm* form);

// A scene whose moment passes before it returns (an open menu closes with its loop)
// keeps the screen of that moment; main writes the kept screen instead of the last one.
void KeepScreen(display::THeadlessDesktop& desktop);
const gr32::TBitmap32* KeptScreen();
// Keeps the screen once Ms have passed, also from inside a modal loop (an open menu).
void KeepScreenAfter(display::THeadlessDesktop& desktop, uint32_t Ms);
// A borderless form covering the screen that shows a picture of the screen's size,
// which Paint(sheet, width, height) prepares first; shown, not yet settled.
void ShowSheet(display::THeadlessDesktop& desktop,
               const std::function<void(gr32::TBitmap32& sheet, int width, int height)>& Paint);

// A copy of a program folder's pictures (Res/, Skin/Default/) under a temporary
// folder, current and the library's base folder while it lives, so a settings file
// written there never reaches the build's program folder.
class TProgramCopy {
public:
    TProgramCopy(const std::filesystem::path& programDir, const char* name);
    ~TProgramCopy();
    TProgramCopy(const TProgramCopy&) = delete;
    TProgramCopy& operator=(const TProgramCopy&) = delete;
    void WriteSettings(const char* xml) const;

private:
    std::filesystem::path FOld, FDir;
};
// The search program's main form, shown and settled from the program's folder, and
// typing into it: a character, a key pressed and released (SceneSearch.cpp).
kelsearch::TForm2* ShowSearchForm(display::THeadlessDesktop& desktop);
void TypeChar(display::THeadlessDesktop& desktop, char32_t c);
void PressKey(display::THeadlessDesktop& desktop, uint16_t vk);

// Scenes in files of their own.
void SceneBuiltins(display::THeadlessDesktop& desktop);   // SceneBuiltins.cpp
void ScenePanels(display::THeadlessDesktop& desktop);     // SceneControls.cpp
void SceneLabels(display::THeadlessDesktop& desktop);     // SceneControls.cpp
void SceneButtons(display::THeadlessDesktop& desktop);    // SceneControls.cpp
void SceneSkinMenu(display::THeadlessDesktop& desktop);   // SceneMenus.cpp
void SceneSkinMenuSub(display::THeadlessDesktop& desktop); // SceneMenus.cpp
void SceneBubble(display::THeadlessDesktop& desktop);     // SceneBubble.cpp
void SceneScrollBars(display::THeadlessDesktop& desktop); // SceneBars.cpp
void SceneTrackBars(display::THeadlessDesktop& desktop);  // SceneBars.cpp
void SceneTabs(display::THeadlessDesktop& desktop);       // SceneTabs.cpp
void SceneTabsGallery(display::THeadlessDesktop& desktop); // SceneTabs.cpp
void SceneEdits(display::THeadlessDesktop& desktop);      // SceneEdits.cpp
void SceneTips(display::THeadlessDesktop& desktop);       // SceneEdits.cpp
void SceneToolbar(display::THeadlessDesktop& desktop);    // SceneToolbar.cpp
void SceneButtonsFlat(display::THeadlessDesktop& desktop); // SceneToolbar.cpp
void SceneTree(display::THeadlessDesktop& desktop);       // SceneTree.cpp
void SceneDocked(display::THeadlessDesktop& desktop);     // SceneTree.cpp
void SceneBorder(display::THeadlessDesktop& desktop);     // SceneBorder.cpp
void SceneBorderOpaque(display::THeadlessDesktop& desktop); // SceneBorder.cpp
void SceneCaption(display::THeadlessDesktop& desktop);    // SceneCaption.cpp
void SceneChat(display::THeadlessDesktop& desktop);       // SceneChat.cpp
void SceneChatFaces(display::THeadlessDesktop& desktop);  // SceneChat.cpp
void SceneNCMenu(display::THeadlessDesktop& desktop);     // SceneCaption.cpp
void SceneSkinEditor(display::THeadlessDesktop& desktop); // SceneEditor.cpp
void SceneSkinEditorHue(display::THeadlessDesktop& desktop); // SceneEditor.cpp
void SceneRichView(display::THeadlessDesktop& desktop);   // SceneRichView.cpp
void SceneSearch(display::THeadlessDesktop& desktop);     // SceneSearch.cpp
void SceneSearchMenuGdiplus(display::THeadlessDesktop& desktop); // SceneSearchMenu.cpp
void SceneSearchList(display::THeadlessDesktop& desktop); // SceneSearch.cpp
void SceneZumList(display::THeadlessDesktop& desktop);    // SceneZumList.cpp
void SceneZumListColor(display::THeadlessDesktop& desktop); // SceneZumList.cpp
void SceneGallery(display::THeadlessDesktop& desktop);    // SceneGallery.cpp
void SceneGalleryMaximized(display::THeadlessDesktop& desktop); // SceneGallery.cpp
void SceneGallerySheets(display::THeadlessDesktop& desktop); // SceneGallery.cpp

} // namespace shot
