/*
 * Checks how titles and download names become file names, and how a cover picture is stored in a
 * folder. SAVE_COVER takes a source file, either converts it to JPEG or copies its bytes, and
 * returns the name written inside the folder, or nothing on failure. Its results show the same
 * character replacement and numbering that the SafeFileName tests check separately. The tests work
 * on real files in temporary folders, because a free name depends on what the folder already
 * holds.
 */
#include "engine/covers/CoverSaver.h"
#include "engine/covers/SafeFileName.h"

#include "TestFolder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::TestFolder;

QByteArray encoded(const char* format, bool alpha = false) {
    QImage image(8, 6, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The alpha value 0 makes the red fully transparent, so after flattening only the background
    // should be seen.
    image.fill(alpha ? QColor(255, 0, 0, 0) : QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1x1 GIF; Qt reads GIF but cannot write it.
QByteArray gifBytes() { return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="); }

QByteArray formatOf(const QString& path) {
    QImageReader reader(path);
    // The covers are named .jpg whatever they contain, so the format has to come from the bytes
    // and not from the extension.
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.format() : QByteArray();
}

TEST(SafeFileNameTest, CoverNameReplacesEachCharacterOfTheSet) {
    // A replaced character gives one dash and neighbours are not merged: the blank and bracket in
    // "Stop (Live)" become two. Control characters are dropped without a dash.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Don't Stop (Live)", "Don-t-Stop--Live-"},
        {"AC/DC\\Back", "AC-DC-Back"},
        {"a:b<c>d*e?f\"g|h", "a-b-c-d-e-f-g-h"},
        {"tab\there\x01\x7f", "tabhere"},
        {"", ""},
        {"..", ".."},
        {"Café", "Café"},
    };
    for (const auto& [title, name] : cases) EXPECT_EQ(SafeFileName::coverName(title), name) << title.toStdString();
}

TEST(SafeFileNameTest, DownloadPartKeepsBlanksAndBrackets) {
    EXPECT_EQ(SafeFileName::downloadPart("C:\\Songs/My (best)?.mp3"), "C--Songs-My (best)-.mp3");
    // Line ends and the NUL vanish. The length 13 is passed because the text would otherwise stop
    // at the NUL.
    EXPECT_EQ(SafeFileName::downloadPart(QString::fromUtf8("line\r\nbreak\0x", 13)), "linebreakx");
}

// The limit counts UTF-8 bytes. Three é take 6, so with a limit of 5 two remain. In the emoji case
// 1 + 4 bytes exceed 4, and the cut comes there, without going on to fit the "b".
TEST(SafeFileNameTest, CapBytesNeverCutsACharacter) {
    EXPECT_EQ(SafeFileName::capBytes("abcdef", 4), "abcd");
    EXPECT_EQ(SafeFileName::capBytes("ééé", 5), "éé");      // 2 bytes each
    EXPECT_EQ(SafeFileName::capBytes(QString::fromUtf8("a😀b"), 4), "a");  // 4-byte letter does not fit
    EXPECT_EQ(SafeFileName::capBytes("short", 200), "short");
}

TEST(SafeFileNameTest, FreeNameNumbersPastEveryKindOfEntry) {
    TestFolder folder;
    EXPECT_EQ(SafeFileName::freeName(folder.path(), "song", ".jpg").value_or("?"), "song.jpg");
    TestFolder::write(folder.file("song.jpg"), "x");
    EXPECT_EQ(SafeFileName::freeName(folder.path(), "song", ".jpg").value_or("?"), "song_1.jpg");
    QDir(folder.path()).mkdir("song_1.jpg");
    // An ordinary existence check follows the link and finds nothing, yet writing under that name
    // would create the file the link points to.
    QFile::link(folder.file("nowhere"), folder.file("song_2.jpg"));  // a dangling link is taken too
    EXPECT_EQ(SafeFileName::freeName(folder.path(), "song", ".jpg").value_or("?"), "song_3.jpg");
}

TEST(SafeFileNameTest, DownloadTargetStaysInItsFolder) {
    TestFolder folder;
    const auto first = SafeFileName::downloadTarget(folder.path(), "My/Song", "..\\..\\etc/passwd.mp3");
    ASSERT_TRUE(first);
    // The dots may stay, since without separators they cannot lead out of the folder. On a clash
    // the number goes before the extension, as in "passwd_1.mp3".
    EXPECT_EQ(*first, folder.file("My-Song - ..-..-etc-passwd.mp3"));
    TestFolder::write(*first, "x");
    EXPECT_EQ(SafeFileName::downloadTarget(folder.path(), "My/Song", "..\\..\\etc/passwd.mp3").value_or("?"),
              folder.file("My-Song - ..-..-etc-passwd_1.mp3"));
    const auto longName = SafeFileName::downloadTarget(folder.path(), QString(300, 'x'), "n.txt");
    ASSERT_TRUE(longName);
    // Measured in bytes, since common Linux file systems limit a name to 255 bytes and not
    // characters. The shortening must spare the extension.
    EXPECT_LE(QFileInfo(*longName).fileName().toUtf8().size(), 255);
    EXPECT_TRUE(longName->endsWith(".txt"));
}

class CoverSaverTest : public ::testing::Test {
protected:
    QString source() const { return work.file("buffercover.jpg"); }
    QString covers() const { return work.file("covers"); }
    void SetUp() override { QDir(work.path()).mkdir("covers"); }
    TestFolder work;
};

TEST_F(CoverSaverTest, ConvertsEveryReadableFormatToJpeg) {
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"jpeg", encoded("JPG")}, {"png", encoded("PNG")}, {"transparent png", encoded("PNG", true)},
        {"gif", gifBytes()},
    };
    int n = 0;
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TestFolder::write(source(), bytes);
        const auto name = CoverSaver::SAVE_COVER(source(), covers(), "Don't Stop (Live)", true);
        // The title is the same in each pass and the earlier covers stay, so the names run from no
        // number to _1, _2 and _3. The transparent PNG is the third case and gets _2.
        const QString expected = n == 0 ? QString("Don-t-Stop--Live-.jpg") : QString("Don-t-Stop--Live-_%1.jpg").arg(n);
        ASSERT_TRUE(name);
        EXPECT_EQ(*name, expected);
        EXPECT_EQ(formatOf(QDir(covers()).filePath(expected)), "jpeg");
        ++n;
    }
    // Transparent parts are laid on white, not black.
    const QImage flat(QDir(covers()).filePath("Don-t-Stop--Live-_2.jpg"));
    // White gives a gray value near 255, black 0, and the red with its transparency ignored about
    // 87. The limit is 200 because JPEG does not keep colours exactly.
    EXPECT_GT(qGray(flat.pixel(3, 3)), 200);
}

