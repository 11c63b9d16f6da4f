// ZumList's chat window and face picker, built as the program builds them, in a copy of
// the program folder: bubbles, faces, the HTML export, the caption picture, closing.
#include "platform/codecs/Codecs.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/GifImg.h"
#include "platform/vcl/SysUtils.h"
#include "tests/zumlist/ZumListTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kelskin;
using namespace richview;
namespace fs = std::filesystem;

// Hears which components are freed.
struct TFreeWatch : vcl::TComponent {
    TFreeWatch() : vcl::TComponent(nullptr) {}
    std::vector<vcl::TComponent*> Freed;
    void Watch(vcl::TComponent* c) { c->FreeNotification(this); }
    bool WasFreed(vcl::TComponent* c) const { return std::find(Freed.begin(), Freed.end(), c) != Freed.end(); }
    void Notification(vcl::TComponent* c, vcl::TOperation op) override
    {
        if (op == vcl::opRemove) Freed.push_back(c);
    }
};

class ChatWindow : public zumlisttest::TZumListTest {
protected:
    ChatWindow() : TZumListTest("zumlist_chat_") {}
    void SetUp() override
    {
        TZumListTest::SetUp();
        Member.TitleText = u"成员2";
        Member.Icon = std::make_unique<vcl::TBitmap>();
        Member.Icon->LoadFromFile(kelskin::KelSkinBaseFolder() + u"Res/3.bmp");
        vcl::SetDialogPresenter([this](const vcl::TDialogRequest& r) {
            Dialogs.push_back(r);
            return int(vcl::mrOk);
        });
    }
    void TearDown() override
    {
        vcl::SetDialogPresenter(nullptr);
        vcl::SetFileDialogPresenter(nullptr);
        TZumListTest::TearDown();
    }

    // Made but not shown yet; Show(chat) shows it.
    TForm2* Create(TFriendNodeData* member = nullptr)
    {
        auto* chat = vcl::CreateForm<TForm2>(vcl::Application);
        chat->FData = member ? member : &Member;
        return chat;
    }
    TForm2* Open(int left = -1, int top = -1, TFriendNodeData* member = nullptr)
    {
        TForm2* chat = Create(member);
        chat->Show();
        if (left >= 0) chat->SetBounds(left, top, chat->Width(), chat->Height());
        RunFor(300);
        return chat;
    }
    static rtl::TPoint Centre(vcl::TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); }
    // As a user clicks: the pointer comes to rest first, and two clicks on one place
    // are further apart than a double click.
    void Click(vcl::TControl* c, int ms = 150)
    {
        const rtl::TPoint p = Centre(c);
        RunFor(std::max<int64_t>(0, int64_t(FLastClick) + 600 - int64_t(Now())));
        Input().MoveTo(p.X, p.Y).Wait(50).Press().Release();
        RunFor(50);
        FLastClick = Now();
        RunFor(uint64_t(ms));
    }
    // A click on another place right after the last one (within the picker dialog's
    // 200 ms delayed stop).
    void ClickSoon(vcl::TControl* c)
    {
        const rtl::TPoint p = Centre(c);
        Input().MoveTo(p.X, p.Y).Wait(30).Press().Release();
        RunFor(60);
        FLastClick = Now();
    }
    void Send(TForm2* chat, const std::u16string& text)
    {
        chat->rvWrite->InsertText(text);
        Click(chat->btnSend);
    }
    // Opens the picker with a click on the face button and clicks the face.
    void PickFace(TForm2* chat, int face)
    {
        Click(chat->btnInsertFace);
        ASSERT_NE(chat->FacePicker(), nullptr);
        Click(chat->FacePicker()->Faces[size_t(face)]);
    }
    // The pictures of a document, tables' cells included, in order.
    static std::vector<vcl::TGIFImage*> Faces(TRVDocument& d)
    {
        std::vector<vcl::TGIFImage*> found;
        for (int i = 0; i < d.ItemCount(); ++i) {
            TRVItem& it = d.Item(i);
            if (auto* g = dynamic_cast<vcl::TGIFImage*>(it.Graphic.get())) found.push_back(g);
            if (it.Table)
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        for (auto* g : Faces(it.Table->Cells(r, c).Document())) found.push_back(g);
        }
        return found;
    }
    TRVTableItemInfo* Bubble(TForm2* chat, int n) { return chat->rvOutput->Document().Item(n).Table.get(); }
    std::unique_ptr<vcl::TPngImage> BubblePicture(const char* name)
    {
        auto p = std::make_unique<vcl::TPngImage>();
        p->LoadFromFile(kelskin::KelSkinBaseFolder() + u"Res/" + rtl::Utf8ToString(name));
        return p;
    }
    // A pixel of a colour-with-alpha PNG as $RRGGBB.
    static uint32_t Rgb(const vcl::TPngImage& p, int x, int y)
    {
        const uint8_t* bgr = p.Scanline(y) + 3 * x;
        return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
    }

    // The texts of a document's items, in order.
    static std::vector<rtl::String> Texts(TRVDocument& d)
    {
        std::vector<rtl::String> texts;
        for (int i = 0; i < d.ItemCount(); ++i) texts.push_back(d.Item(i).Text);
        return texts;
    }

    TFriendNodeData Member;
    std::vector<vcl::TDialogRequest> Dialogs; // message boxes shown, in order
    uint64_t FLastClick = 0;
};

