// Streams of the toolkit: TStream, memory, bytes, string and file streams.
//
// Decisions:
// - Sizes and positions are 64-bit. A memory stream may be positioned past its end:
//   reading there gives nothing, writing there fills the gap with zeros. A negative
//   position reads and writes nothing (ReadBuffer/WriteBuffer then raise).
// - ReadBuffer/WriteBuffer raise EReadError "Stream read error" / EWriteError
//   "Stream write error" when fewer bytes move than asked.
// - TFileStream takes the toolkit's open modes. The share flags are accepted and
//   ignored (the file system has no share modes). Names may use '\' as a separator.
//   Failures raise EFOpenError 'Cannot open file "X". reason' or EFCreateError
//   'Cannot create file "X". reason' with the name as the caller wrote it; a folder
//   is never opened as a file.
// - LoadFromFile of a memory stream (and of a string list) reads the whole file before
//   it replaces anything, so a failed load leaves the stream as it was. Only a regular
//   file of at most rtl::kMaxWholeFileBytes (320 MB) is read; anything else raises
//   EFOpenError at once, never waiting on a FIFO (see platform/base/WholeFile.h).
#pragma once

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/System.h"
#include "platform/win/ObjIdl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

using TBytes = std::vector<uint8_t>;

enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
public:
    // Move up to Count bytes; the number moved (0 at the end or on failure).
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    // The new position.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t NewSize);

    void ReadBuffer(void* Buffer, int64_t Count);
    void WriteBuffer(const void* Buffer, int64_t Count);
    // Copies Count bytes from Source's position; Count 0 copies all of Source from its start.
    // Returns the number of bytes copied.
    int64_t CopyFrom(TStream* Source, int64_t Count);

    // Reads a trivially copyable value in the machine's (little-endian) byte order.
    template <class T>
    T ReadValue()
    {
        T v;
        ReadBuffer(&v, sizeof v);
        return v;
    }
    template <class T>
    void WriteValue(const T& v)
    {
        WriteBuffer(&v, sizeof v);
    }
};

// Memory held by the stream itself.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    // Keeps the bytes that remain; new bytes are zero. The position is clipped to the size.
    void SetSize(int64_t NewSize) override;

    // The bytes (null when empty); valid until the size changes.
    uint8_t* Memory() { return FData.empty() ? nullptr : FData.data(); }
    const uint8_t* Memory() const { return FData.empty() ? nullptr : FData.data(); }
    void Clear();

    // Replaces the content with all of Stream from its start; position 0 afterwards.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);

protected:
    TBytes FData;
    int64_t FPosition = 0;
};

// A memory stream over a byte array it takes over.
class TBytesStream : public TMemoryStream {
public:
    explicit TBytesStream(TBytes Bytes = {});
    const TBytes& Bytes() const { return FData; }
};

// A memory stream holding text as UTF-8.
class TStringStream : public TMemoryStream {
public:
    explicit TStringStream(const String& AString = String());
    // Raw bytes, taken as they are.
    explicit TStringStream(const std::string& Bytes);
    String DataString() const;
    // Reads Count bytes (all that remain when Count < 0) as UTF-8.
    String ReadString(int64_t Count);
    void WriteString(const String& AString);
};

// File open modes.
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over an open file descriptor it does not own.
class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : FHandle(AHandle) {}
    int Handle() const { return FHandle; }

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override;
    // Raises EStreamError when the file cannot take the size.
    void SetSize(int64_t NewSize) override;

protected:
    int FHandle = -1;
};

class TFileStream : public THandleStream {
public:
    // fmCreate (with any share flags) creates or truncates, open for reading and writing;
    // otherwise fmOpenRead / fmOpenWrite / fmOpenReadWrite an existing file.
    TFileStream(const String& AFileName, uint16_t Mode);
    ~TFileStream() override;
    const String& FileName() const { return FFileName; }

private:
    String FFileName;
};

// Whether a stream adapter frees the stream it wraps.
enum TStreamOwnership { soReference, soOwned };

// A toolkit stream seen as a system IStream (for readers such as the GDI+ bitmap).
// Reads, writes and seeks go straight to the stream, at its position; an error of the
// stream comes back as an error code, never as an exception. A seek before the start
// fails and leaves the position alone.
class TStreamAdapter : public win::IStream {
public:
    TStreamAdapter(TStream* Stream, TStreamOwnership Ownership = soReference);
    ~TStreamAdapter() override;
    TStreamAdapter(const TStreamAdapter&) = delete;
    TStreamAdapter& operator=(const TStreamAdapter&) = delete;

    TStream* Stream() const { return FStream; }
    TStreamOwnership StreamOwnership() const { return FOwnership; }

    win::HRESULT Read(void* pv, win::ULONG cb, win::ULONG* pcbRead) override;
    win::HRESULT Write(const void* pv, win::ULONG cb, win::ULONG* pcbWritten) override;
    win::HRESULT Seek(int64_t dlibMove, win::DWORD dwOrigin, uint64_t* plibNewPosition) override;

private:
    TStream* FStream;
    TStreamOwnership FOwnership;
};

} // namespace vcl
