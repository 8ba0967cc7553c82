// Round trips through files made at run time by lame and tagged by id3v2, eyeD3 and mid3v2
// (or built by hand where no tool writes such a tag): after Update, mutagen must read exactly
// the values written and every other frame unchanged, and the audio after the tag must be
// byte-identical.
#include "tags/cMP3ID3v2.h"

#include "TagTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace sv {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The interpreter that has mutagen (the system's, where another python3 comes first).
std::string mutagenPython() {
    // Takes the first interpreter whose "import mutagen" exits with 0. An empty result means
    // neither has it, and missing() turns that into a skip.
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (run({python, "-c", "import mutagen"}) == 0)
            return python;
    return {};
}

// Where the audio begins: after a valid tag header at the first byte and its region.
std::size_t audioStart(const Bytes& file) {
    // Anything that fails this test counts as untagged, so the audio starts at byte 0. Size bytes
    // carry seven bits each, so a set top bar bit in one of them rules the header out.
    if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3' || file[3] < 2 ||
        file[3] > 4 || ((file[6] | file[7] | file[8] | file[9]) & 0x80))
        return 0;
    // Size bytes 00 00 0F 76 give 15 * 128 + 118 = 2038; with the ten header bytes the audio then
    // starts at 2048.
    const std::size_t size = (std::size_t(file[6]) << 21) | (std::size_t(file[7]) << 14) |
                             (std::size_t(file[8]) << 7) | file[9];
    // The stored size leaves out both the header and the optional version-2.4 footer (flag 0x10),
    // ten bytes each.
    return 10 + size + (file[3] == 4 && (file[5] & 0x10) ? 10 : 0);
}

