// Builds streamed-form bytes by hand, field by field, so that tests check the reader
// and the writer against an encoding written independently of both.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct FormBytes {
    std::vector<uint8_t> b;

    FormBytes& u8(uint8_t v) { b.push_back(v); return *this; }
    FormBytes& le(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    FormBytes& raw(std::string_view s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
    FormBytes& raw(const std::vector<uint8_t>& v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
    // A short string: one length byte, then the bytes.
    FormBytes& str(std::string_view s) { return u8(static_cast<uint8_t>(s.size())).raw(s); }
    FormBytes& end() { return u8(0); }
    size_t size() const { return b.size(); }
};

// A picture payload: width, height, then the pixels as little-endian ARGB.
inline std::vector<uint8_t> PictureData(int32_t w, int32_t h, const std::vector<uint32_t>& pixels)
{
    FormBytes f;
    f.le(static_cast<uint32_t>(w), 4).le(static_cast<uint32_t>(h), 4);
    for (uint32_t p : pixels) f.le(p, 4);
    return f.b;
}
