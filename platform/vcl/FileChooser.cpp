// The toolkit's file chooser; see FileChooser.h.
#include "platform/vcl/FileChooser.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <memory>
#include <system_error>

namespace vcl {

namespace fs = std::filesystem;
using namespace win;

bool MatchesMasks(const String& Name, const String& Masks)
{
    const std::vector<String> masks = SplitMasks(Masks);
    const std::string name = StringToUtf8(Name);
    for (const String& mask : masks) {
        if (mask == u"*.*" || mask == u"*") return true;
        if (fnmatch(StringToUtf8(mask).c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return masks.empty();
}

namespace {

// What the chooser's three controls share: a white, sunken box that takes the focus
// when clicked, repaints when the focus comes or goes, and claims the keys it names.
class TChooserControl : public TCustomControl {
public:
    TChooserControl(TComponent* AOwner, LRESULT DlgCode) : TCustomControl(AOwner), FDlgCode(DlgCode)
    {
        ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
        SetTabStop(true);
        SetColor(clWindow);
    }
    void Dispatch(TMessage& Message) override
    {
        switch (Message.Msg) {
        case WM_GETDLGCODE: Message.Result = FDlgCode; return;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TCustomControl::Dispatch(Message);
            Invalidate();
            return;
        default: TCustomControl::Dispatch(Message); return;
        }
    }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        if (CanFocus() && !Focused()) SetFocus();
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    // Fills the box and draws its sunken edge; returns the client rectangle.
    rtl::TRect PaintBox()
    {
        TCanvas* c = Canvas();
        const rtl::TRect r = ClientRect();
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(r);
        c->Brush()->SetColor(clBtnShadow);
        c->FrameRect(r);
        c->Brush()->SetColor(clBtnHighlight);
        c->FillRect(rtl::TRect{r.Left + 1, r.Bottom - 1, r.Right, r.Bottom});
        c->FillRect(rtl::TRect{r.Right - 1, r.Top + 1, r.Right, r.Bottom});
        c->SetFont(Font());
        return r;
    }

private:
    LRESULT FDlgCode;
};

// ---------------------------------------------------------------------------
// The folder's list

struct TEntry {
    String Name;
    bool Folder = false;
};

class TChooserList : public TChooserControl {
public:
    explicit TChooserList(TComponent* AOwner) : TChooserControl(AOwner, DLGC_WANTARROWS) {}
    std::vector<TEntry> Items;
    int ItemIndex = -1;
    std::function<void()> OnSelect;   // the selection moved
    std::function<void()> OnActivate; // Enter or a double click on the selection
    std::function<void()> OnBack;     // Backspace

    void SetItems(std::vector<TEntry> Value)
    {
        Items = std::move(Value);
        ItemIndex = Items.empty() ? -1 : 0;
        Invalidate();
        ScrollTo(0);
    }
    const TEntry* Selected() const
    {
        return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()) ? &Items[size_t(ItemIndex)] : nullptr;
    }
    int RowHeight() { return Canvas()->TextHeight(u"Wg") + 4; }
    int VisibleRows() { return std::max(1, (Height() - 4) / RowHeight()); }
    int TopRow() const { return FTop; }
    HWND ScrollBar() const { return FBar; }

    void Select(int Index)
    {
        if (Items.empty()) return;
        Index = std::clamp(Index, 0, static_cast<int>(Items.size()) - 1);
        const bool moved = Index != ItemIndex;
        ItemIndex = Index;
        Invalidate();
        if (Index < FTop) ScrollTo(Index);
        else if (Index >= FTop + VisibleRows()) ScrollTo(Index - VisibleRows() + 1);
        if (moved && OnSelect) OnSelect();
    }

    void Dispatch(TMessage& Message) override
    {
        switch (Message.Msg) {
        case CM_WANTSPECIALKEY: Message.Result = Message.WParam == WPARAM(VK_RETURN) ? 1 : 0; return;
        case WM_MOUSEWHEEL:
            ScrollTo(FTop - GET_WHEEL_DELTA_WPARAM(Message.WParam) / 40);
            Message.Result = 1;
            return;
        case WM_VSCROLL: Scrolled(LOWORD(Message.WParam)); return;
        case WM_SIZE:
            TChooserControl::Dispatch(Message);
            PlaceBar();
            return;
        default: TChooserControl::Dispatch(Message); return;
        }
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TChooserControl::CreateParams(Params);
        Params.Style |= WS_CLIPCHILDREN; // the bar paints itself
    }
    void CreateWnd() override
    {
        TChooserControl::CreateWnd();
        FBar = CreateWindowEx(0, WC_SCROLLBAR, nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, Handle(),
                              nullptr, nullptr, nullptr);
        PlaceBar();
    }
    void DestroyWnd() override
    {
        FBar = nullptr; // goes with the list's window
        TChooserControl::DestroyWnd();
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        switch (Key) {
        case VK_UP: Select(ItemIndex - 1); break;
        case VK_DOWN: Select(ItemIndex + 1); break;
        case VK_PRIOR: Select(ItemIndex - VisibleRows() + 1); break;
        case VK_NEXT: Select(ItemIndex + VisibleRows() - 1); break;
        case VK_HOME: Select(0); break;
        case VK_END: Select(static_cast<int>(Items.size()) - 1); break;
        case VK_RETURN:
            if (OnActivate && Selected()) OnActivate();
            break;
        case VK_BACK:
            if (OnBack) OnBack();
            break;
        default: TChooserControl::KeyDown(Key, Shift); return;
        }
        Key = 0;
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        TChooserControl::MouseDown(Button, Shift, X, Y);
        if (Button == mbLeft && Y >= 2) {
            const int row = FTop + (Y - 2) / RowHeight();
            if (row < static_cast<int>(Items.size())) {
                Select(row);
                if (Shift.Contains(ssDouble) && OnActivate) OnActivate();
            }
        }
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        const rtl::TRect client = PaintBox();
        const int h = RowHeight();
        const bool focused = Focused();
        const int right = client.Right - 2 - BarWidth();
        for (int i = FTop; i < static_cast<int>(Items.size()); ++i) {
            const int y = 2 + (i - FTop) * h;
            if (y >= client.Bottom - 2) break;
            const rtl::TRect row{2, y, right, std::min(y + h, client.Bottom - 2)};
            const bool selected = i == ItemIndex;
            if (selected) {
                c->Brush()->SetColor(focused ? clHighlight : clBtnFace);
                c->FillRect(row);
            }
            DrawMark(c, Items[size_t(i)], rtl::TRect{row.Left + 4, y + (h - 12) / 2, row.Left + 18, y + (h - 12) / 2 + 12});
            c->Brush()->SetStyle(bsClear);
            c->Font()->SetColor(selected && focused ? clHighlightText : clWindowText);
            rtl::TRect t{row.Left + 24, row.Top, row.Right - 2, row.Bottom};
            String text = Items[size_t(i)].Name;
            c->TextRect(t, text, TTextFormat{tfVerticalCenter, tfSingleLine, tfNoPrefix, tfEndEllipsis});
            c->Brush()->SetStyle(bsSolid);
        }
    }

private:
    // A folder: a yellow folder with its tab; a file: a white page with a folded corner.
    static void DrawMark(TCanvas* c, const TEntry& e, const rtl::TRect& r)
    {
        c->Brush()->SetStyle(bsSolid);
        if (e.Folder) {
            c->Brush()->SetColor(0x1C8FC0); // $BBGGRR: a dark ochre outline
            c->FillRect(rtl::TRect{r.Left, r.Top + 2, r.Left + 6, r.Top + 4});
            c->FillRect(rtl::TRect{r.Left, r.Top + 3, r.Right, r.Bottom});
            c->Brush()->SetColor(0x4CCFF5);
            c->FillRect(rtl::TRect{r.Left + 1, r.Top + 4, r.Right - 1, r.Bottom - 1});
            return;
        }
        const rtl::TRect p{r.Left + 2, r.Top, r.Right - 2, r.Bottom};
        c->Brush()->SetColor(0x808080);
        c->FrameRect(p);
        c->Brush()->SetColor(clWhite);
        c->FillRect(rtl::TRect{p.Left + 1, p.Top + 1, p.Right - 1, p.Bottom - 1});
        c->Brush()->SetColor(0xC0C0C0);
        c->FillRect(rtl::TRect{p.Left + 3, p.Top + 4, p.Right - 3, p.Top + 5});
        c->FillRect(rtl::TRect{p.Left + 3, p.Top + 7, p.Right - 3, p.Top + 8});
    }

    static int BarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }
    // The bar stands inside the box's frame, along its right edge.
    void PlaceBar()
    {
        if (!FBar) return;
        MoveWindow(FBar, Width() - 1 - BarWidth(), 1, BarWidth(), std::max(0, Height() - 2), TRUE);
        ScrollTo(FTop);
    }
    // The first row shown, kept so the last page is full; the bar follows.
    void ScrollTo(int Top)
    {
        const int top = std::clamp(Top, 0, std::max(0, static_cast<int>(Items.size()) - VisibleRows()));
        if (top != FTop) {
            FTop = top;
            Invalidate();
        }
        if (!FBar) return;
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = std::max(0, static_cast<int>(Items.size()) - 1);
        si.nPage = static_cast<UINT>(VisibleRows());
        si.nPos = FTop;
        SetScrollInfo(FBar, SB_CTL, &si, TRUE);
    }
    // What the bar asks for.
    void Scrolled(WPARAM Request)
    {
        SCROLLINFO si;
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(FBar, SB_CTL, &si);
        switch (Request) {
        case SB_LINEUP: ScrollTo(FTop - 1); break;
        case SB_LINEDOWN: ScrollTo(FTop + 1); break;
        case SB_PAGEUP: ScrollTo(FTop - VisibleRows()); break;
        case SB_PAGEDOWN: ScrollTo(FTop + VisibleRows()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(si.nTrackPos); break;
        case SB_TOP: ScrollTo(0); break;
        case SB_BOTTOM: ScrollTo(static_cast<int>(Items.size())); break;
        default: break;
        }
    }

    int FTop = 0;
    HWND FBar = nullptr;
};

// ---------------------------------------------------------------------------
// The name edit: one line, the caret at its end. Text put in by the chooser is
// selected, so typing replaces it.

class TChooserEdit : public TChooserControl {
public:
    explicit TChooserEdit(TComponent* AOwner) : TChooserControl(AOwner, DLGC_WANTCHARS | DLGC_WANTARROWS) {}
    String Value;
    bool AllSelected = false;

    void SetValue(const String& Text)
    {
        Value = Text;
        AllSelected = !Text.empty();
        Invalidate();
    }

protected:
    void KeyPress(char16_t& Key) override
    {
        TChooserControl::KeyPress(Key);
        if (Key == 0) return;
        if (Key == u'\b') {
            if (AllSelected) {
                Value.clear();
            } else if (!Value.empty()) {
                // A character of two units (a surrogate pair) goes whole.
                const size_t n = Value.size();
                const bool pair = n >= 2 && (Value[n - 1] & 0xFC00) == 0xDC00 && (Value[n - 2] & 0xFC00) == 0xD800;
                Value.resize(n - (pair ? 2 : 1));
            }
        } else if (Key >= 0x20) {
            if (AllSelected) Value.clear();
            Value.push_back(Key);
        } else {
            return;
        }
        AllSelected = false;
        Invalidate();
    }
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        // The arrows, Home and End (with Ctrl too) only give up the selection: the caret
        // stays at the end.
        if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN || Key == VK_HOME || Key == VK_END) {
            if (AllSelected) {
                AllSelected = false;
                Invalidate();
            }
            Key = 0;
            return;
        }
        TChooserControl::KeyDown(Key, Shift);
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        const rtl::TRect client = PaintBox();
        const int w = c->TextWidth(Value);
        const int room = client.Width() - 8;
        // The end of a long name stays in view.
        const int x = 4 - std::max(0, w + 2 - room);
        const int th = c->TextHeight(u"Wg");
        const int y = (client.Height() - th) / 2;
        const bool focused = Focused();
        if (AllSelected && focused) {
            c->Brush()->SetColor(clHighlight);
            c->FillRect(rtl::TRect{std::max(x, 2), y, std::min(x + w, client.Right - 2), y + th});
        }
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(AllSelected && focused ? clHighlightText : clWindowText);
        rtl::TRect t{2, 2, client.Right - 2, client.Bottom - 2};
        c->TextRect(t, x, y, Value);
        if (focused) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(clWindowText);
            c->FillRect(rtl::TRect{x + w, y, x + w + 1, y + th});
        }
    }
};

// ---------------------------------------------------------------------------
// The file-type selector: the filter's descriptions, one shown; Up and Down (or a
// click, or the wheel) change it.

class TChooserFilter : public TChooserControl {
public:
    explicit TChooserFilter(TComponent* AOwner) : TChooserControl(AOwner, DLGC_WANTARROWS) {}
    std::vector<std::pair<String, String>> Filters;
    int Index = 0;
    std::function<void()> OnChange;