TEST_F(ChatWindow, OpensAsItsResourceSetsItWithTheMemberInTheCaption)
{
    TForm2* chat = Open();
    EXPECT_TRUE(win::GetWindowLong(chat->Handle(), win::GWL_EXSTYLE) & win::WS_EX_APPWINDOW);
    EXPECT_EQ(chat->ClientWidth(), 518);
    EXPECT_EQ(chat->ClientHeight(), 501);
    EXPECT_EQ(chat->sknfrm1->TitleHeight(), 48);
    EXPECT_EQ(chat->sknfrm1->SkinRes(), MainSkinRes->kelsknrs1);
    EXPECT_EQ(chat->nclbl1->Caption(), u"成员2");
    // The member's picture went through a file of the window's own beside the program's
    // pictures, in the bitmap's own format.
    const rtl::String ico = chat->CaptionPictureFile();
    EXPECT_EQ(fs::path(rtl::StringToUtf8(ico)).parent_path(), SkinFolder.Dir / "Res");
    EXPECT_EQ(fs::path(rtl::StringToUtf8(ico)).extension(), ".ico");
    EXPECT_EQ(chat->kelskncmg1->Picture(), ico);
    const std::vector<uint8_t> bytes = codecs::ReadFileBytes(rtl::StringToUtf8(ico));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(chat->btnSend->Tag, 0);
}

// A picture the conversation cannot show (here an empty one) shows the style's light
// stand-in, framed, at its own size.
TEST_F(ChatWindow, APictureThatCannotBeShownShowsALightStandIn)
{
    TForm2* chat = Open();
    vcl::TGraphic* invalid = chat->rvstyl1->InvalidPicture.get();
    ASSERT_NE(invalid, nullptr);
    ASSERT_FALSE(invalid->Empty());
    chat->rvOutput->AddPictureEx(u"broken", std::make_unique<vcl::TBitmap>(), 0, rvvaBaseline);
    chat->rvOutput->Format();
    RunFor(100);
    const TRVDrawItem& d = chat->rvOutput->Document().DrawItems().at(0);
    EXPECT_EQ(d.Width, invalid->Width());
    EXPECT_EQ(d.Height, invalid->Height());
    const rtl::TPoint at = chat->rvOutput->ClientToScreen(
        rtl::TPoint{chat->rvOutput->LeftMargin + d.Left, chat->rvOutput->TopMargin + d.Top});
    const gr32::TBitmap32 s = Screen();
    EXPECT_PIXEL(s, at.X, at.Y, 0xCCD2D8, 0) << "the frame, TColor $D8D2CC";
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            const uint32_t c = s.Pixel(at.X + x, at.Y + y);
            ASSERT_GE(std::min({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}), 0xC0u) << x << "," << y << ": light";
        }
}

// A read-only program folder: the window shows no caption picture, says so once on
// stderr and works as ever.
TEST_F(ChatWindow, AnUnwritableCaptionPictureLeavesTheWindowUsable)
{
    // A folder where the file would go.
    TForm2* chat = Create();
    const fs::path file = rtl::StringToUtf8(chat->CaptionPictureFile());
    fs::create_directories(file);
    testing::internal::CaptureStderr();
    chat->Show();
    RunFor(300);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(file.filename().string()), std::string::npos) << err;
    EXPECT_EQ(chat->kelskncmg1->Picture(), u"");
    EXPECT_EQ(chat->nclbl1->Caption(), u"成员2");
    Send(chat, u"hello");
    EXPECT_EQ(chat->rvOutput->Document().ItemCount(), 1);
    chat->Free();
    EXPECT_TRUE(fs::is_directory(file)) << "what stood in the file's place is left alone";
}

