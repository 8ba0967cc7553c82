/*
 * Checks the ScriptText helpers directly, with literal inputs and expected results, no interpreter
 * and no files. Several tests walk a table of cases and print the input when a row fails, so a new
 * edge case is usually one more row. Columns are 1-based, both passed in and returned, and a
 * search answers 0 when nothing is found. The reference tests come before the placeholder tests,
 * which build on the same #nn# notation.
 */
#include "engine/ScriptText.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace sv {
namespace {

// Blanks are skipped even between digits, so "1 2" reads as 12, while a second point or a later
// sign ends the number: "1.2.3" gives 1.2 and "5-3" gives 5. Text without a leading number counts
// as 0.
TEST(ScriptTextTest, NumericValueReadsTheLeadingNumber) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"", 0},           {"abc", 0},        {"12abc", 12},     {"  42", 42},
        {"1 2", 12},       {"-5", -5},        {" - 5", -5},      {"+7", 7},
        {"3.25x", 3.25},   {".5", 0.5},       {"1.2.3", 1.2},    {"\t9\n", 9},
        {"--1", 0},        {"5-3", 5},        {"0010", 10},      {"-", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScriptText::numericValue(c.text), c.value) << c.text;
    // Far too many digits stays finite.
    EXPECT_EQ(ScriptText::numericValue(QByteArray(500, '9')), DBL_MAX);
    // 500 nines are near 1e500, past the double range of about 1.8e308, so the value is clamped
    // instead of becoming infinite, and the sign must survive that.
    EXPECT_EQ(ScriptText::numericValue("-" + QByteArray(500, '9')), -DBL_MAX);
}

// The result is optional, so a caller can tell "no number" from 0, which numericValue cannot.
// Blanks around the number are allowed, leftovers such as "abc" are not.
TEST(ScriptTextTest, StrictNumberNeedsTheWholeText) {
    EXPECT_EQ(ScriptText::strictNumber(" 12 "), 12.0);
    EXPECT_EQ(ScriptText::strictNumber("-3"), -3.0);
    EXPECT_EQ(ScriptText::strictNumber("2.5"), 2.5);
    EXPECT_FALSE(ScriptText::strictNumber(""));
    EXPECT_FALSE(ScriptText::strictNumber("  "));
    EXPECT_FALSE(ScriptText::strictNumber("12abc"));
    EXPECT_FALSE(ScriptText::strictNumber("-"));
    EXPECT_FALSE(ScriptText::strictNumber("."));
}

TEST(ScriptTextTest, FormatNumberWritesWholeNumbersAsDigits) {
    EXPECT_EQ(ScriptText::formatNumber(15), "15");
    EXPECT_EQ(ScriptText::formatNumber(-3), "-3");
    EXPECT_EQ(ScriptText::formatNumber(-0.0), "0");
    EXPECT_EQ(ScriptText::formatNumber(1.5), "1.5");
    // Fractions read back to the same value.
    for (double v : {0.1, 2.0 / 3.0, -1e-7, 123456.789})
        EXPECT_EQ(ScriptText::numericValue(ScriptText::formatNumber(v)), v) << v;
    EXPECT_EQ(ScriptText::numericValue(ScriptText::formatNumber(DBL_MAX)), DBL_MAX);
}

TEST(ScriptTextTest, RoundEvenRoundsHalvesToEven) {
    EXPECT_EQ(ScriptText::roundEven(2.5), 2);
    EXPECT_EQ(ScriptText::roundEven(3.5), 4);
    EXPECT_EQ(ScriptText::roundEven(-2.5), -2);
    // 1e300 does not fit in 64 bits, so the result stops at 9.2e18, just below the largest qint64.
    EXPECT_EQ(ScriptText::roundEven(1e300), Q_INT64_C(9200000000000000000));
}