    void Step(int By)
    {
        if (Filters.empty()) return;
        const int n = static_cast<int>(Filters.size());
        const int next = ((Index + By) % n + n) % n;
        if (next == Index) return;
        Index = next;
        Invalidate();
        if (OnChange) OnChange();
    }
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_MOUSEWHEEL) {
            Step(GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0 ? -1 : 1);
            Message.Result = 1;
            return;
        }
        TChooserControl::Dispatch(Message);
    }

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        if (Key == VK_UP || Key == VK_DOWN) {
            Step(Key == VK_DOWN ? 1 : -1);
            Key = 0;
            return;
        }
        TChooserControl::KeyDown(Key, Shift);
    }
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        TChooserControl::MouseDown(Button, Shift, X, Y);
        if (Button == mbLeft) Step(1);
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        const rtl::TRect client = PaintBox();
        const bool focused = Focused();
        const rtl::TRect arrowBox{client.Right - 18, 2, client.Right - 2, client.Bottom - 2};
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(arrowBox);
        // A small down-pointing triangle.
        c->Brush()->SetColor(clWindowText);
        const int ax = arrowBox.Left + arrowBox.Width() / 2, ay = arrowBox.Top + arrowBox.Height() / 2 - 1;
        for (int i = 0; i < 4; ++i) c->FillRect(rtl::TRect{ax - 3 + i, ay + i - 1, ax + 4 - i, ay + i});
        if (Filters.empty()) return;
        rtl::TRect t{3, 3, arrowBox.Left - 2, client.Bottom - 3};
        if (focused) {
            c->Brush()->SetColor(clHighlight);
            c->FillRect(t);
        }
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(focused ? clHighlightText : clWindowText);
        t.Left += 2;
        String text = Filters[size_t(Index)].first;
        c->TextRect(t, text, TTextFormat{tfVerticalCenter, tfSingleLine, tfNoPrefix, tfEndEllipsis});
    }
};