// Several chats at once: each caption shows its own member's picture through every
// repaint, in any order (a minimise and restore, a caption painted again), also with
// two chats for one member and after one of them closed; a closed chat takes its file
// and the picture store's copy with it; files a killed run left behind go when a chat
// opens.
TEST_F(ChatWindow, EachChatKeepsItsOwnMembersCaptionPicture)
{
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path res = SkinFolder.Dir / "Res";
    const fs::path stale = res / ("t" + std::to_string(dead) + "-3.ico");
    const fs::path kept = res / ("t" + std::to_string(::getppid()) + "-3.ico"); // a run still going
    for (const fs::path& f : {stale, kept}) std::ofstream(f) << "BM";

    // Three members told apart by their pictures' colours.
    const uint32_t colours[3] = {0xD02020, 0x20A020, 0x2040D0};
    TFriendNodeData members[3];
    for (int i = 0; i < 3; ++i) {
        members[i].TitleText = u"成员" + vcl::IntToStr(i + 1);
        members[i].Icon = std::make_unique<vcl::TBitmap>();
        members[i].Icon->SetSize(40, 40);
        members[i].Icon->Canvas()->Brush()->SetColor(vcl::TColor(testkit::Rgb(colours[i])));
        members[i].Icon->Canvas()->FillRect(rtl::TRect(0, 0, 40, 40));
    }
    // Side by side and one below, so every caption picture stays in view.
    TForm2* chats[4] = {};
    const rtl::TPoint places[4] = {{0, 0}, {600, 0}, {0, 560}, {600, 560}};
    for (int i = 0; i < 3; ++i) chats[i] = Open(places[i].X, places[i].Y, &members[i]);
    EXPECT_FALSE(fs::exists(stale)) << "left by a run that was killed";
    EXPECT_TRUE(fs::exists(kept)) << "a running program's";
    auto shows = [&](TForm2* chat) {
        win::RECT r{};
        win::GetWindowRect(chat->Handle(), &r);
        return Screen().Pixel(r.Left + 20, r.Top + 20) & 0xFFFFFF;
    };
    auto repaint = [&](TForm2* chat) {
        win::RedrawWindow(chat->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
        RunFor(100);
    };
    auto expectOwnPictures = [&](const char* after) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shows(chats[i]), colours[i]) << "chat " << i + 1 << " after " << after;
    };
    expectOwnPictures("opening");
    win::SendMessage(chats[0]->Handle(), win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    RunFor(300);
    win::SendMessage(chats[0]->Handle(), win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    RunFor(300);
    for (int i : {2, 0, 1}) repaint(chats[i]);
    expectOwnPictures("a minimise and restore and repaints");

    // A second chat with the first member has a file of its own; closing it leaves
    // the first chat's picture and file alone.
    chats[3] = Open(places[3].X, places[3].Y, &members[0]);
    EXPECT_NE(chats[3]->CaptionPictureFile(), chats[0]->CaptionPictureFile());
    EXPECT_EQ(shows(chats[3]), colours[0]);
    const fs::path second = rtl::StringToUtf8(chats[3]->CaptionPictureFile());
    chats[3]->Free();
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(KelSkinResManager()->IndexOfFileName_RunTime(rtl::Utf8ToString(second.string())), -1);
    for (int i : {1, 0, 2}) repaint(chats[i]);
    expectOwnPictures("the second chat with the first member closed");

    for (int i = 0; i < 3; ++i) chats[i]->Close();
    RunFor(300);
    for (const auto& entry : fs::directory_iterator(res))
        EXPECT_FALSE(entry.path().extension() == ".ico" && entry.path() != kept) << entry.path() << " left behind";
}

// Sends alternate: the user's bubble right-aligned, the friend's left-aligned; each
// table is as wide as its widest line + 48 (at least 98), as high as the message + 16
// (at least 54), and carries the side's bubble, corners unchanged.
TEST_F(ChatWindow, SendsAlternateRightAndLeftBubblesThatFitTheirText)
{
    TForm2* chat = Open();
    TKelRichViewEdit* out = chat->rvOutput;
    const int wrapAt = out->Width() - 80;
    struct Case {
        std::u16string text;
        int paraNo;
        const char* picture;
    } cases[] = {
        {u"hello", 1, "aio_user_pic_nor.png"},
        {u"Long enough to wrap: " + std::u16string(12, u'x') + u" and many more words after it, one after "
         u"another, until the line is full and goes on.",
         0, "aio_friend_pic_nor.png"},
        {u"", 1, "aio_user_pic_nor.png"},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(n);
        // The text typed where the user types it.
        Click(chat->rvWrite);
        Input().Type(c.text);
        RunFor(50);
        chat->rvWrite->SetMaxTextWidth(wrapAt);
        chat->rvWrite->Format();
        int widest = 0, line = 0, lines = 0;
        for (const TRVDrawItem& d : chat->rvWrite->DrawItems()) {
            line = d.FromNewLine ? d.Width : line + d.Width;
            lines += d.FromNewLine;
            widest = std::max(widest, line);
        }
        const int height = chat->rvWrite->DocumentHeight();
        chat->rvWrite->SetMaxTextWidth(0);
        chat->rvWrite->Format();

        Click(chat->btnSend);
        ASSERT_EQ(out->Document().ItemCount(), int(n) + 1);
        TRVTableItemInfo* t = Bubble(chat, int(n));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(out->Document().ParaNoOf(int(n)), c.paraNo);
        EXPECT_EQ(chat->btnSend->Tag, c.paraNo);
        EXPECT_EQ(t->BestWidth, std::max(widest, 50) + 48);
        EXPECT_EQ(t->Width(), t->BestWidth);
        EXPECT_EQ(t->Height(), std::max(height, 38) + 16);
        if (n == 1) {
            EXPECT_GT(lines, 1) << "wraps";
            EXPECT_GT(t->BestWidth, 98);
            EXPECT_LE(widest, wrapAt + 8); // a line's last space counts in its draw item
        }
        // The bubble: the table's size, tiled from the side's picture.
        auto* bg = dynamic_cast<vcl::TPngImage*>(t->BackgroundImage());
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(t->BackgroundStyle, rvbsCentered);
        EXPECT_EQ(bg->Width(), t->Width());
        EXPECT_EQ(bg->Height(), t->Height());
        const auto src = BubblePicture(c.picture);
        for (auto [x, y, sx, sy] : {std::array<int, 4>{2, 2, 2, 2},
                                    {bg->Width() - 3, bg->Height() - 3, src->Width() - 3, src->Height() - 3}}) {
            EXPECT_EQ(Rgb(*bg, x, y), Rgb(*src, sx, sy));
            EXPECT_EQ(bg->AlphaScanline(y)[x], src->AlphaScanline(sy)[sx]);
        }
        // The input is sent and emptied; the message is in the middle cell.
        EXPECT_EQ(chat->rvWrite->Document().ItemCount(), 0);
        EXPECT_EQ(t->Cells(1, 1).Document().ItemCount(), c.text.empty() ? 0 : 1);
        if (!c.text.empty()) {
            EXPECT_EQ(t->Cells(1, 1).Document().Item(0).Text, c.text);
        }
    }
    // Right-aligned bubbles end at the right margin, left-aligned ones start at the left.
    out->Format();
    const auto& di = out->DrawItems();
    ASSERT_EQ(di.size(), 3u);
    const int right = out->ClientWidth() - out->LeftMargin - out->RightMargin;
    EXPECT_EQ(di[0].Left + di[0].Width, right);
    EXPECT_EQ(di[1].Left, 0);
    EXPECT_EQ(di[2].Left + di[2].Width, right);
}

// The bubble shows on the screen: a point in the middle of a bubble's left edge piece
// has the bubble's colour there.
TEST_F(ChatWindow, TheBubbleIsPaintedBehindTheMessage)
{
    TForm2* chat = Open();
    Send(chat, u"hello");
    Send(chat, u"hi");
    RunFor(100);
    const gr32::TBitmap32 screen = Screen();
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const rtl::TRect caret = chat->rvOutput->CaretRect(TRVPosition{n, 0});
        const int y = caret.Top + Bubble(chat, n)->Height() / 2;
        const rtl::TPoint p = chat->rvOutput->ClientToScreen({caret.Left + 12, y});
        auto* bg = static_cast<vcl::TPngImage*>(Bubble(chat, n)->BackgroundImage());
        const int by = Bubble(chat, n)->Height() / 2;
        ASSERT_EQ(bg->AlphaScanline(by)[12], 255);
        EXPECT_PIXEL(screen, p.X, p.Y, Rgb(*bg, 12, by), 0)
            << "the bubble's colour at " << p.X << "," << p.Y;
    }
}