// Fixture whose input files are made once and shared. Each test starts with missing(), prepares
// its own tagged file, and hands it to editAndCheck with the values to write and whether the file
// must keep its layout.
class ID3v2RoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        // Without lame there is no song to encode; the tests then skip through missing(), which
        // they call with "lame" in the list.
        if (!haveTool("lame"))
            return;
        writeWav(dir_->file("tone.wav"), 44100, 2, 3);
        run({"lame", "--quiet", "-b", "128", dir_->file("tone.wav"), dir_->file("plain.mp3")});
        Bytes picture = bytes("\xFF\xD8\xFF\xE0");
        // Positions 0 and 1 of every 40 hold FF E0, which looks like the start of an MPEG frame,
        // so the picture carries 750 planted pairs.
        for (int i = 0; i < 30000; ++i)  // bytes that unsynchronisation has to escape
            picture.push_back(i % 40 == 0 ? 0xFF : i % 40 == 1 ? 0xE0 : std::uint8_t(i * 13));
        writeFile(dir_->file("cover.jpg"), picture);
        // The zero bytes in the middle would cut the data short if it were ever handled as a C
        // string.
        writeFile(dir_->file("object.bin"), Bytes{0, 1, 2, 0xFF, 0, 0xFE, 9});
        writeFile(dir_->file("lyrics.txt"), bytes("First line\nZweite Zeile \xC3\xBC"));
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // Returns true when the test has to be skipped. It must run before anything that uses python_,
    // since this is where that gets filled.
    static bool missing(std::initializer_list<const char*> tools) {
        if (missingTool(tools, "ID3v2 round trips"))
            return true;
        // Looked up once and kept for the later tests; a failed search leaves it empty, so the
        // next test searches again.
        if (python_.empty())
            python_ = mutagenPython();
        if (python_.empty()) {
            std::cerr << "*** SKIPPED: python3 with mutagen is not installed; ID3v2 round trips "
                         "did not run ***\n";
            return true;
        }
        return false;
    }

    // A fresh copy of the encoded song.
    static std::string song(const std::string& name) {
        const std::string path = dir_->file(name);
        fs::copy_file(dir_->file("plain.mp3"), path, fs::copy_options::overwrite_existing);
        return path;
    }

    // ASSERT_EQ needs a void function and leaves only this one: after a failed tool the test is
    // marked as failed, but its caller carries on.
    static void runOk(const std::vector<std::string>& args) {
        std::string out;
        ASSERT_EQ(run(args, &out), 0) << args[0] << " failed: " << out;
    }

    // Sets the title and the comment (none: the comments are left as they are) through Update,
    // then checks the result with mutagen, the audio bytes and (when asked) the decoded audio.
    static void editAndCheck(const std::string& path, const std::string& title,
                             const std::optional<std::string>& comment, bool expectInPlace, bool decode = false,
                             const std::string& year = {}) {
        const fs::path p(path);
        const std::string original = (p.parent_path() / ("orig-" + p.filename().string())).string();
        // The copy must be taken before Update changes the file. It is overwritten on each call,
        // so a second edit of the same path is compared with the result of the first, not with the
        // tool's own tag.
        fs::copy_file(path, original, fs::copy_options::overwrite_existing);
        const Bytes before = readFile(path);

        cMP3ID3v2 tag;
        tag.setMP3File(path);
        tag.setTitle(title);
        // No value means setComment is not called at all, which differs from setting an empty
        // comment.
        if (comment)
            tag.setComment(*comment);
        if (!year.empty())
            tag.setYear(year);
        tag.Update();

        const Bytes after = readFile(path);
        const std::size_t oldStart = audioStart(before), newStart = audioStart(after);
        // In place means that both the start of the audio and the file size are unchanged; a tag
        // that grew or shrank alters at least one of them.
        EXPECT_EQ(newStart == oldStart && after.size() == before.size(), expectInPlace)
            << "old region " << oldStart << ", new region " << newStart;
        // A tag that had to be rebuilt must end on a multiple of 2048 bytes, for example a stored
        // size of 2038 plus the ten header bytes.
        if (!expectInPlace)
            EXPECT_EQ(newStart % 2048, 0u);
        EXPECT_TRUE(Bytes(after.begin() + newStart, after.end()) ==
                    Bytes(before.begin() + oldStart, before.end()))
            << "the audio after the tag changed";

        std::string out;
        // The checker gets the untouched copy as well as the edited file, so it can compare the
        // frames that were not set. The year goes last because it is passed only when one was set.
        std::vector<std::string> check{python_, SV_ID3CHECK, original, path, title, comment.value_or("-")};
        if (!year.empty())
            check.push_back(year);
        EXPECT_EQ(run(check, &out), 0) << out;
        checkWithFfmpeg(path, title, comment, year);

        // A new object has to read the values from the file; the one used for writing could answer
        // from memory.
        cMP3ID3v2 back;
        back.setMP3File(path);
        EXPECT_EQ(back.Title(), title);
        if (comment) {
            EXPECT_EQ(back.Comment(), *comment);
        }

        if (decode) {
            runOk({"lame", "--quiet", "--decode", original, original + ".wav"});
            runOk({"lame", "--quiet", "--decode", path, path + ".wav"});
            const Bytes a = readFile(original + ".wav"), b = readFile(path + ".wav");
            std::size_t at = 0;
            // Finds the first differing byte for the failure message only. When one file is a
            // prefix of the other, this ends at the shorter length.
            while (at < a.size() && at < b.size() && a[at] == b[at])
                ++at;
            EXPECT_TRUE(a == b) << "the decoded audio differs: " << a.size() << " and " << b.size()
                                << " bytes, from byte " << at;
        }
    }

    // ffmpeg reads the file without a complaint (it drops a frame whose UTF-16 strings lack
    // their byte-order marks, with "Incorrect BOM value") and shows the values written.
    static void checkWithFfmpeg(const std::string& path, const std::string& title,
                                const std::optional<std::string>& comment, const std::string& year) {
        // Returns instead of skipping, so the mutagen and byte comparisons still count where
        // ffmpeg is not installed.
        if (missingTool({"ffmpeg", "ffprobe"}, "ffmpeg's reading of the written tags"))
            return;
        std::string out;
        EXPECT_EQ(run({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a", "-f", "null", "-"}, &out), 0);
        // The test pictures are no real images: what the picture decoder says of them is no
        // complaint about the tag.
        std::string complaints, line;
        // Tells whether the previous line was filtered out. A "Last message repeated" line refers
        // to the line before it, so it is dropped after an [mjpeg line but kept after any other
        // complaint.
        bool dropped = false;
        for (std::istringstream lines(out); std::getline(lines, line);) {
            const bool repeat = line.find("Last message repeated") != std::string::npos;
            if (line.rfind("[mjpeg @", 0) == 0 || (repeat && dropped)) {
                dropped = true;
                continue;
            }
            dropped = false;
            complaints += line + "\n";
        }
        EXPECT_EQ(complaints, "") << "ffmpeg complains about " << path;
        // Emptied so that nothing ffmpeg printed can satisfy the searches in ffprobe's output.
        out.clear();
        EXPECT_EQ(run({"ffprobe", "-v", "error", "-show_entries", "format_tags=title,comment,date", "-of",
                       "default=noprint_wrappers=1", path},
                      &out),
                  0);
        // The closing newline makes the search cover the end of the value: "Short" is not found in
        // "TAG:title=Shorter".
        EXPECT_NE(out.find("TAG:title=" + title + "\n"), std::string::npos) << out;
        // The search expects the value on a single line, so a comment with line breaks is left to
        // the other checks.
        if (comment && comment->find('\n') == std::string::npos) {
            EXPECT_NE(out.find("TAG:comment=" + *comment + "\n"), std::string::npos) << out;
        }
        // An old date must be gone as a whole: "2011-03-04" would not match a year of 2011,
        // because the newline has to follow directly.
        if (!year.empty())
            EXPECT_NE(out.find("TAG:date=" + year + "\n"), std::string::npos) << out;
    }

    // Static because SetUpTestSuite is, and shared by all tests of the suite; each test therefore
    // uses file names of its own.
    static std::unique_ptr<TempDir> dir_;
    static std::string python_;
};

std::unique_ptr<TempDir> ID3v2RoundTrip::dir_;
std::string ID3v2RoundTrip::python_;

TEST_F(ID3v2RoundTrip, Id3v2ToolVersion3GrowsTheTag) {
    if (missing({"lame", "id3v2"}))
        GTEST_SKIP() << "tool missing";
    const std::string path = song("id3v2.mp3");
    runOk({"id3v2", "-t", "Old Title", "-a", "The Artist", "-A", "The Album", "-y", "1999", "-c",
           "Old comment", "-T", "3", "-g", "17", path});
    // More than 3000 bytes of comment force the tag to grow and the audio to move, so the decoded
    // sound is compared too. The snowman in the title lies outside Latin-1.
    editAndCheck(path, "Nouveau titre \xE2\x98\x83", std::string(3000, 'c') + " \xC3\xA9t\xC3\xA9",
                 false, true);
}

TEST_F(ID3v2RoundTrip, EyeD3Version3WithPictureAndBinaryFrames) {
    if (missing({"lame", "eyeD3"}))
        GTEST_SKIP() << "tool missing";
    const std::string path = song("eyed3-v23.mp3");
    // The literal is split before the "e" of the first comment because a hex escape takes in every
    // hex digit that follows, and \x9Fe would be one oversized character. The second comment has
    // its own description and language, so the tag holds two comment frames.
    runOk({"eyeD3", "-Q", "--to-v2.3", "--encoding", "utf16", "-t", "\xC3\x9Cn\xC3\xAF", "-a",
           "\xC3\x84rtist", "-A", "Alb\xC3\xBCm", "--recording-date", "2003", "-n", "7", "-G", "Rock",
           "--add-comment", "Gr\xC3\xBC\xC3\x9F" "e", "--add-comment", "other:desc:deu",
           "--add-image", dir_->file("cover.jpg") + ":FRONT_COVER:The cover",
           "--add-popularity", "me@example.com:196:12", "--play-count", "42",
           "--unique-file-id", "http://ids.example:ID-0042", "--url-frame", "WOAR:http://artist.example/",
           "--user-text-frame", "MOOD:calm", "--add-object",
           dir_->file("object.bin") + ":application/x-test:An object:object.bin", path});
    editAndCheck(path, "Short", "Kurz", true);
    // Written again, now from our own tag.
    editAndCheck(path, "Second \xE6\x97\xA5\xE6\x9C\xAC", "again", true);
}

TEST_F(ID3v2RoundTrip, EyeD3Version4Utf8WithLyrics) {
    if (missing({"lame", "eyeD3"}))
        GTEST_SKIP() << "tool missing";
    const std::string path = song("eyed3-v24.mp3");
    runOk({"eyeD3", "-Q", "--to-v2.4", "--encoding", "utf8", "-t", "\xE6\x97\xA5\xE6\x9C\xAC", "-a",
           "Artist", "--recording-date", "2004-05-06", "-G", "Jazz", "--add-comment", "Note:desc:eng",
           "--add-lyrics", dir_->file("lyrics.txt"), "--user-text-frame", "K\xC3\xA9Y:v\xC3\xA4lue",
           "--add-image", dir_->file("cover.jpg") + ":FRONT_COVER:\xC3\xA9t\xC3\xA9", path});
    // No year is passed, so the full date 2004-05-06 belongs to the frames that must survive. The
    // tag's only comment so far has a description, yet Comment() must return the new text
    // afterwards.
    editAndCheck(path, "Titel", "Kommentar \xE2\x82\xAC", true);
}

TEST_F(ID3v2RoundTrip, Mid3v2Version4WithPicture) {
    if (missing({"lame", "mid3v2"}))
        GTEST_SKIP() << "tool missing";
    const std::string path = song("mid3v2.mp3");
    // This first save leaves no padding, so the room for the longer title has to come from the
    // mid3v2 run below. The PRIV frame holds every byte value once.
    runOk({python_, "-c",
           "import sys\n"
           "from mutagen.id3 import ID3, APIC, PRIV, TXXX\n"
           "t = ID3()\n"
           "t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='c', data=open(sys.argv[2], 'rb').read()))\n"
           "t.add(PRIV(owner='owner', data=bytes(range(256))))\n"
           "t.save(sys.argv[1], v2_version=4, padding=lambda info: 0)\n",
           path, dir_->file("cover.jpg")});
    runOk({"mid3v2", "-t", "T\xC3\xAFtle", "-a", "\xC3\x84rtist", "-y", "2010-03-04", "-c",
           "Kommentar", "-T", "5/12", "--USLT", "la la", "--TCOM", "Composer", path});
    editAndCheck(path, "A longer title than before", "c", true);
}

// mutagen ends every version-2.4 value with its terminator. A title-only edit leaves the other
// frames as mutagen reads them: one value each (not one and an empty one), in UTF-8 and in
// UTF-16 big-endian, in plain, user-defined, multi-value and comment frames.
TEST_F(ID3v2RoundTrip, TerminatedVersion4ValuesKeepTheirCountWhenTheTitleChanges) {
    if (missing({"lame"}))
        GTEST_SKIP() << "tool missing";
    // mutagen's encoding 3 is UTF-8 and 2 is UTF-16 big-endian without a byte-order mark.
    for (const char* encoding : {"3", "2"}) {
        SCOPED_TRACE(std::string("encoding ") + encoding);
        const std::string path = song(std::string("terminated-") + encoding + ".mp3");
        runOk({python_, "-c",
               "import sys\n"
               "from mutagen.id3 import ID3, TIT2, TOPE, TPE1, TPE2, TCOM, TXXX, COMM\n"
               "e = int(sys.argv[2])\n"
               "t = ID3()\n"
               "t.add(TIT2(encoding=e, text=['Old']))\n"
               "t.add(TOPE(encoding=e, text=['Orig \u041e\u043b\u044c\u0433\u0430']))\n"
               "t.add(TPE2(encoding=e, text=['\u0410\u043b\u044c\u0431\u043e\u043c']))\n"
               "t.add(TCOM(encoding=e, text=['Caf\u00e9 \u6771']))\n"
               "t.add(TPE1(encoding=e, text=['One', '\u0414\u0432\u0430']))\n"
               "t.add(TXXX(encoding=e, desc='MOOD', text=['\u0442\u0438\u0445\u043e']))\n"
               "t.add(COMM(encoding=e, lang='deu', desc='Notiz', text=['\u00dcber \u2603']))\n"
               "t.save(sys.argv[1], v2_version=4)\n",
               path, encoding});
        editAndCheck(path, "New", std::nullopt, true);
    }
}

TEST_F(ID3v2RoundTrip, NonLatinCommentAndANewYearOnAVersion4Tag) {
    if (missing({"lame", "mid3v2"}))
        GTEST_SKIP() << "tool missing";
    const std::string path = song("v24-date.mp3");
    runOk({"mid3v2", "-t", "Title", "-y", "2010-03-04T05:06", "-c", "Old", path});
    // The title stays the same while the old date carries month, day and time, all of which the
    // bare year has to replace.
    editAndCheck(path, "Title", "\xE6\x9D\xB1\xE4\xBA\xAC", true, false, "2011");
    // The same year again keeps nothing stale either.
    editAndCheck(path, "\xE6\x9D\xB1", "\xE6\x9D\xB1\xE4\xBA\xAC", true, false, "2011");
}

TEST_F(ID3v2RoundTrip, HandBuiltVersion2AndUnsynchronisedTags) {
    if (missing({"lame"}))
        GTEST_SKIP() << "tool missing";
    const Bytes audio = readFile(dir_->file("plain.mp3"));
    const Bytes picture = readFile(dir_->file("cover.jpg"));

    // Version 2.2: short IDs, a picture with a three-letter format.
    const Bytes v22 = tag(2, frameV22("TT2", latin1Text("Two")) + frameV22("TP1", latin1Text("Artist")) +
                                 frameV22("COM", Bytes{0} + bytes("eng") + Bytes{0} + bytes("old")) +
                                 frameV22("PIC", Bytes{0} + bytes("JPG") + Bytes{3, 0} + picture) +
                                 frameV22("TCM", latin1Text("Composer")));
    writeFile(dir_->file("v22.mp3"), v22 + audio);
    // The new texts are hardly longer than the old ones, yet the tag is expected to be laid out
    // anew and the audio to move.
    editAndCheck(dir_->file("v22.mp3"), "Zwei", "neu", false);

    // Version 2.3 with the whole tag unsynchronised.
    Bytes frames = frame("TIT2", latin1Text("Unsync")) +
                   frame("APIC", Bytes{0} + bytes("image/jpeg") + Bytes{0, 3, 0} + picture) +
                   frame("PRIV", bytes("o") + Bytes{0, 0xFF, 0xF0, 0xFF, 0x00, 0xFF});
    Bytes escaped;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        escaped.push_back(frames[i]);
        // A zero goes after each FF that is followed by E0 or above, by 00, or by nothing. The
        // PRIV bytes FF F0 FF 00 FF become FF 00 F0 FF 00 00 FF 00; the lookahead reads the
        // unescaped frames, so inserted zeros are not escaped again.
        if (frames[i] == 0xFF && (i + 1 == frames.size() || frames[i + 1] >= 0xE0 || frames[i + 1] == 0))
            escaped.push_back(0);
    }
    // Flag 0x80 marks the whole tag as unsynchronised, and the stored size counts the bytes after
    // escaping plus 100 bytes of padding.
    const Bytes unsync = id3Header(3, static_cast<std::uint32_t>(escaped.size() + 100), 0x80) +
                         escaped + Bytes(100, 0);
    writeFile(dir_->file("unsync.mp3"), unsync + audio);
    // Both titles have six letters, so mainly the added comment needs room; in Latin-1 its frame
    // takes 18 bytes, less than the padding.
    editAndCheck(dir_->file("unsync.mp3"), "Synced", "now", true);
}

TEST_F(ID3v2RoundTrip, AStrayID3InTheAudioIsNeverTakenForTheTag) {
    if (missing({"lame"}))
        GTEST_SKIP() << "tool missing";
    Bytes audio = readFile(dir_->file("plain.mp3"));
    const Bytes fake = tag(3, frame("TIT2", latin1Text("Fake")), 30);
    // Overwrites audio bytes instead of inserting, so the length stays the same; the song must be
    // longer than 20000 bytes plus the fake tag.
    std::copy(fake.begin(), fake.end(), audio.begin() + 20000);
    writeFile(dir_->file("stray.mp3"), audio);
    // The planted tag counts as audio here: it must come through byte for byte, while the real tag
    // is added in front of the file.
    editAndCheck(dir_->file("stray.mp3"), "Real", "tagged", false, true);
}

}  // namespace
}  // namespace sv