// The second argument is the column of the sign, and at most two characters after it are read: "#5
// x" reads "5 " and gives 5, "#5a" gives nothing. Numbers 0 to 50 are accepted, 51 is not, and
// column 0 finds nothing even when the text starts with a reference.
TEST(ScriptTextTest, VariableReferences) {
    struct Case { const char* text; qsizetype hash; std::optional<int> n; };
    const Case cases[] = {
        {"#05", 1, 5},       {"#5", 1, 5},        {"# 5", 1, 5},      {"#5 x", 1, 5},
        {"#50#", 1, 50},     {"#51#", 1, {}},     {"#ab", 1, {}},     {"#5a", 1, {}},
        {"#", 1, {}},        {"x#07#", 2, 7},     {"#-1", 1, {}},     {"#00", 1, 0},
        {"#07", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptText::variableAt(c.text, c.hash), c.n) << c.text;
}

TEST(ScriptTextTest, ReferenceListsNeedBothSigns) {
    auto r = ScriptText::references("#01##02##03#", 3);
    EXPECT_EQ(r.complete, 3);
    EXPECT_EQ(r.numbers[0], 1);
    EXPECT_EQ(r.numbers[2], 3);
    r = ScriptText::references("#01#==#02#", 2);
    EXPECT_EQ(r.complete, 2);
    EXPECT_EQ(r.closing[0], 4);
    EXPECT_EQ(ScriptText::references("#01#x#02", 2).complete, 1);
    EXPECT_EQ(ScriptText::references("01", 2).complete, 0);
    EXPECT_EQ(ScriptText::references("#01", 2).complete, 0);
    // "#5#": the two characters after the sign are "5#", no number.
    r = ScriptText::references("#5##6#", 2);
    // A reference counts as complete once both signs are there, even if no number can be read from
    // it, so callers must check the entry in numbers as well as the count.
    EXPECT_EQ(r.complete, 2);
    EXPECT_FALSE(r.numbers[0]);
}

TEST(ScriptTextTest, FindIgnoresAsciiCaseOnly) {
    EXPECT_EQ(ScriptText::find("<a HREF=x>", "href"), 4);
    EXPECT_EQ(ScriptText::find("abcabc", "ABC", 2), 4);
    EXPECT_EQ(ScriptText::find("abc", "x"), 0);
    EXPECT_EQ(ScriptText::find("abc", "a", 4), 0);
    EXPECT_EQ(ScriptText::find("abc", "a", -5), 1);
    // An empty word is found right at the start column, but not in an empty text.
    EXPECT_EQ(ScriptText::find("abc", "", 2), 2);
    EXPECT_EQ(ScriptText::find("", ""), 0);
    // UTF-8 "É" (C3 89) and "é" (C3 A9) are not folded into each other.
    EXPECT_EQ(ScriptText::find("\xC3\x89", "\xC3\xA9"), 0);
    EXPECT_EQ(ScriptText::findExact("aAa", "A"), 2);
    // Long words take the other path, with the same answers.
    const QByteArray word = "Word" + QByteArray(70, 'x');
    const QByteArray hay = "..." + word.toLower() + "..." + word;
    EXPECT_EQ(ScriptText::find(hay, word), 4);
    // The word has 74 bytes and its lower-case copy starts at column 4. A search from column 5
    // must pass over that copy and find the next at 4 + 74 + 3 = 81.
    EXPECT_EQ(ScriptText::find(hay, word, 5), 4 + word.size() + 3);
    EXPECT_EQ(ScriptText::find(hay, word + "y"), 0);
}

TEST(ScriptTextTest, MidClampsColumnsAndLengths) {
    EXPECT_EQ(ScriptText::mid("abcdef", 3, 2), "cd");
    EXPECT_EQ(ScriptText::mid("abcdef", 0, 2), "ab");
    EXPECT_EQ(ScriptText::mid("abcdef", -9, 2), "ab");
    EXPECT_EQ(ScriptText::mid("abcdef", 5, 99), "ef");
    EXPECT_EQ(ScriptText::mid("abcdef", 7, 1), "");
    EXPECT_EQ(ScriptText::mid("abcdef", 2, -1), "bcdef");
    EXPECT_EQ(ScriptText::mid("abcdef", 2, -7), "bcdef");
    // The low 32 bits of 2^40 are all zero, so a column narrowed to 32 bits would become 0, be
    // clamped to 1 and return the whole text.
    EXPECT_EQ(ScriptText::midToEnd("abc", Q_INT64_C(1) << 40), "");
}

TEST(ScriptTextTest, PlaceholdersAreReplacedInNumberOrder) {
    std::array<QByteArray, 51> vars{};
    vars[1] = "one";
    vars[2] = "two";
    // Variables 3 and 7 name each other, so replacing until nothing is left would never end. Going
    // up through the numbers once does: "#03#" becomes "x#07#", then "xseven#03#", and 3 is
    // already past.
    vars[3] = "x#07#";
    vars[7] = "seven#03#";
    vars[50] = "fifty";
    EXPECT_EQ(ScriptText::replacePlaceholders("#01#-#02#-#01#", vars, 1000), "one-two-one");
    // Number 50 has a slot in the array, yet its placeholder stays as written.
    EXPECT_EQ(ScriptText::replacePlaceholders("#50#", vars, 1000), "#50#");
    // A later placeholder brought in by an earlier one is replaced; not the other way.
    EXPECT_EQ(ScriptText::replacePlaceholders("#03#", vars, 1000), "xseven#03#");
    // A text that would grow past the limit is cut there.
    vars[0] = QByteArray(600, 'a');
    EXPECT_EQ(ScriptText::replacePlaceholders("#00##00#", vars, 1000).size(), 1000);
}

TEST(ScriptTextTest, ClearTagsRemovesTagSpans) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"<", "<"},
        {"<b>", ""},
        {"<b>text", "text"},
        {"text<br>", "text"},
        {"a<b>b</b>c", "abc"},
        {"a<x<y>b>c", "ab>c"},       // a "<" inside a tag starts none; the stray ">" stays
        {"a>b<i>c", "a>bc"},         // a ">" before any tag stays once
        {"a<b>c<d", "ac<d"},         // an unclosed "<" and its rest stay
        {"<<>>", ">"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScriptText::clearTags(c.in), c.out) << c.in;
    // Long texts are handled whole.
    QByteArray longText = QByteArray(40000, 'x') + "<tag>" + QByteArray(10, 'y');
    EXPECT_EQ(ScriptText::clearTags(longText).size(), 40010);
}