// Every send scrolls the conversation to its end; the bar shows once it overflows.
TEST_F(ChatWindow, TheConversationScrollsToItsEnd)
{
    TForm2* chat = Open();
    for (int i = 0; i < 8; ++i) Send(chat, u"message " + vcl::IntToStr(i));
    EXPECT_GT(chat->rvOutput->VScrollMax(), 0);
    EXPECT_EQ(chat->rvOutput->VScrollPos(), chat->rvOutput->VScrollMax());
    EXPECT_TRUE(chat->sb1->Visible());
}

// A missing bubble picture raises the file error from the send; the input stays.
TEST_F(ChatWindow, AMissingBubblePictureKeepsTheInput)
{
    TForm2* chat = Open();
    fs::remove(SkinFolder.Dir / "Res" / "aio_user_pic_nor.png");
    chat->rvWrite->InsertText(u"keep me");
    EXPECT_THROW(chat->btnSendClick(nullptr), rtl::EFOpenError);
    EXPECT_EQ(chat->rvOutput->Document().ItemCount(), 0);
    ASSERT_EQ(chat->rvWrite->Document().ItemCount(), 1);
    EXPECT_EQ(chat->rvWrite->Document().Item(0).Text, u"keep me");
}

// A message too tall for one bubble picture (6,000 lines: about 90,000 pixels) is
// refused whole with a message box, as often as it is sent: the conversation gains
// nothing, the input keeps every line, and the sides do not take a turn. Shortened,
// it is posted on the side that was next.
TEST_F(ChatWindow, AnOverTallMessageIsRefusedWholeAndKeptInTheInput)
{
    TForm2* chat = Open();
    Send(chat, u"first");
    ASSERT_EQ(chat->rvOutput->Document().ItemCount(), 1);
    ASSERT_EQ(chat->btnSend->Tag, 1);

    std::u16string tall;
    for (int i = 0; i < 6000; ++i) tall += u"line " + vcl::IntToStr(i) + u"\n";
    tall += u"the end";
    chat->rvWrite->InsertText(tall);
    const std::vector<rtl::String> typed = Texts(chat->rvWrite->Document());
    ASSERT_EQ(typed.size(), 6001u);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Click(chat->btnSend);
        ASSERT_EQ(Dialogs.size(), size_t(attempt));
        EXPECT_EQ(Dialogs.back().Kind, vcl::TDialogKind::MessageDlg);
        EXPECT_EQ(Dialogs.back().DlgType, vcl::mtWarning);
        EXPECT_NE(rtl::StringToUtf8(Dialogs.back().Text).find("too long to send"), std::string::npos);
        EXPECT_EQ(chat->rvOutput->Document().ItemCount(), 1);
        EXPECT_EQ(Texts(chat->rvWrite->Document()), typed);
        EXPECT_EQ(chat->btnSend->Tag, 1);
        EXPECT_EQ(chat->rvWrite->MaxTextWidth(), 0);
    }

    chat->rvWrite->Clear();
    chat->rvWrite->Format();
    Send(chat, u"short again");
    EXPECT_EQ(Dialogs.size(), 2u);
    ASSERT_EQ(chat->rvOutput->Document().ItemCount(), 2);
    EXPECT_EQ(chat->btnSend->Tag, 0);
    EXPECT_EQ(Bubble(chat, 1)->ParaNo, 0);
    ASSERT_NE(Bubble(chat, 1)->BackgroundImage(), nullptr);
    EXPECT_EQ(chat->rvWrite->Document().ItemCount(), 0);
}

