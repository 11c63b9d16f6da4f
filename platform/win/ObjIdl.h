// IStream: the byte stream the system's components read pictures from, as small as
// its callers need it: read, write, seek. No reference counting: whoever makes a
// stream object owns it and keeps it alive while a reader uses it.
#pragma once

#include "platform/win/WinConst.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

namespace win {

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr HRESULT S_FALSE = 1;
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);

class IStream {
public:
    virtual ~IStream() = default;
    // S_OK when cb bytes were read, S_FALSE when fewer (the end); *pcbRead (when
    // given) the number read.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
    // dwOrigin is a STREAM_SEEK_ value; *plibNewPosition (when given) the new position.
    virtual HRESULT Seek(int64_t dlibMove, DWORD dwOrigin, uint64_t* plibNewPosition) = 0;
};

} // namespace win
