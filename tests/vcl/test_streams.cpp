// Memory, string and file streams.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Streams.h"

#include "tests/vcl/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace vcl;

TEST(MemoryStream, ReadWriteSeekAndGaps)
{
    TMemoryStream s;
    s.WriteValue<uint32_t>(0x11223344);
    s.WriteBuffer("abc", 3);
    EXPECT_EQ(s.Size(), 7);
    EXPECT_EQ(s.Position(), 7);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadValue<uint32_t>(), 0x11223344u);
    EXPECT_EQ(s.Memory()[0], 0x44); // little-endian

    // Writing past the end fills the gap with zeros.
    s.Seek(2, soEnd);
    // Seek(2, soEnd) on the seven-byte stream puts the position at 9, so this one byte grows the
    // size to 10 and leaves bytes 7 and 8 as zeros; the slice compared below starts at offset 4,
    // after the integer.
    s.WriteBuffer("z", 1);
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.Memory()) + 4, 6), std::string("abc\0\0z", 6));

    // Reading at or past the end, or before the start, gives nothing.
    char buf[4] = {};
    // Position 20 lies past the size of 10 and -3 lies before the start; both reads return 0, and
    // the write at -3 stores nothing, so the size stays 10.
    s.SetPosition(20);
    EXPECT_EQ(s.Read(buf, 4), 0);
    s.SetPosition(-3);
    EXPECT_EQ(s.Read(buf, 4), 0);
    EXPECT_EQ(s.Write(buf, 4), 0);
    EXPECT_EQ(s.Size(), 10);

    // SetSize only changes the size; the position is clamped only when it lies past the new end,
    // so position 8 becomes 4.
    s.SetSize(2);
    EXPECT_EQ(s.Size(), 2);
    s.SetPosition(8);
    s.SetSize(4);
    EXPECT_EQ(s.Position(), 4);
    // A negative size raises instead of clamping to zero.
    EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST(MemoryStream, ShortTransfersRaiseAndKeepWhatWasRead)
{
    TMemoryStream s;
    s.WriteBuffer("12345", 5);
    // From position 2 only three of the five bytes remain, so asking ReadBuffer for four raises
    // EReadError.
    s.SetPosition(2);
    char buf[8] = {};
    try {
        s.ReadBuffer(buf, 4);
        FAIL() << "short read accepted";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    // Even though ReadBuffer raised, the position of 5 shows that the three available bytes were
    // read.
    EXPECT_EQ(s.Position(), 5); // the available bytes were consumed
    // A negative count raises as a short read, while a zero count returns without error.
    EXPECT_THROW(s.ReadBuffer(buf, -1), EReadError);
    s.ReadBuffer(buf, 0); // nothing asked, nothing wrong

    // At position -1, Write stores nothing and returns 0, and WriteBuffer turns that shortfall
    // into EWriteError.
    s.SetPosition(-1);
    try {
        s.WriteBuffer("x", 1);
        FAIL() << "write before the start accepted";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

TEST(MemoryStream, CopyFromAndStringStreams)
{
    // The accented letter takes two UTF-8 bytes, so five characters make six bytes.
    TStringStream src(String(u"h\u00e9llo"));
    EXPECT_EQ(src.Size(), 6); // UTF-8
    TMemoryStream dst;
    src.SetPosition(3);
    // Count 0 rewinds the source and copies all of it, so the source position of 3 is ignored and
    // 6 bytes arrive.
    EXPECT_EQ(dst.CopyFrom(&src, 0), 6); // 0 copies everything from the start
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dst.Memory()), 6), "h\xC3\xA9llo");
    src.SetPosition(3);
    dst.SetSize(0);
    // With a positive count the copy starts at the source position, taking "llo" from byte 3; the
    // source is then at its end, so asking for one more byte raises EReadError.
    EXPECT_EQ(dst.CopyFrom(&src, 3), 3);
    EXPECT_THROW(dst.CopyFrom(&src, 1), EReadError); // nothing left

    TStringStream text(String(u"ab"));
    text.Seek(0, soEnd);
    // The write is appended at the end; DataString decodes the whole buffer, not just the bytes
    // after the position.
    text.WriteString(u"\u00e7d");
    EXPECT_EQ(text.DataString(), u"ab\u00e7d");
    text.SetPosition(1);
    // The position counts bytes, and -1 reads to the end, so reading from byte 1 gives everything
    // after "a".
    EXPECT_EQ(text.ReadString(-1), u"b\u00e7d");

    // A TBytesStream starts at position 0 over the bytes it is given.
    TBytesStream bytes({1, 2, 3});
    EXPECT_EQ(bytes.Size(), 3);
    EXPECT_EQ(bytes.ReadValue<uint8_t>(), 1);
}

using FileStreamTest = TempFolderTest;