// A bubble whose picture cannot be made after its table was laid out in the
// conversation (here: the picture limit lowered under the bubble's size) is taken out
// again: the error goes on, and the conversation, the input and the side stay as they
// were, so sending again cannot duplicate anything.
TEST_F(ChatWindow, ABubbleWhosePictureFailsLeavesNoTrace)
{
    TForm2* chat = Open();
    Send(chat, u"first");
    chat->rvWrite->InsertText(u"second");
    codecs::SetMaxDecodePixels(4000); // the bubble file (56 x 44) loads, its 98 x 54 stretch does not
    EXPECT_THROW(chat->btnSendClick(nullptr), rtl::EInvalidGraphic);
    EXPECT_THROW(chat->btnSendClick(nullptr), rtl::EInvalidGraphic);
    codecs::SetMaxDecodePixels(0);
    EXPECT_EQ(chat->rvOutput->Document().ItemCount(), 1);
    EXPECT_EQ(Texts(chat->rvWrite->Document()), std::vector<rtl::String>{u"second"});
    EXPECT_EQ(chat->btnSend->Tag, 1);
    EXPECT_EQ(chat->rvWrite->MaxTextWidth(), 0);
    EXPECT_TRUE(Dialogs.empty());

    chat->btnSendClick(nullptr);
    ASSERT_EQ(chat->rvOutput->Document().ItemCount(), 2);
    EXPECT_NE(Bubble(chat, 1)->BackgroundImage(), nullptr);
    EXPECT_EQ(chat->btnSend->Tag, 0);
}

