// Files written by real encoders and taggers, made at run time: what the tools wrote must be
// what the readers give.
#include "tags/MP3FileReader.h"
#include "tags/ReadFunctions.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include "TagTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace sv {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Fixture whose WAV, picture and lyrics inputs are made once and shared by the tests. The folder
// is shared as well, so each encoded file needs its own name or it would collide with another
// test's output.
class RealToolFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder must exist before anything below asks it for a path.
        dir_ = std::make_unique<TempDir>();
        // Ten seconds each, so the frame-count estimate lands well inside one whole second.
        writeWav(dir_->file("stereo44.wav"), 44100, 2, 10);
        writeWav(dir_->file("mono44.wav"), 44100, 1, 10);
        writeWav(dir_->file("stereo22.wav"), 22050, 2, 10);
        writeWav(dir_->file("mono22.wav"), 22050, 1, 10);
        // The length of 7 is given because the literal contains zero bytes; without it the string
        // would end before its first character.
        std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string("\x00\x10JFIF\x00", 7);
        Bytes picture = bytes(jpeg);
        for (int i = 0; i < 12000; ++i)  // picture bytes that look like frame starts
            picture.push_back(i % 50 == 0 ? 0xFF : i % 50 == 1 ? 0xFB : std::uint8_t(i * 7));
        writeFile(dir_->file("cover.jpg"), picture);
        writeFile(dir_->file("lyrics.txt"), bytes("First line\nZweite Zeile \xC3\xBC"));
    }
    // Releases the folder when the suite ends instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { dir_.reset(); }

    // Only reports whether a tool is absent. The skip itself stays in each test body, because
    // GTEST_SKIP returns from just the function it is written in.
    static bool missing(std::initializer_list<const char*> tools) {
        return missingTool(tools, "real-file checks");
    }

    // Returns nothing because ASSERT_EQ needs a void function. A failure ends only this helper,
    // not its caller, so the test continues into its own checks. The argument list must not be
    // empty, as args[0] names the program.
    static void runOk(const std::vector<std::string>& args) {
        std::string out;
        const int rc = run(args, &out);
        ASSERT_EQ(rc, 0) << args[0] << " failed: " << out;
    }

    // Encodes a WAV of the fixture folder with lame and the given options.
    static std::string encode(const std::string& name, const std::string& wav,
                              std::vector<std::string> options) {
        const std::string out = dir_->file(name);
        // Options go before the input and output paths. Both names are taken relative to the
        // fixture folder, and the full output path is returned for the readers.
        std::vector<std::string> args{"lame", "--quiet"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(dir_->file(wav));
        args.push_back(out);
        runOk(args);
        return out;
    }

    // Gives just the digits; callers add the unit.
    static std::string length(const std::string& path) {
        return std::to_string(fs::file_size(path));
    }

    static std::unique_ptr<TempDir> dir_;
};

// Stays empty until SetUpTestSuite runs, so the helpers above cannot be used during static
// initialisation.
std::unique_ptr<TempDir> RealToolFiles::dir_;

