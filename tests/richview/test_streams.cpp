// Documents saved and loaded (RVF), exported as HTML, and animated pictures playing
// on the window system's timers.
#include "platform/codecs/Codecs.h"
#include "platform/richview/RichView.h"
#include "platform/vcl/GifImg.h"
#include "tests/richview/RVTestKit.h"
#include "tests/vcl/VclTestKit.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>

using namespace richview;
using rtl::String;

namespace {

class RVStreams : public vcltest::TVclTest {
protected:
    void SetUp() override
    {
        TVclTest::SetUp();
        RegisterHTMLGraphicFormat(vcl::GraphicClassOf<vcl::TGIFImage>(), u".gif"); // as the chat window's unit does
        Style = rvtest::TestStyle();
        TFontInfo jump = Style->TextStyles[0];
        jump.StyleName = u"Jump 1";
        jump.Style = {vcl::fsUnderline};
        jump.Color = vcl::clGreen;
        jump.Jump = true;
        Style->TextStyles.push_back(jump);
        Dir = std::filesystem::temp_directory_path() /
              ("kel_richview_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(Dir);
        TVclTest::TearDown();
    }
    // A GIF of `frames` frames of w x h, frame k filled with grey level 40 * k, each
    // shown for `delay` ms.
    static std::unique_ptr<vcl::TGIFImage> Gif(int frames, int w, int h, int delay)
    {
        codecs::TGifAnimation a;
        a.Width = w;
        a.Height = h;
        for (int k = 0; k < frames; ++k) {
            codecs::TGifFrame f;
            f.Picture.SetSize(w, h);
            const uint8_t g = static_cast<uint8_t>(40 * k);
            f.Picture.Clear(gr32::Color32(g, g, g));
            f.DelayMs = delay;
            a.Frames.push_back(std::move(f));
        }
        const std::vector<uint8_t> bytes = codecs::EncodeGif(a);
        auto gif = std::make_unique<vcl::TGIFImage>();
        gif->LoadFromMemory(bytes);
        return gif;
    }
    // "text", a green link, a GIF face, a break and a right-aligned paragraph, and a
    // 1 x 2 table with text in a cell and a centred background picture.
    void Fill(TRVDocument& d)
    {
        d.AddNL(u"a < b & c", 0, 0);
        d.Add(u"link", 1);
        d.AddPictureEx(u"face", Gif(2, 4, 3, 50), -1, rvvaBaseline);
        d.AddBreak();
        d.Add(u"after break", 0);
        d.AddNL(u"\u4E2D\u6587", 0, 1);
        auto t = std::make_unique<TRVTableItemInfo>(1, 2);
        t->BestWidth = 120;
        t->BorderWidth = 0;
        t->Options = {rvtoIgnoreContentWidth};
        t->Cells(0, 1).Document().AddNL(u"in cell", 0, 0);
        auto bg = std::make_unique<vcl::TBitmap>();
        bg->SetSize(8, 6);
        t->SetBackgroundImage(std::move(bg));
        t->BackgroundStyle = rvbsCentered;
        auto item = std::make_unique<TRVItem>();
        item->Kind = rvikTable;
        item->ParaNo = 1;
        item->Table = std::move(t);
        d.AddItem(std::move(item));
    }
    static std::string Describe(TRVDocument& d)
    {
        std::string r;
        for (int i = 0; i < d.ItemCount(); ++i) {
            const TRVItem& it = d.Item(i);
            r += (it.SameAsPrev ? "+" : "|") + std::string(it.BR ? "br " : "") + std::to_string(it.Kind) + "/" +
                 std::to_string(it.StyleNo) + "/" + std::to_string(it.ParaNo) + " " + rtl::StringToUtf8(it.Text);
            if (it.Graphic)
                r += " [" + rtl::StringToUtf8(it.Graphic->GraphicClass()->Name) + " " +
                     std::to_string(it.Graphic->Width()) + "x" + std::to_string(it.Graphic->Height()) + "]";
            if (it.Table) {
                r += " {" + std::to_string(it.Table->BestWidth) + " ";
                for (int c = 0; c < it.Table->ColCount(); ++c) r += Describe(it.Table->Cells(0, c).Document()) + ";";
                r += it.Table->BackgroundImage() ? " bg" : "";
                r += "}";
            }
            r += "\n";
        }
        return r;
    }
    std::unique_ptr<TRVStyle> Style;
    std::filesystem::path Dir;
};

} // namespace

TEST_F(RVStreams, ADocumentSurvivesARoundTripThroughRVF)
{
    TRVDocument d;
    Fill(d);
    vcl::TMemoryStream s;
    SaveRVFToStream(d, &s);
    s.SetPosition(0);
    TRVDocument back;
    back.AddNL(u"old content", 0, 0);
    LoadRVFFromStream(back, &s);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(Describe(back), Describe(d));
    EXPECT_EQ(static_cast<vcl::TGIFImage*>(back.Item(2).Graphic.get())->FrameCount(), 2);
    back.Format(Style.get(), 300);
    d.Format(Style.get(), 300);
    EXPECT_EQ(back.DocumentHeight(), d.DocumentHeight());

    // Every cut of the stream fails cleanly and leaves the target as it was.
    const std::vector<uint8_t> all(s.Memory(), s.Memory() + s.Size());
    for (size_t cut : {size_t(0), size_t(3), size_t(9), all.size() / 2, all.size() - 1}) {
        vcl::TMemoryStream part;
        part.WriteBuffer(all.data(), static_cast<int64_t>(cut));
        part.SetPosition(0);
        EXPECT_THROW(LoadRVFFromStream(back, &part), rtl::EReadError) << cut;
        EXPECT_EQ(part.Position(), 0);
        EXPECT_EQ(Describe(back), Describe(d)) << cut;
    }
    // A picture class nobody registered.
    std::vector<uint8_t> bad = all;
    const std::u16string gif = u"TGIFImage";
    auto at = std::search(bad.begin(), bad.end(), reinterpret_cast<const uint8_t*>(gif.data()),
                          reinterpret_cast<const uint8_t*>(gif.data() + gif.size()));
    ASSERT_NE(at, bad.end());
    at[0] = 'X';
    vcl::TMemoryStream unknown;
    unknown.WriteBuffer(bad.data(), static_cast<int64_t>(bad.size()));
    unknown.SetPosition(0);
    try {
        LoadRVFFromStream(back, &unknown);
        ADD_FAILURE() << "an unknown class loads";
    } catch (const rtl::EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("XGIFImage"), std::string::npos) << e.what();
    }
}