// The picker opens 183 x 118 right under the face button, with the button down; the
// face clicked closes it and the picture that face shows goes into the input at the
// caret, on the baseline (the Tag is kept as the face's index).
TEST_F(ChatWindow, AFaceClickInsertsThePictureTheFaceShows)
{
    TForm2* chat = Open();
    struct Case {
        int face, tag, picture;
    } cases[] = {
        {0, 12, 0},   // btn7
        {1, 0, 1},    // btn8
        {12, 13, 12}, // btn23
        {13, 15, 13}, // btn22
        {22, 24, 22}, // btn25
        {23, 25, 23}, // btn24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        Click(chat->btnInsertFace);
        TForm3* picker = chat->FacePicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->Visible());
        EXPECT_TRUE(chat->btnInsertFace->Down());
        EXPECT_EQ(picker->ClientWidth(), 183);
        EXPECT_EQ(picker->ClientHeight(), 118);
        const rtl::TPoint under = chat->btnInsertFace->ClientToScreen({0, chat->btnInsertFace->Height() + 1});
        EXPECT_EQ(picker->Left(), under.X);
        EXPECT_EQ(picker->Top(), under.Y);

        Click(picker->Faces[size_t(c.face)]);
        EXPECT_FALSE(picker->Visible());
        EXPECT_FALSE(chat->btnInsertFace->Down());
        EXPECT_EQ(picker->FaceIndex(), c.tag);
        EXPECT_EQ(picker->FacePicture(), c.picture);
        TRVDocument& doc = chat->rvWrite->Document();
        ASSERT_GT(doc.ItemCount(), 0);
        const TRVItem& it = doc.Item(doc.ItemCount() - 1);
        auto* gif = dynamic_cast<vcl::TGIFImage*>(it.Graphic.get());
        ASSERT_NE(gif, nullptr);
        EXPECT_EQ(it.VAlign, rvvaBaseline);
        vcl::TGIFImage shown;
        shown.LoadFromFile(chat->AppResPath() + vcl::IntToStr(c.picture) + u".gif");
        ASSERT_EQ(gif->FrameCount(), shown.FrameCount());
        EXPECT_EQ(gif->Frames(0).Picture.Pixel(12, 12), shown.Frames(0).Picture.Pixel(12, 12));
        EXPECT_EQ(gif->Frames(0).Picture.Pixel(12, 8), shown.Frames(0).Picture.Pixel(12, 8));
    }
    EXPECT_EQ(chat->rvWrite->Document().ItemCount(), int(std::size(cases)));
}

// A press outside closes the picker, inserts nothing and releases the button; so does
// a second click on the face button. The dialog's delayed second stop after the
// activation change closes nothing that opened since.
TEST_F(ChatWindow, AClickOutsideClosesThePickerAndNothingElse)
{
    TForm2* chat = Open();
    Click(chat->btnInsertFace);
    TForm3* first = chat->FacePicker();
    ASSERT_NE(first, nullptr);
    ClickSoon(chat->rvOutput);
    EXPECT_FALSE(first->Visible());
    EXPECT_FALSE(chat->btnInsertFace->Down());
    // A new picker within the 200 ms of the first one's delayed stop.
    ClickSoon(chat->btnInsertFace);
    TForm3* second = chat->FacePicker();
    ASSERT_NE(second, first);
    RunFor(500);
    EXPECT_TRUE(second->Visible());
    EXPECT_TRUE(chat->btnInsertFace->Down());

    Click(chat->btnInsertFace, 500);
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(chat->btnInsertFace->Down());
    EXPECT_EQ(chat->rvWrite->Document().ItemCount(), 0);
    // Pressing it in code while up opens; pressing again closes.
    chat->btnInsertFaceClick(nullptr);
    RunFor(50);
    ASSERT_NE(chat->FacePicker(), second);
    EXPECT_TRUE(chat->FacePicker()->Visible());
    chat->btnInsertFaceClick(nullptr);
    RunFor(300);
    EXPECT_FALSE(chat->FacePicker()->Visible());
    EXPECT_FALSE(chat->btnInsertFace->Down());
    EXPECT_EQ(chat->rvWrite->Document().ItemCount(), 0);
}

// Two windows, each with its own picker: one window's closing picker never closes
// the other's, and freeing a window leaves the other's picker reference sound.
TEST_F(ChatWindow, EachWindowHearsOnlyItsOwnPicker)
{
    TForm2* a = Open(20, 20);
    TForm2* b = Open(650, 150);
    Click(a->btnInsertFace);
    TForm3* pa = a->FacePicker();
    ASSERT_NE(pa, nullptr);
    ClickSoon(b->rvOutput); // outside a's picker: closes it
    EXPECT_FALSE(pa->Visible());
    ClickSoon(b->btnInsertFace);
    TForm3* pb = b->FacePicker();
    ASSERT_NE(pb, nullptr);
    RunFor(500);
    EXPECT_TRUE(pb->Visible());
    EXPECT_TRUE(b->btnInsertFace->Down());
    EXPECT_FALSE(a->btnInsertFace->Down());
    EXPECT_EQ(a->FacePicker(), pa);

    TFreeWatch watch;
    watch.Watch(b);
    watch.Watch(pb);
    b->Close();
    RunFor(500);
    EXPECT_TRUE(watch.WasFreed(b));
    EXPECT_TRUE(watch.WasFreed(pb));
    EXPECT_NE(Form3, pb);
    PickFace(a, 4);
    EXPECT_EQ(Faces(a->rvWrite->Document()).size(), 1u);
}

