/*
 * Converts tag text from Windows-1252, UTF-16 and UTF-8 bytes to UTF-8, and from UTF-8 to
 * Windows-1252, ISO-8859-1 and UTF-16 little-endian. The encoders take code points from
 * nextCodePoint, while the decoders produce their output through appendUtf8 or by copying bytes
 * already checked. Malformed input does not stop a conversion, except in toLatin1, which gives up
 * and returns false; elsewhere a substitute character goes out and decoding resumes close behind
 * the bad byte or unit. No state is kept between calls.
 */
#include "tags/TextCodec.h"

#include <cstdint>

namespace sv {

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their own code point.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// The value alone picks the length of one to four bytes. Surrogates and values above 0x10FFFF are
// not checked for here, so callers replace them first.
void TextCodec::appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Four bits go into the lead byte and six into each that follows: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string TextCodec::fromCp1252(const std::uint8_t* data, std::size_t size) {
    std::string out;
    // A starting size only: bytes from 0x80 up grow to two or three, as 0x80 does when it becomes
    // the three bytes of U+20AC.
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        // Only 0x80..0x9F need the table. From 0xA0 up the byte is its own code point, so 0xE9 is
        // U+00E9 and goes out as C3 A9.
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else if (b < 0xA0)
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

namespace {

// The code point of the UTF-8 sequence at i, moving i past it; false for a byte that starts no
// complete sequence (i then moves one byte on).
bool nextCodePoint(std::string_view utf8, std::size_t& i, char32_t& cp) {
    // The caller makes sure that i is below utf8.size(). Only the bit patterns of the bytes are
    // checked, so cp may come back as a surrogate or above 0x10FFFF.
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    std::size_t len;
    if (b < 0x80) {
        cp = b;
        len = 1;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F;
        len = 2;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F;
        len = 3;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07;
        len = 4;
    } else {
        // A continuation byte with no lead before it, or 0xF8 and above.
        ++i;
        return false;
    }
    // The length is tested first, so that the loop cannot read past the end of a sequence cut
    // short.
    bool ok = i + len <= utf8.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
        const auto c = static_cast<std::uint8_t>(utf8[i + k]);
        if ((c & 0xC0) != 0x80)
            ok = false;
        else
            cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
        // One byte on, not len, so a valid character right after a broken sequence is kept: E2 82
        // 41 fails at E2 and again at 82, then yields "A".
        ++i;
        return false;
    }
    i += len;
    return true;
}

}  // namespace

std::string TextCodec::toCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        if (!nextCodePoint(utf8, i, cp)) {
            out.push_back('?');
            continue;
        }
        // In these two ranges code point and byte are equal. U+0080..U+009F must go through the
        // table, since most of those bytes stand for other characters.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        // The slot number gives the byte: U+2122 is found at k = 25 and becomes 0x99. U+0081 sits
        // in its own slot and keeps its value.
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

bool TextCodec::toLatin1(std::string_view utf8, std::string& out) {
    out.clear();
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        // U+0080..U+009F are refused although they would fit in a byte: 0x85, for one, would be
        // read back as U+2026 by a Windows-1252 decoder.
        if (!nextCodePoint(utf8, i, cp) || cp > 0xFF || (cp >= 0x80 && cp < 0xA0))
            return false;
        out.push_back(static_cast<char>(cp));
    }
    return true;
}

void TextCodec::appendUtf16LE(std::string& out, std::string_view utf8) {
    // Shifts put the low byte first whatever the byte order of the machine.
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        // A failed decode may leave cp unset; the short circuit keeps it from being read before it
        // is replaced. Values above 0x10FFFF have no surrogate pair, and a lone surrogate would
        // make the output ill-formed.
        if (!nextCodePoint(utf8, i, cp) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kReplacement;
        if (cp >= 0x10000) {
            // Less 0x10000, the value has 20 bits, ten for each unit: U+1F600 leaves 0xF600, which
            // gives D83D and DE00.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
}

std::string TextCodec::fromUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian) {
    std::string out;
    out.reserve(size / 2 + size / 8);
    // Reads the bytes at i and i + 1, so i + 1 < size must hold before a call.
    auto unit = [&](std::size_t i) -> char16_t {
        return bigEndian ? static_cast<char16_t>((data[i] << 8) | data[i + 1])
                         : static_cast<char16_t>((data[i + 1] << 8) | data[i]);
    };
    std::size_t i = 0;
    while (i + 1 < size) {
        const char16_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < size) {
                const char16_t lo = unit(i);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    // The second unit is consumed only when it completes the pair. Otherwise i
                    // stays on it and it is decoded by itself: D800 0041 gives U+FFFD and then
                    // "A".
                    i += 2;
                    // The reverse of the split in appendUtf16LE: D83D and DE00 give 0x10000 +
                    // 0xF400 + 0x200 = 0x1F600.
                    appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (lo - 0xDC00));
                    continue;
                }
            }
            appendUtf8(out, kReplacement);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    if (i < size)
        appendUtf8(out, kReplacement);
    return out;
}

std::string TextCodec::fromUtf8(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t b = data[i];
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // C0 and C1 could only begin an overlong form of an ASCII character, and F5 and above lie
        // beyond Unicode. These, like stray continuation bytes, leave len at 0 and are rejected
        // below.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            min = 0x10000;
        }
        bool ok = len != 0 && i + len <= size;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const std::uint8_t c = data[i + k];
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // The minimum catches characters written with more bytes than they need: E0 80 80 decodes
        // to 0, below 0x800. F4 90 80 80 has valid byte patterns but reaches 0x110000.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            appendUtf8(out, kReplacement);
            // The rest of the bad sequence is examined byte by byte, so the encoded surrogate ED
            // A0 80 comes out as three U+FFFD.
            ++i;
            continue;
        }
        // Checked in full by now, so the source bytes are copied without encoding cp again.
        out.append(reinterpret_cast<const char*>(data + i), len);
        i += len;
    }
    return out;
}

std::string TextCodec::stripNulls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // NULs go before the trim, so that spaces in front of them count as trailing: "AB", a space
    // and two NULs give "AB".
    for (char c : text)
        if (c != '\0')
            out.push_back(c);
    const auto first = out.find_first_not_of(' ');
    // Text of nothing but NULs and spaces ends here; substr would throw on a start of npos.
    if (first == std::string::npos)
        return {};
    const auto last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

}  // namespace sv