TEST_F(RVStreams, HtmlExportIsWellFormedWithOnePictureFilePerPicture)
{
    TRVDocument d;
    Fill(d);
    d.AddPictureEx(u"bmp", std::make_unique<vcl::TBitmap>(), 0, rvvaMiddle); // empty: nothing written
    static_cast<vcl::TBitmap*>(d.Item(d.ItemCount() - 1).Graphic.get())->SetSize(5, 5);
    RegisterHTMLGraphicFormat(vcl::GraphicClassOf<vcl::TGIFImage>(), u".gif");
    const std::filesystem::path page = Dir / "chat.html";
    ASSERT_TRUE(SaveHTML(d, Style.get(), rtl::Utf8ToString(page.string()), u"Zum & co", u"img",
                         {rvsoOverrideImages, rvsoForceNonTextCSS}));
    pugi::xml_document x;
    const pugi::xml_parse_result r = x.load_file(page.c_str());
    ASSERT_TRUE(r) << r.description();
    EXPECT_STREQ(x.select_node("/html/head/title").node().text().get(), "Zum & co");
    const auto ps = x.select_nodes("/html/body/p");
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_STREQ(ps[0].node().attribute("class").value(), "rvps0");
    EXPECT_STREQ(ps[0].node().child("span").text().get(), "a < b & c");
    EXPECT_STREQ(ps[0].node().select_node("span[2]").node().attribute("class").value(), "rvts1");
    EXPECT_STREQ(ps[0].node().child("img").attribute("src").value(), "chat.html_img1.gif");
    EXPECT_TRUE(ps[0].node().child("br"));
    EXPECT_STREQ(ps[1].node().attribute("class").value(), "rvps1");
    EXPECT_STREQ(ps[1].node().child("span").text().get(), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_STREQ(ps[2].node().child("img").attribute("src").value(), "chat.html_img3.png") << "other pictures become PNG";
    const auto table = x.select_node("/html/body/table").node();
    ASSERT_TRUE(table);
    EXPECT_NE(std::string(table.attribute("style").value()).find("background-image: url('chat.html_img2.png')"),
              std::string::npos);
    EXPECT_STREQ(table.select_node("tr/td[2]/p/span").node().text().get(), "in cell");
    const std::string css = x.select_node("/html/head/style").node().text().get();
    EXPECT_NE(css.find(".rvts1 { font-family: 'KelTestFont'; font-size: 9pt; color: #008000; text-decoration: underline;"),
              std::string::npos) << css;
    EXPECT_NE(css.find(".rvps1 { text-align: right;"), std::string::npos);
    // The pictures are there and load back.
    vcl::TGIFImage gif;
    gif.LoadFromFile(rtl::Utf8ToString((Dir / "chat.html_img1.gif").string()));
    EXPECT_EQ(gif.FrameCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(Dir / "chat.html_img2.png"));
    EXPECT_TRUE(std::filesystem::exists(Dir / "chat.html_img3.png"));
    // Without rvsoOverrideImages taken names are skipped, a link's too (and nothing
    // is written through it).
    std::ofstream(Dir / "again.html_img1.gif") << "taken";
    std::filesystem::create_symlink(Dir / "nowhere.png", Dir / "again.html_img3.png");
    ASSERT_TRUE(SaveHTML(d, Style.get(), rtl::Utf8ToString((Dir / "again.html").string()), u"t", u"img", {}));
    EXPECT_TRUE(std::filesystem::exists(Dir / "again.html_img2.gif")) << "img1.gif was taken";
    EXPECT_TRUE(std::filesystem::exists(Dir / "again.html_img4.png")) << "img3.png was taken";
    EXPECT_TRUE(std::filesystem::exists(Dir / "again.html_img5.png"));
    EXPECT_FALSE(std::filesystem::exists(Dir / "nowhere.png"));
    EXPECT_EQ(std::filesystem::file_size(Dir / "again.html_img1.gif"), 5u);
    // A page in a folder that does not exist reports failure.
    EXPECT_FALSE(SaveHTML(d, Style.get(), rtl::Utf8ToString((Dir / "no" / "x.html").string()), u"t", u"img", {}));
}

// A picture name the file system refuses (longer than NAME_MAX) fails the export
// at once; it used to try the next number for ever.
TEST_F(RVStreams, HtmlExportFailsPromptlyWhenThePictureNameIsTooLong)
{
    const std::string page = std::string(245, 'p') + ".html"; // fits; "…_img1.gif" does not
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        TRVDocument d;
        Fill(d);
        EXPECT_FALSE(SaveHTML(d, Style.get(), rtl::Utf8ToString((Dir / page).string()), u"t", u"img",
                              overwrite ? TRVSaveOptions{rvsoOverrideImages} : TRVSaveOptions{}));
    }
}