// The picker stays on the screen: moved left to end at the right edge, and opened
// above its button when it would pass the bottom. With a second monitor (right of the
// primary and lower), a chat there keeps its picker on that monitor: in its middle
// under the button, at its right and bottom edges as on the primary one.
TEST_F(ChatWindow, ThePickerStaysOnTheScreen)
{
    const rtl::TRect second = rtl::Rect(1280, 100, 2304, 868);
    Desktop().SetMonitors({display::THeadlessDesktop::DefaultMonitor(), {second, second}});
    const int sw = vcl::Screen->Width(), sh = vcl::Screen->Height();
    struct Case {
        int left, top;
        int right; // the right edge of the chat's monitor
        bool moved, above;
    } cases[] = {{sw - 60, 100, sw, true, false},
                 {100, sh - 400, sw, false, true},
                 {1500, 200, second.Right, false, false},
                 {second.Right - 60, 200, second.Right, true, false},
                 {1500, second.Bottom - 400, second.Right, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top));
        TForm2* chat = Open(c.left, c.top);
        Click(chat->btnInsertFace);
        TForm3* p = chat->FacePicker();
        ASSERT_NE(p, nullptr);
        const rtl::TPoint button = chat->btnInsertFace->ClientToScreen({0, 0});
        EXPECT_EQ(p->Left(), c.moved ? c.right - p->Width() : button.X);
        EXPECT_EQ(p->Top(), c.above ? button.Y - 1 - p->Height() : button.Y + chat->btnInsertFace->Height() + 1);
        chat->Close();
        RunFor(100);
    }
}

// A face in the input plays over virtual time, on the screen too.
TEST_F(ChatWindow, FacesPlayOverVirtualTime)
{
    TForm2* chat = Open();
    PickFace(chat, 3);
    auto faces = Faces(chat->rvWrite->Document());
    ASSERT_EQ(faces.size(), 1u);
    vcl::TGIFImage* face = faces[0];
    ASSERT_GT(face->FrameCount(), 1);
    RunFor(20);
    const int start = face->CurrentFrame();
    const gr32::TBitmap32 before = CaptureWindow(chat->rvWrite->Handle());
    EXPECT_TRUE(RunUntil([&] { return face->CurrentFrame() != start; }, 1000));
    RunFor(20);
    const gr32::TBitmap32 after = CaptureWindow(chat->rvWrite->Handle());
    int changed = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) changed += before.Pixel(x, y) != after.Pixel(x, y);
    EXPECT_GT(changed, 0);
    // Sent, it plays on in the conversation.
    Click(chat->btnSend);
    auto sent = Faces(chat->rvOutput->Document());
    ASSERT_EQ(sent.size(), 1u);
    const int was = sent[0]->CurrentFrame();
    EXPECT_TRUE(RunUntil([&] { return sent[0]->CurrentFrame() != was; }, 1000));
}

// Save as HTML: the page is titled "Zum", holds the messages' text, and every face
// is a GIF file of its own beside it (the bubbles are PNG backgrounds). A cancelled
// dialog writes nothing.
TEST_F(ChatWindow, SavesTheConversationAsHtmlWithItsFaces)
{
    TForm2* chat = Open();
    chat->rvWrite->InsertText(u"hello ");
    PickFace(chat, 0);
    Click(chat->btnSend);
    chat->rvWrite->InsertText(u"world ");
    PickFace(chat, 5);
    PickFace(chat, 9);
    Click(chat->btnSend);

    const fs::path dir = SkinFolder.Dir / "export";
    fs::create_directories(dir);
    const fs::path page = dir / "chat";
    std::vector<vcl::TFileDialogRequest> asked;
    std::optional<rtl::String> answer;
    vcl::SetFileDialogPresenter([&](const vcl::TFileDialogRequest& r) {
        asked.push_back(r);
        return answer;
    });
    Click(chat->btn15);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(asked[0].Kind, vcl::TFileDialogKind::Save);

    answer = rtl::Utf8ToString(page.string());
    Click(chat->btn15);
    const fs::path html = dir / "chat.html"; // the default extension
    ASSERT_TRUE(fs::exists(html));
    std::ifstream in(html);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find("<title>Zum</title>"), std::string::npos);
    EXPECT_NE(s.find("hello"), std::string::npos);
    EXPECT_NE(s.find("world"), std::string::npos);
    // One GIF per face, one PNG per bubble, each named in the page.
    int gifs = 0, pngs = 0, others = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path() == html) continue;
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.rfind("chat.html_img", 0), 0u) << name;
        EXPECT_NE(s.find(name), std::string::npos) << name;
        (e.path().extension() == ".gif" ? gifs : e.path().extension() == ".png" ? pngs : others)++;
    }
    EXPECT_EQ(gifs, 3);
    EXPECT_EQ(pngs, 2);
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(Dialogs.empty());
}