// ---------------------------------------------------------------------------
// The chooser's form

String DisplayPath(const fs::path& p) { return Utf8ToString(p.string()); }

class TFileChooserForm : public TForm {
public:
    TFileChooserForm(const TFileDialogRequest& Request) : TForm(nullptr), FRequest(Request)
    {
        AfterConstruction();
        const bool save = Request.Kind == TFileDialogKind::Save;
        SetBorderStyle(bsDialog);
        SetBorderIcons(TBorderIcons{biSystemMenu});
        SetCaption(!Request.Title.empty() ? Request.Title : save ? String(u"Save As") : String(u"Open"));
        SetClientSize(480, 318);

        auto label = [this](const char16_t* text, int x, int y) {
            auto* l = new TLabel(this);
            l->SetParent(this);
            l->SetCaption(text);
            l->SetBounds(x, y, l->Width(), l->Height());
            return l;
        };
        label(u"Look in:", 12, 12);
        FFolderLabel = new TLabel(this);
        FFolderLabel->SetShowAccelChar(false);
        FFolderLabel->SetParent(this);
        FFolderLabel->SetAutoSize(false);
        FFolderLabel->SetBounds(100, 12, 368, 16);

        FEdit = new TChooserEdit(this);
        FEdit->SetName(u"FileNameEdit");
        FEdit->SetParent(this);
        FEdit->SetBounds(100, 246, 272, 23);
        FList = new TChooserList(this);
        FList->SetName(u"FileList");
        FList->SetParent(this);
        FList->SetBounds(12, 34, 456, 200);
        FFilter = new TChooserFilter(this);
        FFilter->SetName(u"FileTypes");
        FFilter->SetParent(this);
        FFilter->SetBounds(100, 280, 272, 23);
        label(u"File &name:", 12, 250)->SetShowAccelChar(true);
        label(u"Files of type:", 12, 284);

        auto* ok = new TButton(this);
        ok->SetName(u"OkButton");
        ok->SetParent(this);
        ok->SetCaption(save ? u"&Save" : u"&Open");
        ok->SetBounds(384, 245, 84, 25);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) { Accept(); };
        auto* cancel = new TButton(this);
        cancel->SetName(u"CancelButton");
        cancel->SetParent(this);
        cancel->SetCaption(u"Cancel");
        cancel->SetBounds(384, 279, 84, 25);
        cancel->Cancel = true;
        cancel->ModalResult = mrCancel;

