// A document stream whose pictures each pass the per-picture limit but together
// claim gigabytes: one load holds at most its pixel budget, in a child process capped
// at 1 GB of address space. The hostile stream fails with an error naming the budget
// and leaves the document as it was; a stream whose pictures fit loads whole.
#include "platform/codecs/Codecs.h"
#include "platform/richview/RVStream.h"
#include "platform/vcl/GifImg.h"
#include "tests/support/BoundedRun.h"
#include "tests/support/HostilePictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

using namespace richview;

namespace {

constexpr int64_t kCap = int64_t(1) << 30;
constexpr int64_t kRefused = -1;

// Loads BYTES into a document holding one text item; the items it then holds, or
// kRefused when the load raised EReadError naming the budget with the text kept.
int64_t Load(const testkit::hostile::Bytes& bytes)
{
    TRVDocument doc;
    doc.AddNL(u"kept", 0, 0);
    vcl::TBytesStream stream(vcl::TBytes(bytes.begin(), bytes.end()));
    try {
        LoadRVFFromStream(doc, &stream);
    } catch (const rtl::EReadError& e) {
        const bool named = std::string(e.what()).find("budget of the document stream") != std::string::npos;
        const bool kept = doc.ItemCount() == 1 && doc.Item(0).Text == u"kept" && stream.Position() == 0;
        return named && kept ? kRefused : -2;
    }
    return doc.ItemCount();
}

} // namespace

TEST(HostileDocumentStream, PicturesTogetherStayWithinTheLoadsBudget)
{
    if (!testkit::BoundedRunSupported())
        GTEST_SKIP() << "address-space caps do not work under AddressSanitizer";
    using testkit::hostile::GifScreenOnly;
    using testkit::hostile::RvfOfPictures;
    const testkit::TRunCost idle = testkit::RunBounded([] { return int64_t(0); }, kCap);
    struct Case {
        const char* name;
        testkit::hostile::Bytes bytes;
        int64_t result;
        int64_t peakMB; // beyond the idle child
    } cases[] = {
        // 20 pictures of 8192 x 8192: two fit the budget, the third is refused before it is decoded.
        {"20 pictures of 8192 x 8192", RvfOfPictures(GifScreenOnly()), kRefused, 700},
        // 20 pictures of 2048 x 2048 together (84 Mpixel) fit.
        {"20 pictures of 2048 x 2048", RvfOfPictures(GifScreenOnly(2048, 2048)), 20, 700},
        {"20 faces of 24 x 24", RvfOfPictures(GifScreenOnly(24, 24)), 20, 64},
    };
    ASSERT_EQ(cases[0].bytes.size(), 1572u);
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const testkit::TRunCost cost = testkit::RunBounded([&] { return Load(c.bytes); }, kCap);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(cost.Exited && cost.ExitCode == 0) << c.name << ": " << cost.Describe();
        EXPECT_EQ(cost.Result, c.result) << c.name;
        EXPECT_LE(cost.PeakRssBytes - idle.PeakRssBytes, c.peakMB << 20) << c.name << ": " << cost.Describe();
        EXPECT_LE(cost.CpuSeconds, 3.0) << c.name << ": " << cost.Describe();
        std::printf("%-28s %5zu bytes: %s, %.2f s\n", c.name, c.bytes.size(), cost.Describe().c_str(), seconds);
    }
}