// A save that fails (here a folder holds the page's name) is told to the user in an
// error box naming the file; a later save that works tells nothing.
TEST_F(ChatWindow, AFailedHtmlSaveIsReported)
{
    TForm2* chat = Open();
    Send(chat, u"hello");
    const fs::path dir = SkinFolder.Dir / "export";
    fs::create_directories(dir / "chat.html");
    std::optional<rtl::String> answer = rtl::Utf8ToString((dir / "chat.html").string());
    vcl::SetFileDialogPresenter([&](const vcl::TFileDialogRequest&) { return answer; });
    Click(chat->btn15);
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Kind, vcl::TDialogKind::MessageDlg);
    EXPECT_EQ(Dialogs[0].DlgType, vcl::mtError);
    EXPECT_NE(rtl::StringToUtf8(Dialogs[0].Text).find((dir / "chat.html").string()), std::string::npos)
        << rtl::StringToUtf8(Dialogs[0].Text);

    answer = rtl::Utf8ToString((dir / "saved.html").string());
    Click(chat->btn15);
    EXPECT_EQ(Dialogs.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(dir / "saved.html"));
}

// Closing frees the window, also with its picker open or its picker's delayed stop
// still pending; nothing reaches it afterwards.
TEST_F(ChatWindow, ClosingFreesTheWindowAlsoWithThePickerOpen)
{
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        TForm2* chat = Open();
        TFreeWatch watch;
        watch.Watch(chat);
        Click(chat->btnInsertFace);
        TForm3* picker = chat->FacePicker();
        ASSERT_NE(picker, nullptr);
        watch.Watch(picker);
        if (variant == 1) Click(chat->rvOutput, 20); // the delayed stop is pending
        if (variant == 2) {
            Click(chat->btn6); // the press reaches the picker: it closes, the window stays
            EXPECT_FALSE(watch.WasFreed(chat));
            Click(chat->btn6);
        } else {
            chat->Close();
        }
        RunFor(600);
        EXPECT_TRUE(watch.WasFreed(chat));
        EXPECT_TRUE(watch.WasFreed(picker));
    }
}

// Any order of clicks, keys and closing: a fixed pseudo-random run over the window and
// its picker ends with the window freed and nothing broken.
TEST_F(ChatWindow, SurvivesAnyOrderOfClicksAndKeys)
{
    TForm2* chat = Open(100, 60);
    TFreeWatch watch;
    watch.Watch(chat);
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Send's arrow opens its empty drop-down menu, which ends with the next click.
    const rtl::TPoint arrow = chat->btnSend->ClientToScreen({chat->btnSend->Width() - 8, 11});
    Input().Click(arrow.X, arrow.Y).Wait(300).Click(arrow.X - 200, arrow.Y - 200);
    RunFor(600);
    EXPECT_EQ(chat->rvOutput->Document().ItemCount(), 0);
    const rtl::TRect r = chat->BoundsRect();
    for (int i = 0; i < 400 && !watch.WasFreed(chat); ++i) {
        const uint32_t kind = next(10);
        if (kind < 6) {
            // Mostly over the window, now and then just outside it.
            const int x = r.Left - 20 + int(next(uint32_t(r.Width() + 40)));
            const int y = r.Top - 20 + int(next(uint32_t(r.Height() + 40)));
            // Keep clear of the caption's close button until the end.
            if (y < r.Top + 48 && x > r.Right - 40) continue;
            Input().Click(x, y, next(4) == 0 ? display::TMouseButton::Right : display::TMouseButton::Left);
        } else if (kind < 8) {
            Input().Type(next(2) ? u"ab" : u"好");
        } else {
            static const uint16_t keys[] = {win::VK_RETURN, win::VK_BACK, win::VK_DELETE, win::VK_TAB,
                                            win::VK_ESCAPE, win::VK_LEFT, win::VK_SPACE};
            Input().Key(keys[next(std::size(keys))]);
        }
        RunFor(10 + next(250));
    }
    if (!watch.WasFreed(chat)) chat->Close();
    RunFor(600);
    EXPECT_TRUE(watch.WasFreed(chat));
}

} // namespace