TEST_F(CoverSaverTest, WithoutConversionTheBytesAreCopied) {
    TestFolder::write(source(), gifBytes());
    const QString folderWithSlash = covers() + "/";
    // An empty title leaves just the extension, which is .jpg even for copied GIF bytes. The slash
    // at the end of the folder makes no difference.
    EXPECT_EQ(CoverSaver::SAVE_COVER(source(), folderWithSlash, "", false).value_or("?"), ".jpg");
    EXPECT_EQ(TestFolder::read(QDir(covers()).filePath(".jpg")), gifBytes());
}

// Covers three ways to fail: a source that is no picture, a source that is absent, and a target
// folder that does not exist. The covers folder must be empty at the end, so a failed save may not
// leave a file behind.
TEST_F(CoverSaverTest, NothingIsRecordedWhenNothingWasWritten) {
    TestFolder::write(source(), "<html>not a picture</html>");
    EXPECT_FALSE(CoverSaver::SAVE_COVER(source(), covers(), "Song", true));
    EXPECT_FALSE(CoverSaver::SAVE_COVER(work.file("absent.jpg"), covers(), "Song", false));
    TestFolder::write(source(), encoded("PNG"));
    EXPECT_FALSE(CoverSaver::SAVE_COVER(source(), work.file("no-such-folder"), "Song", true));
    EXPECT_TRUE(QDir(covers()).isEmpty());
}

TEST_F(CoverSaverTest, TitleWithSeparatorsLandsInTheCoversFolder) {
    TestFolder::write(source(), encoded("PNG"));
    // Both kinds of separator become dashes, so the title adds no path levels and the cover lies
    // directly in the given folder.
    EXPECT_EQ(CoverSaver::SAVE_COVER(source(), covers(), "../a\\b/c", false).value_or("?"), "..-a-b-c.jpg");
    EXPECT_TRUE(QFile::exists(QDir(covers()).filePath("..-a-b-c.jpg")));
}

}  // namespace
}  // namespace sv
