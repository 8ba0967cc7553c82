#pragma once
// Conversions between the byte encodings that tags use and the UTF-8 text the program uses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sv {

class TextCodec {
public:
    // Windows-1252 bytes (a superset of ISO-8859-1 for every printable character) to UTF-8.
    static std::string fromCp1252(const std::uint8_t* data, std::size_t size);

    // UTF-8 to Windows-1252 bytes; characters the code page lacks become "?".
    static std::string toCp1252(std::string_view utf8);

    // UTF-16 code units in the given byte order to UTF-8; an unpaired surrogate or a lone last
    // byte becomes U+FFFD.
    static std::string fromUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian);

    // UTF-8 bytes checked and passed on; every byte of an invalid sequence becomes U+FFFD.
    static std::string fromUtf8(const std::uint8_t* data, std::size_t size);

    static void appendUtf8(std::string& out, char32_t cp);

    // UTF-8 to ISO-8859-1 bytes; false (out unspecified) when a character lies outside
    // U+0000..U+007F and U+00A0..U+00FF, so that what the tag readers decode as Windows-1252
    // comes back unchanged.
    static bool toLatin1(std::string_view utf8, std::string& out);

    // UTF-8 appended as UTF-16 little-endian code units (no byte-order mark); an invalid byte
    // becomes U+FFFD.
    static void appendUtf16LE(std::string& out, std::string_view utf8);

    // Every NUL removed wherever it stands, then leading and trailing spaces (spaces only).
    static std::string stripNulls(std::string_view text);
};

}  // namespace sv