TEST_F(RealToolFiles, LameEncodings) {
    if (missing({"lame"}))
        GTEST_SKIP() << "lame missing";
    // The four variable-rate rows pair MPEG-1 and MPEG-2 with stereo and mono, which covers each
    // place where the "Xing" mark can sit. The 22050 Hz inputs are what make lame write MPEG-2.
    const struct {
        const char* name;
        const char* wav;
        // For constant-rate rows the "-b" value must come second, since the expected bit rate is
        // read from options[1].
        std::vector<std::string> options;
        bool vbr;
        const char *version, *rate, *mode, *crc;
    } cases[] = {
        {"cbr", "stereo44.wav", {"-b", "128", "-m", "j"}, false, "MPEG 1.0", "44100 Hz", " Joint Stereo", "No"},
        {"cbr-crc", "stereo44.wav", {"-b", "192", "-m", "s", "-p"}, false, "MPEG 1.0", "44100 Hz", " Stereo", "Yes"},
        {"cbr-mpeg2-mono", "mono22.wav", {"-b", "64", "-m", "m"}, false, "MPEG 2.0", "22050 Hz", " Mono", "No"},
        {"vbr-stereo", "stereo44.wav", {"-V", "2", "-m", "j"}, true, "MPEG 1.0", "44100 Hz", " Joint Stereo", "No"},
        {"vbr-mono", "mono44.wav", {"-V", "2", "-m", "m"}, true, "MPEG 1.0", "44100 Hz", " Mono", "No"},
        {"vbr-mpeg2-stereo", "stereo22.wav", {"-V", "5", "-m", "j"}, true, "MPEG 2.0", "22050 Hz", " Joint Stereo", "No"},
        {"vbr-mpeg2-mono", "mono22.wav", {"-V", "5", "-m", "m"}, true, "MPEG 2.0", "22050 Hz", " Mono", "No"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = encode(std::string(c.name) + ".mp3", c.wav, c.options);
        MpegInfo info;
        // Asserted, because the texts compared below are empty when no header is found.
        ASSERT_TRUE(READ_MP3_HEADER(file, info));
        EXPECT_EQ(info.VersionText, c.version);
        EXPECT_EQ(info.LayerText, "layer 3");
        EXPECT_EQ(info.SampleRateText, c.rate);
        EXPECT_EQ(info.ChannelModeText, c.mode);
        EXPECT_EQ(info.CrcFlag, c.crc);
        EXPECT_EQ(info.CopyrightFlag, " No");
        EXPECT_EQ(info.OriginalFlag, " Yes");
        EXPECT_EQ(info.EmphasisText, " None");
        EXPECT_EQ(info.FileSizeText, length(file) + " bytes");
        // With 385 frames, 328 remain after the start-up ones. Six seconds use 230, two more use
        // 76, and the last 22 start the ninth. Any count from 364 to 402 gives the same answer.
        // MPEG-2 frames hold half the samples at half the rate, so their count is about equal.
        if (c.vbr) {
            // About 385 frames: 57 start-up frames, then 38/38/39 a second gives 9 seconds.
            EXPECT_EQ(info.DurationText, "9 seconds");
            // Dividing by 9000 combines the 9 estimated seconds with the step from bits to
            // kilobits. The estimate is used here, not the true ten seconds, so the shown rate is
            // a little higher than the real average.
            EXPECT_EQ(info.BitRateText,
                      std::to_string(fs::file_size(file) * 8 / 9000) + " Kbit (VBR)");
        } else {
            EXPECT_EQ(info.DurationText, "10 seconds");
            EXPECT_EQ(info.BitRateText, c.options[1] + "Kbit");
        }
    }
}

TEST_F(RealToolFiles, Id3v2ToolWritesVersion3AndVersion1) {
    if (missing({"lame", "id3v2"}))
        GTEST_SKIP() << "tool missing";
    const std::string file = encode("id3v2tool.mp3", "stereo44.wav", {"-b", "128"});
    // One call writes both tag versions, so the same values can be checked through both readers.
    runOk({"id3v2", "-t", "Song Title", "-a", "The Artist", "-A", "The Album", "-y", "1999",
           "-c", "A comment", "-T", "3", "-g", "17", file});

    const MP3FileData d = MP3FileReader::read(file);
    EXPECT_TRUE(d.id3v2.HasID3v2Tag());
    EXPECT_EQ(d.id3v2.ID3v2TagVersion(), 3);
    EXPECT_EQ(d.id3v2.HeaderPosition(), 4);
    EXPECT_EQ(d.id3v2.Title(), "Song Title");
    EXPECT_EQ(d.id3v2.Artist(), "The Artist");
    EXPECT_EQ(d.id3v2.Album(), "The Album");
    EXPECT_EQ(d.id3v2.Year(), "1999");
    EXPECT_EQ(d.id3v2.Comment(), "A comment");
    // The version 2 track is text and can hold forms such as "5/12", while the version 1 track
    // further down is a number.
    EXPECT_EQ(d.id3v2.Track(), "3");
    // The genre was given as number 17, so both the number and its name come back. Where a tagger
    // below is given the name "Rock" instead, Genre() is 255 and only OtherGenreName() tells the
    // genre.
    EXPECT_EQ(d.id3v2.Genre(), 17);
    EXPECT_EQ(d.id3v2.OtherGenreName(), "Rock");

    EXPECT_TRUE(d.id3v1.HasID3v1Tag());
    EXPECT_EQ(d.id3v1.Title(), "Song Title");
    EXPECT_EQ(d.id3v1.Artist(), "The Artist");
    EXPECT_EQ(d.id3v1.Album(), "The Album");
    EXPECT_EQ(d.id3v1.Year(), "1999");
    EXPECT_EQ(d.id3v1.Comment(), "A comment");
    EXPECT_EQ(d.id3v1.Track(), 3);
    EXPECT_EQ(d.id3v1.Genre(), 17);

    EXPECT_TRUE(d.mpegFound);
    EXPECT_EQ(d.mpeg.BitRateText, "128Kbit");
    EXPECT_EQ(d.mpeg.DurationText, "10 seconds");
}

TEST_F(RealToolFiles, EyeD3Version3Utf16WithAPicture) {
    if (missing({"lame", "eyeD3"}))
        GTEST_SKIP() << "tool missing";
    const std::string file = encode("eyed3-v23.mp3", "stereo44.wav", {"-V", "2"});
    // The arguments are UTF-8, the tag stores UTF-16, and the reader must give UTF-8 again. In the
    // comment text the literal is split before "e" because that letter is a hex digit and would
    // otherwise become part of the \x9F escape.
    runOk({"eyeD3", "-Q", "--to-v2.3", "--encoding", "utf16", "-t", "\xC3\x9Cn\xC3\xAF \xE2\x98\x83",
           "-a", "\xC3\x84rtist", "-A", "Alb\xC3\xBCm", "--recording-date", "2003", "-n", "7", "-G", "Rock",
           "--add-comment", "Gr\xC3\xBC\xC3\x9F" "e", "--add-image",
           dir_->file("cover.jpg") + ":FRONT_COVER", file});

    const MP3FileData d = MP3FileReader::read(file);
    EXPECT_EQ(d.id3v2.ID3v2TagVersion(), 3);
    EXPECT_EQ(d.id3v2.Title(), "\xC3\x9Cn\xC3\xAF \xE2\x98\x83");
    EXPECT_EQ(d.id3v2.Artist(), "\xC3\x84rtist");
    EXPECT_EQ(d.id3v2.Album(), "Alb\xC3\xBCm");
    EXPECT_EQ(d.id3v2.Year(), "2003");
    EXPECT_EQ(d.id3v2.Track(), "07");  // as eyeD3 writes it
    EXPECT_EQ(d.id3v2.Genre(), 255);
    EXPECT_EQ(d.id3v2.Comment(), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(d.id3v2.OtherGenreName(), "Rock");
    EXPECT_EQ(d.id3v2.TagsInFrame("APIC"), 1);
    // eyeD3 was asked for version 2.3 only, so no version 1 record may be reported.
    EXPECT_FALSE(d.id3v1.HasID3v1Tag());

    // The tag with its picture is far longer than 4 KB: the header is found after it.
    EXPECT_GT(fs::file_size(file) - 40'000, 12'000u);
    EXPECT_TRUE(d.mpegFound);
    EXPECT_EQ(d.mpeg.VersionText, "MPEG 1.0");
    EXPECT_EQ(d.mpeg.SampleRateText, "44100 Hz");
    // Nine seconds, not ten, shows that the frame count was read from the real first frame behind
    // the picture tag.
    EXPECT_EQ(d.mpeg.DurationText, "9 seconds");
}

TEST_F(RealToolFiles, EyeD3Version4Utf8) {
    if (missing({"lame", "eyeD3"}))
        GTEST_SKIP() << "tool missing";
    const std::string file = encode("eyed3-v24.mp3", "mono22.wav", {"-V", "5"});
    // The title has three-byte characters and one four-byte character, which lies outside the
    // 16-bit range. The comment argument packs text, description and language, separated by
    // colons.
    runOk({"eyeD3", "-Q", "--to-v2.4", "--encoding", "utf8", "-t",
           "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5", "-a", "Artist", "--recording-date", "2004",
           "-G", "Jazz", "--add-comment", "Note:desc:eng", "--add-lyrics",
           dir_->file("lyrics.txt"), file});

    const MP3FileData d = MP3FileReader::read(file);
    EXPECT_EQ(d.id3v2.ID3v2TagVersion(), 4);
    EXPECT_EQ(d.id3v2.Title(), "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB5");
    EXPECT_EQ(d.id3v2.Artist(), "Artist");
    EXPECT_EQ(d.id3v2.Year(), "2004");
    // Only the text part is returned, without the description "desc" or the language "eng".
    EXPECT_EQ(d.id3v2.Comment(), "Note");
    // The line break and the two-byte character from the lyrics file must both survive.
    EXPECT_EQ(d.id3v2.Lyrics(), "First line\nZweite Zeile \xC3\xBC");
    EXPECT_EQ(d.id3v2.OtherGenreName(), "Jazz");
    EXPECT_EQ(d.mpeg.VersionText, "MPEG 2.0");
    EXPECT_EQ(d.mpeg.ChannelModeText, " Mono");
    EXPECT_EQ(d.mpeg.DurationText, "9 seconds");
}

TEST_F(RealToolFiles, Mid3v2WritesVersion4) {
    if (missing({"lame", "mid3v2"}))
        GTEST_SKIP() << "tool missing";
    const std::string file = encode("mid3v2.mp3", "stereo44.wav", {"-b", "160"});
    // Options such as --TCOM name the frame directly, which reaches fields that have no short
    // option in this call.
    runOk({"mid3v2", "-t", "T\xC3\xAFtle", "-a", "\xC3\x84rtist", "-A", "Album", "-y",
           "2010-03-04", "-c", "Kommentar", "-T", "5/12", "-g", "Rock", "--USLT", "la la",
           "--TCOM", "Composer", "--TENC", "Encoder", "--TCOP", "2010 Label", "--TOPE", "Original",
           file});

    const MP3FileData d = MP3FileReader::read(file);
    EXPECT_EQ(d.id3v2.ID3v2TagVersion(), 4);
    EXPECT_EQ(d.id3v2.Title(), "T\xC3\xAFtle");
    EXPECT_EQ(d.id3v2.Artist(), "\xC3\x84rtist");
    EXPECT_EQ(d.id3v2.Album(), "Album");
    // Year() gives just the first four characters of the recording date, while the frame itself,
    // checked next, keeps the full date.
    EXPECT_EQ(d.id3v2.Year(), "2010");
    EXPECT_EQ(d.id3v2.TagValue("TDRC", 1), "2010-03-04");
    EXPECT_EQ(d.id3v2.Comment(), "Kommentar");
    EXPECT_EQ(d.id3v2.Track(), "5/12");
    EXPECT_EQ(d.id3v2.Genre(), 255);
    EXPECT_EQ(d.id3v2.OtherGenreName(), "Rock");
    EXPECT_EQ(d.id3v2.Lyrics(), "la la");
    EXPECT_EQ(d.id3v2.Composer(), "Composer");
    EXPECT_EQ(d.id3v2.EncodedBy(), "Encoder");
    EXPECT_EQ(d.id3v2.COPYRIGHT(), "2010 Label");
    EXPECT_EQ(d.id3v2.OriginalArtist(), "Original");
    EXPECT_EQ(d.mpeg.BitRateText, "160Kbit");
    EXPECT_EQ(d.mpeg.DurationText, "10 seconds");
}

TEST_F(RealToolFiles, Version1OnlyAndOurUpdateAsTheToolsSeeIt) {
    if (missing({"lame", "id3v2", "eyeD3"}))
        GTEST_SKIP() << "tool missing";
    const std::string file = encode("v1only.mp3", "stereo44.wav", {"-b", "128"});
    // The "-1" option writes only the version 1 record, so the version 2 reader must report
    // nothing.
    runOk({"id3v2", "-1", "-t", "Only One", "-a", "Someone", "-T", "4", "-g", "3", file});

    MP3FileData d = MP3FileReader::read(file);
    EXPECT_FALSE(d.id3v2.HasID3v2Tag());
    EXPECT_TRUE(d.id3v1.HasID3v1Tag());
    EXPECT_EQ(d.id3v1.Title(), "Only One");
    EXPECT_EQ(d.id3v1.Artist(), "Someone");
    EXPECT_EQ(d.id3v1.Track(), 4);
    EXPECT_EQ(d.id3v1.Genre(), 3);
    EXPECT_EQ(cMP3ID3v1::GenreName(d.id3v1.Genre()), "Dance");

    // Written back by us, read by another tool.
    cMP3ID3v1 tag;
    // Choosing the file comes first, because it loads the existing record. The setters then change
    // single fields, and Update() writes the result to disk.
    tag.setMP3File(file);
    tag.setTitle("Caf\xC3\xA9 New");
    tag.setAlbum("Fresh Album");
    tag.setGenre(17);
    tag.Update();
    std::string out;
    // Colour codes are switched off so that the plain text searches below can match.
    ASSERT_EQ(run({"eyeD3", "-1", "--no-color", file}, &out), 0) << out;
    EXPECT_NE(out.find("title: Caf\xC3\xA9 New"), std::string::npos) << out;
    EXPECT_NE(out.find("album: Fresh Album"), std::string::npos) << out;
    // Artist and track were never set here. Finding them shows that Update() keeps the fields it
    // was not told to change.
    EXPECT_NE(out.find("artist: Someone"), std::string::npos) << out;
    EXPECT_NE(out.find("track: 4"), std::string::npos) << out;
    EXPECT_NE(out.find("Rock (id 17)"), std::string::npos) << out;

    // A file without any tag gets a record appended, which the tool then finds.
    const std::string bare = encode("bare.mp3", "mono22.wav", {"-b", "32"});
    // Taken before Update(), as the size check below compares against the untouched file.
    const auto before = fs::file_size(bare);
    cMP3ID3v1 fresh;
    fresh.setMP3File(bare);
    EXPECT_FALSE(fresh.HasID3v1Tag());
    fresh.setArtist("Appended");
    fresh.Update();
    // A version 1 record is 128 bytes long. Growth by exactly that much shows that the record was
    // added behind the audio once, with no audio bytes lost.
    EXPECT_EQ(fs::file_size(bare), before + 128);
    ASSERT_EQ(run({"eyeD3", "-1", "--no-color", bare}, &out), 0) << out;
    EXPECT_NE(out.find("artist: Appended"), std::string::npos) << out;
}

}  // namespace
}  // namespace sv