// The prefix names pictures, never folders: only its last part is used, so pictures
// land in the page's folder whatever it says; links to them are percent-encoded.
TEST_F(RVStreams, HtmlExportWritesPicturesOnlyInThePagesFolder)
{
    const std::filesystem::path folder = Dir / "pages", outside = Dir / "outside";
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_directories(outside);
    const struct {
        String Prefix;
        const char* Picture; // the first picture's file name
    } cases[] = {
        {u"img", "p.html_img1.gif"},
        {u"../up", "p.html_up1.gif"},
        {u"..", "p.html_1.gif"},
        {u"sub/in", "p.html_in1.gif"},
        {u"..\\win", "p.html_win1.gif"},
        {rtl::Utf8ToString((outside / "abs").string()), "p.html_abs1.gif"},
        {rtl::Utf8ToString(outside.string()) + u"/", "p.html_1.gif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rtl::StringToUtf8(c.Prefix));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        TRVDocument d;
        Fill(d);
        ASSERT_TRUE(SaveHTML(d, Style.get(), rtl::Utf8ToString((folder / "p.html").string()), u"t", c.Prefix,
                             {rvsoOverrideImages}));
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / c.Picture));
        int files = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Dir)) files += e.is_regular_file();
        EXPECT_EQ(files, 3) << "the page and its two pictures, nothing else";
        pugi::xml_document x;
        ASSERT_TRUE(x.load_file((folder / "p.html").c_str()));
        EXPECT_STREQ(x.select_node("//img").node().attribute("src").value(), c.Picture);
    }
    // A page whose name needs escaping in a link.
    TRVDocument d;
    Fill(d);
    ASSERT_TRUE(SaveHTML(d, Style.get(), rtl::Utf8ToString((folder / "a #1?.html").string()), u"t", u"img", {}));
    pugi::xml_document x;
    ASSERT_TRUE(x.load_file((folder / "a #1?.html").c_str()));
    EXPECT_STREQ(x.select_node("//img").node().attribute("src").value(), "a%20%231%3F.html_img1.gif");
    EXPECT_TRUE(std::filesystem::exists(folder / "a #1?.html_img1.gif"));
}

