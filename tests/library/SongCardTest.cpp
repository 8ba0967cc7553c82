/*
 * Checks how SongCard::fill turns an HTML template and one song's fields into a card, and how
 * templates are read and cards written. The fill tests go through fillWith, which supplies the
 * fields from a map in memory and answers questions about picture files from a set of paths, so no
 * picture has to exist on disk. The last two tests work on real files in a temporary folder.
 * Expected cards are compared whole, so a stray blank or a placeholder filled out of turn fails
 * too.
 */
#include "library/SongCard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

using sv::SongCard;

namespace {

struct Song {
    std::map<QString, QVariant> fields;
    // The returned function holds a pointer to this Song, so the Song must outlive it. A field
    // that was not set reads as a null QVariant, just like one stored as null.
    SongCard::FieldReader reader() const {
        return [this](const QString& f) {
            auto it = fields.find(f);
            return it == fields.end() ? QVariant() : it->second;
        };
    }
};

QString fillWith(const QString& templ, const Song& song, const std::set<QString>& files = {},
                 QStringList* errors = nullptr, const QString& coverFolder = QString()) {
    // The third argument is the blank picture put in where no cover is found. The lambda refers to
    // files by reference, which is enough because it is used during this call.
    return SongCard::fill(templ, song.reader(), "/app/htmlcards/white.gif",
                          [&](const QString& p) { return files.count(p) > 0; }, errors, coverFolder);
}

TEST(SongCard, ValuesReplaceTheirPlaceholdersAndNullsEmptyThem) {
    Song s;
    s.fields = {{"ID", 7}, {"Artist", "Abba"}, {"Title", "SOS"}, {"Comment", QVariant()}, {"Album", ""},
                {"Year", "1975"}};
    // Placeholder names are matched by case, so _mp3_artist_ stays. The year label is recognised
    // together with the blank after it: "_TMP3_YEAR_ _MP3_YEAR_" becomes "Year:1975", while
    // "_TMP3_YEAR_<" is left as it stands.
    const QString card = fillWith("_MP3_ARTIST_ - _MP3_TRACKTITLE_ (_MP3_ID_) [_MP3_COMMENT_] {_MP3_ALBUM_} "
                                  "_mp3_artist_ _MP3_ARTIST_ _TMP3_YEAR_ _MP3_YEAR_ _TMP3_YEAR_<",
                                  s);
    EXPECT_EQ(card, "Abba - SOS (7) [] {} _mp3_artist_ Abba Year:1975 _TMP3_YEAR_<");
}

TEST(SongCard, ValuesAreEscapedForTheBrowser) {
    Song s;
    s.fields = {{"Artist", "<script>alert('x')</script>"}, {"Title", "Tom & \"Jerry\""}};
    // The template's own tags pass through unchanged and only the values are escaped. Quotes need
    // it as well, because a value can stand inside an attribute, as the title does here.
    const QString card = fillWith("<b>_MP3_ARTIST_</b><i title=\"_MP3_TRACKTITLE_\">", s);
    EXPECT_EQ(card, "<b>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</b><i title=\"Tom &amp; &quot;Jerry&quot;\">");
}

TEST(SongCard, LaterPlaceholdersBroughtInByEarlierValuesAreFilledToo) {
    Song s;
    s.fields = {{"ID", 12}, {"Comment", "see _MP3_LYRICS_ / _MP3_ID_ / _MP3_ARTIST_"}, {"Lyrics", "la la"},
                {"Artist", "A"}};
    // Lyrics come after Comment, the ID comes again at the end; Artist came before Comment.
    EXPECT_EQ(fillWith("_MP3_COMMENT_", s), "see la la / 12 / _MP3_ARTIST_");
}

TEST(SongCard, CoverPictures) {
    // The plain placeholder is the stored cover, a numbered one its neighbour: /c/abc.jpg with
    // number 3 gives /c/abc_3.jpg. Number 49 is still filled, with the blank picture if the file
    // is missing, but 50 stays as text.
    const QString templ = "_MP3_COVER_|_MP3_COVER1_|_MP3_COVER3_|_MP3_COVER49_|_MP3_COVER50_";
    const QString blank = "/app/htmlcards/white.gif";
    struct Case {
        // A QVariant rather than a QString, so that a null cover can be a case beside a text of
        // blanks; both give the blank picture.
        QVariant cover;
        std::set<QString> files;
        QString expected;
    } cases[] = {
        {QVariant(), {}, blank + "|" + blank + "|" + blank + "|" + blank + "|_MP3_COVER50_"},
        {"   ", {}, blank + "|" + blank + "|" + blank + "|" + blank + "|_MP3_COVER50_"},
        {"/c/abc.jpg", {"/c/abc.jpg"}, "/c/abc.jpg|" + blank + "|" + blank + "|" + blank + "|_MP3_COVER50_"},
        // The test is made on the .jpg name, the stored text is put in.
        {"/c/abc.png", {"/c/abc.jpg"}, "/c/abc.png|" + blank + "|" + blank + "|" + blank + "|_MP3_COVER50_"},
        {"/c/abc.jpg", {"/c/abc_3.jpg", "/c/abc_49.jpg"},
         blank + "|" + blank + "|/c/abc_3.jpg|/c/abc_49.jpg|_MP3_COVER50_"},
        {"/c/a&b.jpg", {"/c/a&b.jpg"}, "/c/a&amp;b.jpg|" + blank + "|" + blank + "|" + blank + "|_MP3_COVER50_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cover.toString().toStdString());
        Song s;
        s.fields = {{"Cover", c.cover}};
        EXPECT_EQ(fillWith(templ, s, c.files), c.expected);
    }

    // The web import stores the name of the cover it saved: a relative text names a picture of
    // the covers folder, whatever the process's current folder; an absolute one is taken as it is.
    struct FolderCase {
        QString cover;
        std::set<QString> files;
        QString expected;
    } inFolder[] = {
        {"abc.jpg", {"/app/covers/abc.jpg", "/app/covers/abc_1.jpg"},
         "/app/covers/abc.jpg|/app/covers/abc_1.jpg|" + blank + "|" + blank + "|_MP3_COVER50_"},
        {"abc.jpg", {"abc.jpg"}, blank + "|" + blank + "|" + blank + "|" + blank + "|_MP3_COVER50_"},
        {"/c/abc.jpg", {"/c/abc.jpg"}, "/c/abc.jpg|" + blank + "|" + blank + "|" + blank + "|_MP3_COVER50_"},
    };
    // In the second case only the bare name abc.jpg exists, yet the card gets blanks, because the
    // file looked for is /app/covers/abc.jpg.
    for (const auto& c : inFolder) {
        SCOPED_TRACE(c.cover.toStdString());
        Song s;
        s.fields = {{"Cover", c.cover}};
        EXPECT_EQ(fillWith(templ, s, c.files, nullptr, "/app/covers/"), c.expected);
    }

    Song shortCover;
    // Unlike an empty cover, a text this short does not lead to the blank picture: the template
    // comes back with its cover placeholders unfilled and one error is added to the list.
    shortCover.fields = {{"Cover", "a.j"}};
    QStringList errors;
    EXPECT_EQ(fillWith(templ, shortCover, {}, &errors), templ);
    EXPECT_EQ(errors.size(), 1);
}

TEST(SongCard, LabelsAndTheirTrailingBlanks) {
    // File takes the blank after it along, so "_TMP3_FILE_ x" gives "File:x" and "_TMP3_FILE_<" is
    // no match. Genre, Personal Rating and Encoded By match without a blank and leave a following
    // one in place.
    const QString card = fillWith("_TMP3_GENRE_ _TMP3_FILE_ x _TMP3_FILE_<_TMP3_PRATING__TMP3_ENCODEDBY_ _TMP3_COVER_", {});
    EXPECT_EQ(card, "Genre: File:x _TMP3_FILE_<Personal Rating:Encoded By: Cover:");
}

TEST(SongCard, TemplateReadingAndCardWriting) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString templ = dir.filePath("simple.htm");

    EXPECT_EQ(SongCard::readTemplate(dir.filePath("missing.htm")), "");

    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>\xc3\xa9t\xc3\xa9</p>\r\nsecond\n");
    f.close();
    // Each line comes back ending in CR LF: the bare LF after "second" gains a CR, and the first
    // line's CR is not doubled.
    EXPECT_EQ(SongCard::readTemplate(templ), QString::fromUtf8("<p>\xc3\xa9t\xc3\xa9</p>\r\nsecond\r\n"));

    // Opening with WriteOnly alone empties the file, so the earlier lines do not count towards the
    // limit.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < SongCard::kMaxLines + 5; ++i) f.write("x\n");
    f.close();
    // Each "x" line is read as three characters, x, CR and LF, so this size means the five lines
    // beyond kMaxLines were dropped.
    EXPECT_EQ(SongCard::readTemplate(templ).size(), 3 * SongCard::kMaxLines);

    const QString out = dir.filePath("temp.htm");
    ASSERT_TRUE(SongCard::write(out, QString::fromUtf8("caf\xc3\xa9")));
    QFile o(out);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), QByteArray("caf\xc3\xa9\r\n"));

    QString error;
    // Missing folders are not created; the write returns false and fills in the error text.
    EXPECT_FALSE(SongCard::write(dir.filePath("no/such/folder/temp.htm"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SongCard, OnlyVisibleRegularFilesCountAsPictures) {
    QTemporaryDir dir;
    // The temporary QFile closes at the end of the statement and leaves an empty file behind, so a
    // picture counts by its presence, not its content.
    QFile(dir.filePath("a.jpg")).open(QIODevice::WriteOnly);
    QFile(dir.filePath(".hidden.jpg")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("folder.jpg");
    EXPECT_TRUE(SongCard::pictureExists(dir.filePath("a.jpg")));
    EXPECT_FALSE(SongCard::pictureExists(dir.filePath(".hidden.jpg")));
    EXPECT_FALSE(SongCard::pictureExists(dir.filePath("folder.jpg")));
    EXPECT_FALSE(SongCard::pictureExists(dir.filePath("b.jpg")));
}

}  // namespace
