#include "webimport/LyricsText.h"

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

struct Case {
    const char* input;
    const char* expected;
};

TEST(LyricsTextTest, NamesAreNormalisedForTheFirstSite) {
    const std::vector<Case> cases = {
        {"AC/DC", "ACDC"},
        {"Guns N' Roses", "GUNS N ROSES"},
        {"Don't Stop", "DONT STOP"},
        {"  (What's the Story) Morning Glory?  ", "WHATS THE STORY MORNING GLORY"},
        {"a_b[c]^d`e", "A_B[C]^D`E"},  // 91 to 96 stay
        {"{x}|~", "X"},
        {"Bj\xc3\xb6rk \xe2\x82\xac", "BJ\xc3\x96RK"},  // above 128 stays, the euro sign goes
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(LyricsText::normaliseName(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(LyricsText::songKey(QStringLiteral("DONT STOP")), QStringLiteral("dontstop.html"));
}

TEST(LyricsTextTest, SecondSiteNamesComeFromTheFirstSitesNames) {
    QString artist = QStringLiteral("GUNS N ROSES");
    QString title = QStringLiteral("DONT STOP");
    LyricsText::secondSiteNames(artist, title);
    EXPECT_EQ(artist, QStringLiteral("guns-n-roses"));
    EXPECT_EQ(title, QStringLiteral("dont-stop"));
    // Names the first site never saw: the artist's punctuation becomes "-", the title's goes.
    artist = QStringLiteral("AC/DC");
    title = QStringLiteral("T.N.T.");
    LyricsText::secondSiteNames(artist, title);
    EXPECT_EQ(artist, QStringLiteral("ac-dc"));
    EXPECT_EQ(title, QStringLiteral("tnt"));
}

TEST(LyricsTextTest, RunsOfLineBreaksShortenByThreePasses) {
    const QString br = QStringLiteral("\r\n");
    for (const auto& [run, kept] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {9, 3}}) {
        SCOPED_TRACE(run);
        EXPECT_EQ(LyricsText::cleanFirstSite(QStringLiteral("a") + br.repeated(run) + QStringLiteral("b"), {}),
                  QStringLiteral("a") + br.repeated(kept) + QStringLiteral("b"));
    }
    EXPECT_EQ(LyricsText::cleanFirstSite(QStringLiteral("\r\n\r\n a [ site.example ]\r\n b \r\n"),
                                         QStringLiteral("site.example")),
              QStringLiteral(" a \r\n b "));
}

TEST(LyricsTextTest, SongPageIsCapturedFromItsFirstLineBreakTag) {
    EXPECT_EQ(LyricsText::captureSongPage(QStringLiteral("<p>title</p><BR>one<br>two<bR><i>x</i>y")),
              QStringLiteral("\r\none\r\ntwo\r\nxy"));
    EXPECT_EQ(LyricsText::captureSongPage(QStringLiteral("<p>no line breaks</p>")), QString());
    // A "<BR" at the very end is no line break.
    EXPECT_EQ(LyricsText::captureSongPage(QStringLiteral("<br>a<BR")), QStringLiteral("\r\na"));
}

TEST(LyricsTextTest, TagsAreStripped) {
    const std::vector<Case> cases = {
        {"a<b>b</b><i>c</i>d", "abcd"},
        {"no tags at all", "no tags at all"},
        {"open <tag without end", "open <tag without end"},
        {"go -> <b>home</b> now", "go -> home now"},  // a ">" before any "<" stays as text
        {"<p>", ""},
        {"x<br>", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(LyricsText::STRIP_HTML_TAGS(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
    // Far past 32,767 characters, where a position kept in 16 bits would wrap around.
    const QString longText = QStringLiteral("<b>x</b>").repeated(20000);
    EXPECT_EQ(LyricsText::STRIP_HTML_TAGS(longText), QString(20000, u'x'));
}

TEST(LyricsTextTest, SecondSitePageIsCutBetweenItsMarkers) {
    EXPECT_EQ(LyricsText::cutSecondSite(QStringLiteral(
                  "LYRICS CELLPHONE</center>first line\rsecond\tline\r\n<a href=\"x\">")),
              QStringLiteral("first line\r\nsecondline\r\n"));
    // No "LYRICS", or a marker missing: nothing, never the whole page.
    for (const char* page : {"CELLPHONE</center>text<a href=", "LYRICS </center>text<a href=",
                             "LYRICS CELLPHONE text<a href=", "LYRICS CELLPHONE</center>text",
                             "LYRICS <a href= CELLPHONE</center>text"}) {
        SCOPED_TRACE(page);
        EXPECT_EQ(LyricsText::cutSecondSite(QString::fromLatin1(page)), QString());
    }
}

TEST(LyricsTextTest, PagesAreDecodedByTheirDeclaredCharacterSet) {
    const QByteArray cafe1252("caf\xe9");
    const QByteArray cafeUtf8("caf\xc3\xa9");
    const QString cafe = QString::fromUtf8(cafeUtf8);
    EXPECT_EQ(LyricsText::decodePage("<meta charset=\"windows-1252\">" + cafe1252), "<meta charset=\"windows-1252\">" + cafe);
    EXPECT_EQ(LyricsText::decodePage(cafe1252, "text/html; charset=ISO-8859-1"), cafe);
    EXPECT_EQ(LyricsText::decodePage(cafeUtf8, "text/html; charset=utf-8"), cafe);
    // Declared as Windows-1252 although the bytes are valid UTF-8: the declaration holds.
    EXPECT_EQ(LyricsText::decodePage(cafeUtf8, "text/html; charset=windows-1252"),
              QString::fromUtf8("caf\xc3\x83\xc2\xa9"));
    // Nothing declared: UTF-8 when valid, otherwise Windows-1252.
    EXPECT_EQ(LyricsText::decodePage(cafeUtf8), cafe);
    EXPECT_EQ(LyricsText::decodePage(cafe1252), cafe);
    // The Windows code page's own characters in 80 to 9F.
    EXPECT_EQ(LyricsText::decodePage("\x93q\x94", "text/html; charset=windows-1252"), QString::fromUtf8("\xe2\x80\x9cq\xe2\x80\x9d"));
}

}  // namespace
}  // namespace sv