TEST_F(FileStreamTest, CreateWriteReopenAndShareFlags)
{
    const String name = Root + u"data.bin";
    {
        // The inner scope closes the file before it is reopened below.
        TFileStream f(name, fmCreate | fmShareExclusive);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
    }
    {
        // A '\' in the name is a separator; share flags are accepted.
        TFileStream f(Root + u"\\data.bin", fmOpenReadWrite | fmShareDenyNone);
        // Writing "there" at offset 6 gives "hello there"; SetSize(8) then cuts it to "hello th"
        // and pulls the position back from 11 to 8.
        f.Seek(6, soBeginning);
        f.WriteBuffer("there", 5);
        f.SetSize(8);
        EXPECT_EQ(f.Position(), 8);
    }
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    char buf[16] = {};
    // Read returns the count it actually read, 8 of the 16 asked; buf starts zeroed, so it ends up
    // as a terminated string.
    EXPECT_EQ(f.Read(buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "hello th");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError); // opened for reading only
    f.SetPosition(0);
    // Only 8 bytes exist, so a ReadBuffer of 9 raises.
    EXPECT_THROW(f.ReadBuffer(buf, 9), EReadError);

    // fmCreate truncates.
    TFileStream again(name, fmCreate);
    // Opening the existing file with fmCreate leaves it empty.
    EXPECT_EQ(again.Size(), 0);
}