// Two conversations saved in one folder keep their own faces, also when each is saved
// again over itself (rvsoOverrideImages, as the chat window saves).
TEST_F(RVStreams, TwoPagesInOneFolderEachShowTheirOwnPictures)
{
    auto page = [&](const char* name, int side) {
        TRVDocument d;
        d.AddNL(u"face", 0, 0);
        d.AddPictureEx(u"face", Gif(2, side, side, 50), -1, rvvaBaseline);
        return SaveHTML(d, Style.get(), rtl::Utf8ToString((Dir / name).string()), u"Zum", u"img",
                        {rvsoOverrideImages, rvsoForceNonTextCSS});
    };
    auto shown = [&](const char* name) {
        pugi::xml_document x;
        if (!x.load_file((Dir / name).c_str())) return -1;
        vcl::TGIFImage gif;
        gif.LoadFromFile(rtl::Utf8ToString((Dir / x.select_node("//img").node().attribute("src").value()).string()));
        return gif.Width();
    };
    ASSERT_TRUE(page("first.html", 4));
    ASSERT_TRUE(page("second.html", 6));
    EXPECT_EQ(shown("first.html"), 4);
    EXPECT_EQ(shown("second.html"), 6);
    ASSERT_TRUE(page("first.html", 5));
    EXPECT_EQ(shown("first.html"), 5);
    EXPECT_EQ(shown("second.html"), 6);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 4) << "each page and its one face, overwritten in place";
}