TEST(ScriptTextTest, DecodeUsesUtf8WhenValidElseWindows1252) {
    EXPECT_EQ(ScriptText::decode("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(ScriptText::decode("caf\xE9"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(ScriptText::decode("\x80 \x93x\x94"), QString::fromUtf8("\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"));
    // Byte 81 has no character assigned in Windows-1252, but it must still yield one, so that no
    // input byte vanishes from the text.
    EXPECT_EQ(ScriptText::decode("\x81\xE9").size(), 2);
}

TEST(ScriptTextTest, TrimAndReplace) {
    EXPECT_EQ(ScriptText::trimSpaces("  a b \t "), "a b \t");
    EXPECT_EQ(ScriptText::replaceAll("aXbXc", "X", "--", 100), "a--b--c");
    // The search goes on behind each replacement: the first "aa" becomes "a" and the last "a" is
    // kept. Scanning the result again would shrink it to "a".
    EXPECT_EQ(ScriptText::replaceAll("aaa", "aa", "a", 100), "aa");
    EXPECT_EQ(ScriptText::replaceAll("abc", "", "z", 100), "abc");
    EXPECT_EQ(ScriptText::onErrorSuffix("#FIND#=x#01#onerror#=*STOP* "), "*STOP* ");
    EXPECT_EQ(ScriptText::cutOnError("abc#OnError#=x"), "abc");
}

}  // namespace
}  // namespace sv