        FFilter->Filters = Request.Filters;
        FFilter->Index = Request.Filters.empty() ? 0
                                                 : std::clamp(Request.FilterIndex, 1, int(Request.Filters.size())) - 1;
        FFilter->OnChange = [this] {
            FMask.clear();
            Fill();
        };
        FList->OnSelect = [this] {
            if (const TEntry* e = FList->Selected(); e && !e->Folder) FEdit->SetValue(e->Name);
        };
        FList->OnActivate = [this] { Open(*FList->Selected()); };
        FList->OnBack = [this] { Walk(FFolder.parent_path()); };

        // Where to start, and the name to start with.
        std::error_code ec;
        const fs::path given = fs::path(StringToUtf8(Request.FileName));
        fs::path start = fs::path(StringToUtf8(Request.InitialDir));
        if (start.empty() || !fs::is_directory(start, ec)) {
            start = given.has_parent_path() && fs::is_directory(given.parent_path(), ec) ? given.parent_path()
                                                                                          : fs::current_path(ec);
        }
        if (!Walk(start)) Walk(fs::path("/"));
        FEdit->SetValue(Utf8ToString(given.filename().string()));
        // The edit is first in the tab order, so it starts with the focus.
    }

    std::optional<String> Answer;

private:
    // The masks the list shows files by: a typed mask, else the selected filter's.
    String Masks() const
    {
        if (!FMask.empty()) return FMask;
        if (FFilter->Filters.empty()) return u"*.*";
        return FFilter->Filters[size_t(FFilter->Index)].second;
    }

    // Reads Folder into the list; false (and a message) when it cannot be read.
    bool Walk(const fs::path& Folder)
    {
        std::error_code ec;
        const fs::path target = fs::weakly_canonical(fs::absolute(Folder, ec), ec);
        std::vector<TEntry> folders, files;
        fs::directory_iterator it(target, fs::directory_options::skip_permission_denied, ec);
        if (ec) {
            if (!FFolder.empty())
                MessageDlg(DisplayPath(target) + u"\n" + Utf8ToString(ec.message()) + u".", mtError, TMsgDlgButtons{mbOK});
            return false;
        }
        const String masks = Masks();
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const String name = Utf8ToString(it->path().filename().string());
            if (name.empty() || name[0] == u'.') continue;
            std::error_code ec2;
            if (it->is_directory(ec2)) folders.push_back({name, true});
            else if (MatchesMasks(name, masks)) files.push_back({name, false});
        }
        auto byName = [](const TEntry& a, const TEntry& b) {
            const String la = LowerCase(a.Name), lb = LowerCase(b.Name);
            return la != lb ? la < lb : a.Name < b.Name;
        };
        std::sort(folders.begin(), folders.end(), byName);
        std::sort(files.begin(), files.end(), byName);
        std::vector<TEntry> items;
        if (target.has_relative_path()) items.push_back({u"..", true});
        items.insert(items.end(), folders.begin(), folders.end());
        items.insert(items.end(), files.begin(), files.end());
        FFolder = target;
        FFolderLabel->SetCaption(DisplayPath(target));
        FList->SetItems(std::move(items));
        return true;
    }
    void Fill() { Walk(FFolder); }

    void Open(TEntry e)
    {
        if (e.Name == u"..") {
            Walk(FFolder.parent_path());
        } else if (e.Folder) {
            Walk(FFolder / StringToUtf8(e.Name));
        } else {
            FEdit->SetValue(e.Name);
            Accept();
        }
    }

    void Accept()
    {
        String name = Trim(FEdit->Value);
        if (name.empty()) {
            if (FList->Focused() && FList->Selected()) Open(*FList->Selected());
            return;
        }
        std::string utf8 = StringToUtf8(name);
        if (utf8 == "~" || utf8.rfind("~/", 0) == 0)
            if (const char* home = std::getenv("HOME")) utf8 = std::string(home) + utf8.substr(1);
        fs::path path = fs::path(utf8).is_absolute() ? fs::path(utf8) : FFolder / utf8;
        std::error_code ec;
        // A mask filters the list (in the folder it names, when it names one).
        const String last = Utf8ToString(path.filename().string());
        if (last.find_first_of(u"*?") != String::npos) {
            if (path.has_parent_path() && fs::is_directory(path.parent_path(), ec)) Walk(path.parent_path());
            FMask = last;
            Fill();
            FEdit->SetValue(String());
            return;
        }
        if (fs::is_directory(path, ec)) {
            if (Walk(path)) FEdit->SetValue(String());
            return;
        }
        const String chosen = WithDefaultExt(Utf8ToString(path.lexically_normal().string()), FRequest.DefaultExt);
        const fs::path final = fs::path(StringToUtf8(chosen));
        const String shown = Utf8ToString(final.filename().string());
        // A refused name stays, selected, so typing replaces it.
        const auto refuse = [this] { FEdit->SetValue(FEdit->Value); };
        if (!fs::is_directory(final.parent_path(), ec)) {
            MessageDlg(DisplayPath(final.parent_path()) + u"\nThe folder does not exist.", mtError, TMsgDlgButtons{mbOK});
            return refuse();
        }
        const bool exists = fs::exists(final, ec);
        if (FRequest.Kind == TFileDialogKind::Save) {
            if (exists && FRequest.Options.Contains(ofOverwritePrompt) &&
                MessageDlg(shown + u" already exists.\nDo you want to replace it?", mtWarning, mbYesNo) != mrYes)
                return refuse();
        } else if (!exists && FRequest.Options.Contains(ofFileMustExist)) {
            MessageDlg(shown + u"\nFile not found.\nCheck the file name and try again.", mtWarning,
                       TMsgDlgButtons{mbOK});
            return refuse();
        }
        Answer = chosen;
        SetModalResult(mrOk);
    }

    TFileDialogRequest FRequest;
    fs::path FFolder;
    String FMask;
    TLabel* FFolderLabel = nullptr;
    TChooserList* FList = nullptr;
    TChooserEdit* FEdit = nullptr;
    TChooserFilter* FFilter = nullptr;
};

} // namespace

std::optional<String> ShowFileChooser(const TFileDialogRequest& Request)
{
    if (!Application) return std::nullopt;
    std::unique_ptr<TFileChooserForm> form(new TFileChooserForm(Request));
    PlaceOverActiveForm(form.get());
    if (form->ShowModal() != mrOk) return std::nullopt;
    return form->Answer;
}

} // namespace vcl