// Overwriting a picture replaces whatever holds its name and never writes through
// it: a link to a file keeps that file as it was, a dangling link creates nothing
// where it points, a second hard link keeps the old bytes.
TEST_F(RVStreams, HtmlExportReplacesLinksInsteadOfWritingThroughThem)
{
    namespace fs = std::filesystem;
    const fs::path picture = Dir / "p.html_img1.gif", victim = Dir / "victim.txt", far = Dir / "far" / "x.gif";
    fs::create_directories(Dir / "far");
    enum { Symlink, Dangling, HardLink };
    for (int kind : {Symlink, Dangling, HardLink}) {
        SCOPED_TRACE(kind);
        fs::remove(picture);
        std::ofstream(victim, std::ios::trunc) << "keep me";
        if (kind == Symlink) fs::create_symlink(victim, picture);
        if (kind == Dangling) fs::create_symlink(far, picture);
        if (kind == HardLink) fs::create_hard_link(victim, picture);
        TRVDocument d;
        d.AddNL(u"x", 0, 0);
        d.AddPictureEx(u"face", Gif(1, 3, 3, 0), -1, rvvaBaseline);
        ASSERT_TRUE(SaveHTML(d, Style.get(), rtl::Utf8ToString((Dir / "p.html").string()), u"t", u"img",
                             {rvsoOverrideImages}));
        EXPECT_EQ(fs::symlink_status(picture).type(), fs::file_type::regular);
        vcl::TGIFImage gif;
        gif.LoadFromFile(rtl::Utf8ToString(picture.string()));
        EXPECT_EQ(gif.Width(), 3);
        std::ifstream in(victim);
        std::string kept;
        std::getline(in, kept);
        EXPECT_EQ(kept, "keep me");
        EXPECT_FALSE(fs::exists(far));
    }
}

