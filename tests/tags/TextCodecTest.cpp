/*
 * Checks the conversions between UTF-8 and Windows-1252, UTF-16 and raw bytes, and the clean-up of
 * NULs and spaces, with tables of input and expected text. Expected UTF-8 is spelled as byte
 * escapes, so the results do not depend on the encoding of the source. Malformed input has to come
 * out as a replacement character or a question mark, not as an error.
 */
#include "tags/TextCodec.h"

#include "TagTestSupport.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::Bytes;

struct DecodeCase {
    const char* name;
    Bytes in;
    std::string expected;
};

TEST(TextCodec, Cp1252ToUtf8) {
    // The byte 0x81 has no character in the code page and becomes U+0081, which is C2 81 in UTF-8.
    const DecodeCase cases[] = {
        {"ascii", {'A', 'b', ' ', '1'}, "Ab 1"},
        {"latin1 letters", {'C', 'a', 'f', 0xE9, ' ', 0xDF}, "Caf\xC3\xA9 \xC3\x9F"},
        {"euro and quotes", {0x80, 0x93, 'x', 0x94}, "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D"},
        {"unassigned byte keeps its code", {0x81}, "\xC2\x81"},
        {"y diaeresis", {0xFF}, "\xC3\xBF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::fromCp1252(c.in.data(), c.in.size()), c.expected) << c.name;
}

TEST(TextCodec, Utf8ToCp1252) {
    const struct {
        std::string in;
        std::string expected;
    } cases[] = {
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},  // no such characters in the code page
        {"bad \xC3", "bad ?"},                // a cut sequence
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::toCp1252(c.in), c.expected) << c.in;
}

TEST(TextCodec, Utf16ToUtf8) {
    // The pair D83C DFB5 is 0x10000 + (0x3C << 10) + 0x3B5 = U+1F3B5. In the expected text "a" is
    // a literal of its own, since it is a hex digit and would otherwise be read as part of the
    // escape before it.
    const struct {
        const char* name;
        Bytes in;
        bool bigEndian;
        std::string expected;
    } cases[] = {
        {"little endian", {'H', 0, 0xE9, 0}, false, "H\xC3\xA9"},
        {"big endian", {0, 'H', 0, 0xE9}, true, "H\xC3\xA9"},
        {"surrogate pair", {0xD8, 0x3C, 0xDF, 0xB5}, true, "\xF0\x9F\x8E\xB5"},
        {"lone high surrogate", {0xD8, 0x3C, 0, 'a'}, true, "\xEF\xBF\xBD" "a"},
        {"odd last byte", {0, 'a', 0x41}, true, "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::fromUtf16(c.in.data(), c.in.size(), c.bigEndian), c.expected) << c.name;
}

TEST(TextCodec, Utf8IsCheckedByteForByte) {
    // Every rejected byte gives its own U+FFFD: the cut sequence E2 82 gives two, the encoded
    // surrogate three.
    const DecodeCase cases[] = {
        {"valid", {'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, "a\xC3\xA9\xE2\x82\xAC"},
        {"stray continuation", {0x80, 'a'}, "\xEF\xBF\xBD" "a"},
        {"overlong", {0xC0, 0xAF}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut at end", {'a', 0xE2, 0x82}, "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", {0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextCodec::fromUtf8(c.in.data(), c.in.size()), c.expected) << c.name;
}

TEST(TextCodec, StripNullsRemovesEveryNulThenTrimsSpacesOnly) {
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs; a plain literal would end at the first.
    EXPECT_EQ(TextCodec::stripNulls("AB\0C\0\0\0"s), "ABC");
    EXPECT_EQ(TextCodec::stripNulls("  a b \0 "s), "a b");
    EXPECT_EQ(TextCodec::stripNulls("\ta\t"s), "\ta\t");
    // This case fixes the order: trimming first would find no space at either end and leave " "
    // once the NULs were gone.
    EXPECT_EQ(TextCodec::stripNulls("\0 \0"s), "");
}

}  // namespace
}  // namespace sv