TEST_F(FileStreamTest, OpenFailuresNameTheFileAndTheReason)
{
    // The create flag tells which exception is expected: EFCreateError for fmCreate and
    // EFOpenError otherwise; each message holds the name as given and the system's reason.
    struct Case { String name; uint16_t mode; bool create; std::string message; };
    const Case cases[] = {
        {Root + u"missing.png", fmOpenRead, false,
         "Cannot open file \"" + StringToUtf8(Root) + "missing.png\". No such file or directory"},
        {Root + u"nodir\\new.bin", fmCreate, true,
         "Cannot create file \"" + StringToUtf8(Root) + "nodir\\new.bin\". No such file or directory"},
        {Root, fmOpenRead, false, "Cannot open file \"" + StringToUtf8(Root) + "\". Is a directory"},
        {Root, fmOpenWrite, false, "Cannot open file \"" + StringToUtf8(Root) + "\". Is a directory"},
        {u"", fmOpenRead, false, "Cannot open file \"\". No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            TFileStream f(c.name, c.mode);
            // Reached only when the constructor succeeds; the expected message is reported as the
            // failure.
            ADD_FAILURE() << c.message;
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(c.create);
            EXPECT_EQ(e.Message(), c.message);
        } catch (const EFOpenError& e) {
            EXPECT_FALSE(c.create);
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(FileStreamTest, MemoryStreamFilesAndFailedLoadKeepsContent)
{
    TMemoryStream m;
    m.WriteBuffer("payload", 7);
    m.SaveToFile(Root + u"p.bin");

    TMemoryStream loaded;
    loaded.WriteBuffer("old", 3);
    // A failed load raises before anything is replaced, so the three old bytes remain.
    EXPECT_THROW(loaded.LoadFromFile(Root + u"absent.bin"), EFOpenError);
    EXPECT_EQ(loaded.Size(), 3);
    EXPECT_EQ(std::memcmp(loaded.Memory(), "old", 3), 0);
    loaded.LoadFromFile(Root + u"p.bin");
    EXPECT_EQ(loaded.Size(), 7);
    // A successful load replaces the content and rewinds to position 0.
    EXPECT_EQ(loaded.Position(), 0);
    EXPECT_EQ(std::memcmp(loaded.Memory(), "payload", 7), 0);
}

TEST_F(FileStreamTest, StringListFilesReadUtf8AndUtf16)
{
    TStringList list;
    list.Add(u"first");
    list.Add(u"\u00e9t\u00e9");
    list.SaveToFile(Root + u"list.txt");
    std::ifstream in(StringToUtf8(Root + u"list.txt"), std::ios::binary);
    // The saved file has no byte-order mark, is UTF-8, and ends every line with CR LF, the last
    // line included.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first\r\n\xC3\xA9t\xC3\xA9\r\n");

    TStringList back;
    back.LoadFromFile(Root + u"list.txt");
    EXPECT_TRUE(back.Equals(&list));

    // FF FE marks UTF-16 little-endian, and "a", LF and "b" take two bytes each; subtracting 1
    // from sizeof drops the literal's own terminating zero, and the lone LF still splits the
    // lines.
    const char utf16[] = "\xFF\xFE" "a\0\n\0b\0";
    TMemoryStream m;
    m.WriteBuffer(utf16, sizeof utf16 - 1);
    m.SetPosition(0);
    back.LoadFromStream(&m);
    EXPECT_EQ(back.CommaText(), u"a,b");
}

// ---- The stream seen as an IStream ---------------------------------------------------

namespace {

// A stream whose every call fails as a broken file would.
class TBrokenStream : public TStream {
public:
    // Each override throws the kind of error whose mapping to a code is checked in the second
    // StreamAdapter test.
    int64_t Read(void*, int64_t) override { throw EReadError(u"Stream read error"); }
    int64_t Write(const void*, int64_t) override { throw EWriteError(u"Stream write error"); }
    int64_t Seek(int64_t, TSeekOrigin) override { throw EStreamError(u"no seeking"); }
};

// Counts its own destruction, to show who frees it.
class TCountedStream : public TMemoryStream {
public:
    // Holds a reference to a counter owned by the test, so the count outlives the stream.
    explicit TCountedStream(int& Freed) : FFreed(Freed) {}
    ~TCountedStream() override { ++FFreed; }

private:
    int& FFreed;
};

} // namespace

TEST(StreamAdapter, ReadsWritesAndSeeksAtTheStreamsPosition)
{
    TMemoryStream stream;
    stream.WriteBuffer("0123456789", 10);
    stream.SetPosition(2);
    // Constructed without an ownership argument, the adapter takes soReference; it works at the
    // wrapped stream's position, 2 here.
    TStreamAdapter adapter(&stream);
    EXPECT_EQ(adapter.StreamOwnership(), soReference);

    char buf[8] = {};
    // got starts at 99 to show that Read overwrites it.
    win::ULONG got = 99;
    EXPECT_EQ(adapter.Read(buf, 3, &got), win::S_OK);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buf, 3), "234");
    EXPECT_EQ(stream.Position(), 5) << "the stream's own position moves";
    // From position 5 only five bytes remain, so eight are asked for, five are returned and the
    // result is S_FALSE; a null count pointer is accepted.
    EXPECT_EQ(adapter.Read(buf, 8, &got), win::S_FALSE) << "fewer than asked: the end";
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(adapter.Read(buf, 8, nullptr), win::S_FALSE);

    const struct {
        int64_t Move;
        win::DWORD Origin;
        win::HRESULT Result;
        uint64_t Position; // after the call
    } seeks[] = {
        {4, win::STREAM_SEEK_SET, win::S_OK, 4},
        {-1, win::STREAM_SEEK_CUR, win::S_OK, 3},
        {-2, win::STREAM_SEEK_END, win::S_OK, 8},
        {-1, win::STREAM_SEEK_SET, win::STG_E_INVALIDFUNCTION, 8},       // before the start
        {-11, win::STREAM_SEEK_END, win::STG_E_INVALIDFUNCTION, 8},
        {INT64_MAX, win::STREAM_SEEK_CUR, win::STG_E_INVALIDFUNCTION, 8}, // beyond any position
        {0, 3, win::STG_E_INVALIDFUNCTION, 8},                            // no such origin
        {5, win::STREAM_SEEK_END, win::S_OK, 15},                         // past the end is a position
    };
    // The stream is 10 bytes long. SET 4 gives 4, CUR -1 gives 3 and END -2 gives 8; each failing
    // row leaves 8, and END +5 gives 15.
    for (const auto& s : seeks) {
        // pos starts at 12345 and is checked only when the seek succeeds.
        uint64_t pos = 12345;
        EXPECT_EQ(adapter.Seek(s.Move, s.Origin, &pos), s.Result) << s.Move << " from " << s.Origin;
        EXPECT_EQ(uint64_t(stream.Position()), s.Position);
        if (s.Result == win::S_OK) {
            EXPECT_EQ(pos, s.Position);
        }
    }

    EXPECT_EQ(adapter.Seek(0, win::STREAM_SEEK_SET, nullptr), win::S_OK);
    EXPECT_EQ(adapter.Write("ab", 2, &got), win::S_OK);
    EXPECT_EQ(got, 2u);
    // The write at position 0 overwrites "01" in place.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stream.Memory()), 4), "ab23");
    // A null buffer is refused with STG_E_INVALIDPOINTER, and the count is set to 0.
    EXPECT_EQ(adapter.Read(nullptr, 1, &got), win::STG_E_INVALIDPOINTER);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(adapter.Write(nullptr, 1, nullptr), win::STG_E_INVALIDPOINTER);
}

TEST(StreamAdapter, ErrorsOfTheStreamBecomeCodesAndOwnershipDecidesWhoFrees)
{
    TBrokenStream broken;
    TStreamAdapter adapter(&broken);
    char buf[4];
    win::ULONG n = 7;
    // The thrown read error becomes STG_E_READFAULT, and n, preset to 7, drops to 0.
    EXPECT_EQ(adapter.Read(buf, 4, &n), win::STG_E_READFAULT);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(adapter.Write(buf, 4, &n), win::STG_E_WRITEFAULT);
    EXPECT_EQ(adapter.Seek(0, win::STREAM_SEEK_SET, nullptr), win::STG_E_INVALIDFUNCTION);

    int freed = 0;
    // With soReference the adapter leaves the stream alone; with soOwned its destruction deletes
    // the stream, so freed goes from 0 to 1.
    auto* kept = new TCountedStream(freed);
    { TStreamAdapter reference(kept, soReference); }
    EXPECT_EQ(freed, 0);
    { TStreamAdapter owner(kept, soOwned); }
    EXPECT_EQ(freed, 1);
}