// A page or a picture that cannot be written is reported (the page may be partial):
// a folder in the page's place, a folder in a picture's place, a read-only folder.
TEST_F(RVStreams, HtmlExportReportsWhatItCouldNotWrite)
{
    namespace fs = std::filesystem;
    TRVDocument d;
    Fill(d);
    auto save = [&](const fs::path& page) {
        return SaveHTML(d, Style.get(), rtl::Utf8ToString(page.string()), u"t", u"img", {rvsoOverrideImages});
    };
    fs::create_directories(Dir / "a.html");
    EXPECT_FALSE(save(Dir / "a.html"));
    fs::create_directories(Dir / "b.html_img2.png");
    EXPECT_FALSE(save(Dir / "b.html"));
    EXPECT_TRUE(fs::is_directory(Dir / "b.html_img2.png"));
    EXPECT_TRUE(fs::exists(Dir / "b.html_img1.gif")) << "the rest is written";
    EXPECT_FALSE(save(Dir / "missing" / "c.html"));
    if (::geteuid() != 0) { // the superuser writes into read-only folders
        fs::create_directories(Dir / "ro");
        fs::permissions(Dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(save(Dir / "ro" / "d.html"));
        fs::permissions(Dir / "ro", fs::perms::owner_all);
    }
    // No temporary file is left behind.
    for (const auto& e : fs::recursive_directory_iterator(Dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(RVStreams, AnimatedFacesStepWithTheirDelaysOnTheClock)
{
    vcl::TForm* form = vcltest::ShownForm(100, 100, 300, 200);
    auto* v = new TRichView(form);
    v->SetStyle(Style.get());
    v->SetParent(form);
    v->AddNL(u"x", 0, 0);
    v->AddPictureEx(u"face", Gif(3, 4, 4, 100), -1, rvvaBaseline);
    auto* gif = static_cast<vcl::TGIFImage*>(v->Document().Item(1).Graphic.get());
    v->Format();
    EXPECT_EQ(gif->CurrentFrame(), 0);
    RunFor(90);
    EXPECT_EQ(gif->CurrentFrame(), 0);
    RunFor(20);
    EXPECT_EQ(gif->CurrentFrame(), 1);
    RunFor(100);
    EXPECT_EQ(gif->CurrentFrame(), 2);
    RunFor(100);
    EXPECT_EQ(gif->CurrentFrame(), 0) << "loops";
    v->Clear();
    v->Format();
    RunFor(500); // no picture left to step: nothing dangles
    SUCCEED();
    v->SetStyle(nullptr);
}

// The conversation's way of sending a message: the input laid out at the
// conversation's width less 80, measured by its draw items, copied through RVF into
// the centre cell of a 3 x 3 table whose background is a bubble of the table's size;
// the cells' best heights make the table as high as the bubble, the message centred.
TEST_F(RVStreams, AMessageMovesIntoABubbleTableThroughRVF)
{
    vcl::TForm* form = vcltest::ShownForm(100, 100, 400, 400);
    auto make = [&](int top) {
        auto* e = new TRichViewEdit(form);
        e->SetStyle(Style.get());
        e->SetBorderStyle(vcl::bsNone);
        e->SetBounds(0, top, 300, 180);
        e->SetParent(form);
        return e;
    };
    TRichViewEdit* output = make(0);
    TRichViewEdit* input = make(200);
    struct Case {
        const char16_t* text;
        int bestWidth, bubbleHeight;
    } cases[] = {
        {u"", 98, 54},                      // an empty input still sends a bubble of the least size
        {u"hello", 98, 54},                 // 30 wide, 12 high: still the least size
        {u"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", 288, 54}, // one word of 240 at 220: whole
        // Seven words to a line of 220; the last piece's space counts in its draw item.
        {u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii", 258, 54},
        {u"1\r2\r3\r4", 98, 48 + 16}, // four lines
    };
    for (const Case& c : cases) {
        input->Clear();
        input->InsertText(c.text);
        input->SetMaxTextWidth(output->Width() - 80);
        input->Format();
        int widest = 0, line = 0;
        for (const TRVDrawItem& d : input->DrawItems()) {
            line = d.FromNewLine ? d.Width : line + d.Width;
            widest = std::max(widest, line);
        }
        const int w = std::max(widest, 50), h = std::max(input->DocumentHeight(), 38);
        auto table = std::make_unique<TRVTableItemInfo>(3, 3);
        table->BorderWidth = 0;
        table->BorderStyle = rvtbColor;
        table->Options = {rvtoIgnoreContentWidth, rvtoIgnoreContentHeight};
        table->BestWidth = w + 48;
        table->CellVSpacing = table->CellHSpacing = table->BorderVSpacing = table->BorderHSpacing = 0;
        table->ParaNo = 1;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) {
                table->Cells(r, col).BestWidth = 16;
                table->Cells(r, col).Clear();
            }
        // The rows take the bubble's height, the message's row as high as the message.
        const int content = std::max(input->DocumentHeight(), 1), bubbleH = h + 16; // a row has 1 pixel at least
        table->Cells(0, 1).BestHeight = (bubbleH - content) / 2;
        table->Cells(1, 1).BestHeight = content;
        table->Cells(2, 1).BestHeight = bubbleH - content - (bubbleH - content) / 2;
        vcl::TMemoryStream s;
        input->SaveRVFToStream(&s);
        s.SetPosition(0);
        table->Cells(1, 1).BestWidth = w + 6;
        LoadRVFFromStream(table->Cells(1, 1).Document(), &s);
        TRVTableItemInfo* t = table.get();
        output->AddItem(u"", std::move(table));
        output->Format();
        auto bubble = std::make_unique<vcl::TBitmap>();
        bubble->SetSize(t->Width(), bubbleH);
        t->SetBackgroundImage(std::move(bubble));
        t->BackgroundStyle = rvbsCentered;
        input->SetMaxTextWidth(0);
        input->Format();

        EXPECT_EQ(t->BestWidth, c.bestWidth) << rtl::StringToUtf8(c.text);
        EXPECT_EQ(t->Width(), c.bestWidth) << rtl::StringToUtf8(c.text);
        EXPECT_EQ(t->BackgroundImage()->Height(), c.bubbleHeight) << rtl::StringToUtf8(c.text);
        EXPECT_EQ(t->Height(), c.bubbleHeight) << rtl::StringToUtf8(c.text);
        EXPECT_EQ(t->CellRect(1, 1).Top, (c.bubbleHeight - content) / 2) << rtl::StringToUtf8(c.text);
        EXPECT_EQ(t->Cells(1, 1).Document().ItemCount(), input->Document().ItemCount());
    }
    // Right-aligned bubbles end at the right margin.
    const auto& di = output->DrawItems();
    ASSERT_EQ(di.size(), 5u);
    EXPECT_EQ(di[0].Left + di[0].Width, 290);
    output->SetVScrollPos(output->VScrollMax());
    EXPECT_EQ(output->VScrollPos(), output->VScrollMax());
}
