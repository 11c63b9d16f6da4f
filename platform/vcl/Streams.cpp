#include "platform/vcl/Streams.h"

#include "platform/base/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {

// ---------------------------------------------------------------------------
// TStream

int64_t TStream::Size()
{
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(int64_t)
{
    throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* Buffer, int64_t Count)
{
    if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count)
{
    if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count)
{
    if (!Source) throw EStreamError("No source stream to copy from");
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    if (Count < 0) throw EReadError("Stream read error");
    std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(Count, 1 << 16)));
    int64_t done = 0;
    while (done < Count) {
        const int64_t n = std::min<int64_t>(Count - done, static_cast<int64_t>(buf.size()));
        Source->ReadBuffer(buf.data(), n);
        WriteBuffer(buf.data(), n);
        done += n;
    }
    return done;
}

// ---------------------------------------------------------------------------
// TMemoryStream

namespace {
void ResizeBytes(TBytes& data, int64_t size)
{
    if (size < 0) throw EStreamError("Invalid stream size");
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EStreamError("Out of memory while expanding memory stream");
    } catch (const std::length_error&) {
        throw EStreamError("Out of memory while expanding memory stream");
    }
}
} // namespace

int64_t TMemoryStream::Read(void* Buffer, int64_t Count)
{
    const int64_t size = Size();
    if (Count <= 0 || FPosition < 0 || FPosition >= size) return 0;
    const int64_t n = std::min(Count, size - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0 || FPosition < 0) return 0;
    if (FPosition > std::numeric_limits<int64_t>::max() - Count) return 0;
    const int64_t end = FPosition + Count;
    if (end > Size()) {
        // Grow geometrically so a run of small writes stays linear.
        if (static_cast<uint64_t>(end) > FData.capacity()) {
            try {
                FData.reserve(std::max<size_t>(static_cast<size_t>(end), FData.capacity() * 2));
            } catch (const std::exception&) {
                ResizeBytes(FData, end); // raises the toolkit's error if this fails too
            }
        }
        ResizeBytes(FData, end);
    }
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : Size();
    FPosition = base + Offset;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize)
{
    ResizeBytes(FData, NewSize);
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear()
{
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to load from");
    Stream->SetPosition(0);
    const int64_t count = Stream->Size();
    TBytes data;
    ResizeBytes(data, count);
    if (count > 0) Stream->ReadBuffer(data.data(), count);
    FData.swap(data);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName)
{
    TBytes data = rtl::ReadWholeFile(PathToNative(FileName), rtl::kMaxWholeFileBytes, StringToUtf8(FileName));
    FData.swap(data);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream* Stream)
{
    if (!Stream) throw EStreamError("No stream to save to");
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const String& FileName)
{
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

TBytesStream::TBytesStream(TBytes Bytes)
{
    FData = std::move(Bytes);
}

TStringStream::TStringStream(const String& AString)
{
    const std::string utf8 = StringToUtf8(AString);
    FData.assign(utf8.begin(), utf8.end());
}

TStringStream::TStringStream(const std::string& Bytes)
{
    FData.assign(Bytes.begin(), Bytes.end());
}

String TStringStream::DataString() const
{
    return Utf8ToString(std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
}

String TStringStream::ReadString(int64_t Count)
{
    const int64_t left = FPosition >= 0 && FPosition < Size() ? Size() - FPosition : 0;
    if (Count < 0 || Count > left) Count = left;
    std::string bytes(static_cast<size_t>(Count), '\0');
    Read(bytes.data(), Count);
    return Utf8ToString(bytes);
}

void TStringStream::WriteString(const String& AString)
{
    const std::string utf8 = StringToUtf8(AString);
    WriteBuffer(utf8.data(), static_cast<int64_t>(utf8.size()));
}

// ---------------------------------------------------------------------------
// THandleStream / TFileStream

namespace {
// Repeats a read or write until Count bytes moved, the end, or an error.
template <class Byte, class Op>
int64_t Transfer(Byte* p, int64_t Count, Op op)
{
    int64_t done = 0;
    while (done < Count) {
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(Count - done, 1 << 30));
        const ssize_t n = op(p + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}
} // namespace

int64_t THandleStream::Read(void* Buffer, int64_t Count)
{
    return Transfer(static_cast<uint8_t*>(Buffer), Count,
                    [this](uint8_t* p, size_t n) { return ::read(FHandle, p, n); });
}

int64_t THandleStream::Write(const void* Buffer, int64_t Count)
{
    return Transfer(static_cast<const uint8_t*>(Buffer), Count,
                    [this](const uint8_t* p, size_t n) { return ::write(FHandle, p, n); });
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t THandleStream::Size()
{
    struct stat st{};
    if (::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode)) return static_cast<int64_t>(st.st_size);
    return TStream::Size();
}

void THandleStream::SetSize(int64_t NewSize)
{
    if (NewSize < 0 || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError("Stream size cannot be changed");
    if (Position() > NewSize) Seek(NewSize, soBeginning);
}

TFileStream::TFileStream(const String& AFileName, uint16_t Mode) : THandleStream(-1), FFileName(AFileName)
{
    const std::string native = PathToNative(AFileName);
    const bool create = (Mode & fmCreate) == fmCreate;
    int flags = O_CLOEXEC;
    if (create) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        switch (Mode & 3) {
        case fmOpenWrite: flags |= O_WRONLY; break;
        case fmOpenReadWrite: flags |= O_RDWR; break;
        default: flags |= O_RDONLY; break;
        }
    }
    int err = 0;
    if (AFileName.empty()) {
        err = ENOENT;
    } else {
        FHandle = ::open(native.c_str(), flags, 0666);
        if (FHandle < 0) {
            err = errno;
        } else {
            struct stat st{};
            if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
                ::close(FHandle);
                FHandle = -1;
                err = EISDIR;
            }
        }
    }
    if (FHandle < 0) {
        const String reason = SysErrorMessage(err);
        if (create) throw EFCreateError(u"Cannot create file \"" + AFileName + u"\". " + reason);
        throw EFOpenError(u"Cannot open file \"" + AFileName + u"\". " + reason);
    }
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0) ::close(FHandle);
}

// ---- TStreamAdapter ----------------------------------------------------------------

TStreamAdapter::TStreamAdapter(TStream* Stream, TStreamOwnership Ownership) : FStream(Stream), FOwnership(Ownership)
{
}

TStreamAdapter::~TStreamAdapter()
{
    if (FOwnership == soOwned) delete FStream;
}

win::HRESULT TStreamAdapter::Read(void* pv, win::ULONG cb, win::ULONG* pcbRead)
{
    if (pcbRead) *pcbRead = 0;
    if (!pv || !FStream) return win::STG_E_INVALIDPOINTER;
    try {
        const int64_t n = FStream->Read(pv, cb);
        if (pcbRead) *pcbRead = static_cast<win::ULONG>(n);
        return n < int64_t(cb) ? win::S_FALSE : win::S_OK;
    } catch (const std::exception&) {
        return win::STG_E_READFAULT;
    }
}

win::HRESULT TStreamAdapter::Write(const void* pv, win::ULONG cb, win::ULONG* pcbWritten)
{
    if (pcbWritten) *pcbWritten = 0;
    if (!pv || !FStream) return win::STG_E_INVALIDPOINTER;
    try {
        const int64_t n = FStream->Write(pv, cb);
        if (pcbWritten) *pcbWritten = static_cast<win::ULONG>(n);
        return n < int64_t(cb) ? win::STG_E_WRITEFAULT : win::S_OK;
    } catch (const std::exception&) {
        return win::STG_E_WRITEFAULT;
    }
}

win::HRESULT TStreamAdapter::Seek(int64_t dlibMove, win::DWORD dwOrigin, uint64_t* plibNewPosition)
{
    if (!FStream) return win::STG_E_INVALIDPOINTER;
    if (dwOrigin > win::STREAM_SEEK_END) return win::STG_E_INVALIDFUNCTION;
    try {
        const int64_t here = FStream->Position();
        const int64_t base = dwOrigin == win::STREAM_SEEK_SET ? 0 : dwOrigin == win::STREAM_SEEK_CUR ? here : FStream->Size();
        if (dlibMove < -base || dlibMove > std::numeric_limits<int64_t>::max() - base)
            return win::STG_E_INVALIDFUNCTION;
        const int64_t pos = FStream->Seek(base + dlibMove, soBeginning);
        if (plibNewPosition) *plibNewPosition = static_cast<uint64_t>(pos);
        return win::S_OK;
    } catch (const std::exception&) {
        return win::STG_E_INVALIDFUNCTION;
    }
}

} // namespace vcl
