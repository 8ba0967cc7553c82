/*
 * Checks the ID3v2 reader against small MP3 files built byte by byte in a temporary folder. Most
 * tests write the bytes to disk, hand the path to a reader object and compare the song properties
 * and the stored frames with literal expectations. The properties hold decoded, combined values,
 * while the frame store keeps the separate values under four-letter IDs, counted from 1. The last
 * tests change that store directly and check which error number is raised before a first read,
 * after a failed lookup and for a file that cannot be opened.
 */
#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "TagTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

using namespace test;

// Each operation raises the given number with the class source.
void expectErrors(std::int64_t number, std::initializer_list<std::function<void()>> ops) {
    // The index goes into the failure messages, since the operations are unnamed lambdas. A
    // missing error is recorded without leaving the loop, so the remaining operations still run.
    int index = 0;
    for (const auto& op : ops) {
        try {
            op();
            ADD_FAILURE() << "operation " << index << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), number) << "operation " << index;
            EXPECT_EQ(e.source(), "Sonavelle.cMP3ID3v2") << "operation " << index;
        }
        ++index;
    }
}

// Gives the tests a temporary folder and one file name in it. Each read overwrites that file, so a
// test looping over cases reuses the same path with a new reader object.
class ID3v2Test : public ::testing::Test {
protected:
    cMP3ID3v2 read(const Bytes& content) {
        writeFile(path, content);
        cMP3ID3v2 tag;
        tag.setMP3File(path);
        return tag;
    }

    TempDir dir;
    // Must stay declared after dir, because members are initialised in declaration order and this
    // one calls dir.file.
    std::string path = dir.file("song.mp3");
};

TEST_F(ID3v2Test, FindsTheTagHeader) {
    // Puts "ID3" at offsets 4094 to 4096, so the three letters straddle offset 4096, where the
    // second chunk begins. A search that looks at chunks separately would miss it. The expected
    // position is the 1-based place of the byte after "ID3": 4094 + 4 = 4098 here, 4 for a tag at
    // the file start.
    Bytes late(4094, 'x');
    late += tag(3, frame("TIT2", latin1Text("Late")));
    Bytes afterSync = mpegFrame(5000);
    afterSync += tag(3, frame("TIT2", latin1Text("Audio")));
    Bytes badSize = tag(3, frame("TIT2", latin1Text("Bad")));
    // Byte 6 is the first of the four size bytes. These carry seven bits each, so a set top bit
    // means the header is not valid and the search must not accept it.
    badSize[6] = 0x80;
    // 0xFF 0xF3 opens an MPEG-2 Layer III frame. The 5000 bytes push the tag into a later chunk
    // than that frame start, so the end of the search has to carry over from one chunk to the
    // next.
    Bytes mpeg2Audio{0xFF, 0xF3, 0x64, 0xC4};
    mpeg2Audio.resize(5000, 0x55);
    mpeg2Audio += tag(3, frame("TIT2", latin1Text("Audio")));

    const struct {
        const char* name;
        Bytes content;
        std::int64_t position;
        std::string title;
    } cases[] = {
        {"at the file start", tag(3, frame("TIT2", latin1Text("Start"))), 4, "Start"},
        {"across the first chunk border", late, 4098, "Late"},
        {"after an MPEG frame start", afterSync, 0, ""},
        {"after an MPEG-2 frame start in an earlier chunk", mpeg2Audio, 0, ""},
        {"with a size byte of 0x80 or more", badSize, 0, ""},
        {"empty file", {}, 0, ""},
        {"a short file without a tag", bytes("ID"), 0, ""},
    };
    for (const auto& c : cases) {
        // Position 0 stands for no tag. The getters must still answer then, with an empty title
        // and no error.
        const cMP3ID3v2 t = read(c.content);
        EXPECT_EQ(t.HeaderPosition(), c.position) << c.name;
        EXPECT_EQ(t.HasID3v2Tag(), c.position > 0) << c.name;
        EXPECT_EQ(t.Title(), c.title) << c.name;
    }
}

TEST_F(ID3v2Test, AnUnknownVersionIsATagWithoutFrames) {
    // The frame inside is well formed, so the missing title comes from the version number alone.
    // The tag still counts as present and its version is reported.
    Bytes content = tag(5, frame("TIT2", latin1Text("Five")));
    const cMP3ID3v2 t = read(content);
    EXPECT_TRUE(t.HasID3v2Tag());
    EXPECT_EQ(t.ID3v2TagVersion(), 5);
    EXPECT_EQ(t.TagVersion(), 5);
    EXPECT_EQ(t.FrameCount(), 0);
    EXPECT_EQ(t.Title(), "");
}

TEST_F(ID3v2Test, WalksTheFramesWithinTheTag) {
    const Bytes text(199, 'a');  // with the encoding byte a body of 200 bytes
    // Version 4 frame sizes hold seven bits a byte: 200 = 1 * 128 + 72, stored as 0, 0, 1, 0x48.
    // Read as a plain number that would be 328, past the end of the tag, and the frame would be
    // lost.
    Bytes v4Big = tag(4, frame("TIT2", Bytes{0} + text, 4));
    // Checks the test data itself: after the 10-byte tag header and the 4-byte ID, the size bytes
    // stand at 14 to 17. Without a size above 127 the case could not tell the two ways of reading
    // apart.
    ASSERT_EQ((Bytes(v4Big.begin() + 14, v4Big.begin() + 18)), (Bytes{0, 0, 1, 0x48}));

    Bytes pastTag = tag(3, frame("TIT2", latin1Text("Kept")) + frame("TPE1", latin1Text("Lost")));
    // Byte 9 is the lowest size byte. Two frames of 15 bytes make 30, so it drops to 28 without a
    // borrow from byte 8.
    pastTag[9] -= 2;  // the tag now ends two bytes before the second frame does

    Bytes negative = frame("TIT2", latin1Text("Kept"));
    // 0x80000004 is negative as a signed 32-bit number. The walk has to stop there, keeping the
    // frame before it, instead of moving backwards.
    negative += bytes("TPE1") + Bytes{0x80, 0, 0, 4, 0, 0} + latin1Text("Neg");
    negative = tag(3, negative);

    Bytes truncated = tag(3, frame("TIT2", latin1Text("Kept")) + frame("TPE1", latin1Text("Cut")));
    // The header now promises one byte more than the file has. The last frame is incomplete and is
    // dropped whole; the first one stays.
    truncated.resize(truncated.size() - 1);

    // With 300 bytes in front, the frame offsets must be counted from the tag and not from the
    // file start.
    Bytes later = Bytes(300, 'x') + tag(3, frame("TIT2", latin1Text("A")) +
                                              frame("TPE1", latin1Text("B")) +
                                              frame("TALB", latin1Text("C")));

    // In the padding case a valid-looking TPE1 frame follows the tag, so reading beyond the
    // padding would show up as an artist. In the version 2 case four frames are written and three
    // counted: CRM is left out, but its size is still used to reach TAL behind it.
    const struct {
        const char* name;
        Bytes content;
        std::string title, artist, album;
        int frames;
    } cases[] = {
        {"version 3 filled exactly, no padding",
         tag(3, frame("TIT2", latin1Text("T")) + frame("TPE1", latin1Text("A")) +
                    frame("TALB", latin1Text("L"))),
         "T", "A", "L", 3},
        {"padding ends the walk",
         tag(3, frame("TIT2", latin1Text("T")), 50) + frame("TPE1", latin1Text("Audio")), "T", "",
         "", 1},
        {"version 4 frame of 200 bytes", v4Big, std::string(199, 'a'), "", "", 1},
        {"frame running past the tag", pastTag, "Kept", "", "", 1},
        {"negative version 3 size", negative, "Kept", "", "", 1},
        {"tag longer than the file", truncated, "Kept", "", "", 1},
        {"tag after leading bytes", later, "A", "B", "C", 3},
        {"version 2 frames",
         tag(2, frameV22("TT2", latin1Text("T2")) + frameV22("TP1", latin1Text("A2")) +
                    frameV22("CRM", Bytes(20, 1)) + frameV22("TAL", latin1Text("L2"))),
         "T2", "A2", "L2", 3},
    };
    for (const auto& c : cases) {
        const cMP3ID3v2 t = read(c.content);
        EXPECT_EQ(t.Title(), c.title) << c.name;
        EXPECT_EQ(t.Artist(), c.artist) << c.name;
        EXPECT_EQ(t.Album(), c.album) << c.name;
        EXPECT_EQ(t.FrameCount(), c.frames) << c.name;
    }
}

TEST_F(ID3v2Test, VersionTwoFramesAreStoredUnderTheirLongIDs) {
    // Version 2 IDs have three letters. The COM body holds the encoding byte, the language "eng",
    // the description "desc" closed by a zero, and then the text, which alone becomes the comment.
    const cMP3ID3v2 t = read(tag(2, frameV22("TT2", latin1Text("T")) +
                                        frameV22("COM", Bytes{0} + bytes("engdesc") + Bytes{0} +
                                                            bytes("Note")) +
                                        frameV22("TYE", latin1Text("1987"))));
    // Stops the test here on a wrong count, because Frame raises an error for an index outside the
    // store.
    ASSERT_EQ(t.FrameCount(), 3);
    EXPECT_EQ(t.Frame(1), "TIT2");
    EXPECT_EQ(t.Frame(2), "COMM");
    EXPECT_EQ(t.Frame(3), "TYER");
    EXPECT_EQ(t.TagValue("TIT2", 1), "T");
    EXPECT_EQ(t.Comment(), "Note");
    EXPECT_EQ(t.Year(), "1987");
}

TEST_F(ID3v2Test, DecodesTextByItsEncodingByte) {
    // The first body byte picks the encoding: 0 ISO-8859-1, 1 UTF-16 with a byte order mark, 2
    // UTF-16BE, 3 UTF-8; the result is UTF-8. Without a mark, encoding 1 is read as little endian.
    // In the last UTF-16 case the first value is little endian and the second big endian, so the
    // byte order must be settled anew for each value.
    const struct {
        const char* name;
        Bytes body;
        std::string expected;
    } cases[] = {
        {"ISO-8859-1", Bytes{0} + bytes("Caf\xE9"), "Caf\xC3\xA9"},
        {"ISO-8859-1 with a closing NUL", Bytes{0} + bytes("Song") + Bytes{0}, "Song"},
        {"UTF-16 little endian with BOM", {1, 0xFF, 0xFE, 'H', 0, 0xE9, 0, 0, 0}, "H\xC3\xA9"},
        {"UTF-16 big endian with BOM", {1, 0xFE, 0xFF, 0, 'H', 0, 0xE9}, "H\xC3\xA9"},
        {"UTF-16 without BOM", {1, 'H', 0, 'i', 0}, "Hi"},
        {"UTF-16BE", {2, 0, 'H', 0x26, 0x03}, "H\xE2\x98\x83"},
        {"UTF-8", Bytes{3} + bytes("\xE2\x98\x83 snow") + Bytes{0}, "\xE2\x98\x83 snow"},
        {"spaces trimmed", Bytes{0} + bytes("  padded  "), "padded"},
        {"several values", Bytes{3} + bytes("One") + Bytes{0} + bytes("Two") + Bytes{0}, "One / Two"},
        {"several UTF-16 values, one BOM each",
         {1, 0xFF, 0xFE, 'A', 0, 0, 0, 0xFE, 0xFF, 0, 'B'}, "A / B"},
        {"no text at all", {}, ""},
    };
    for (const auto& c : cases) {
        const cMP3ID3v2 t = read(tag(3, frame("TIT2", c.body)));
        EXPECT_EQ(t.Title(), c.expected) << c.name;
        // The stored value equals the property. For the empty body this also shows that a value is
        // stored, since TagValue raises an error when there is none.
        EXPECT_EQ(t.TagValue("TIT2", 1), c.expected) << c.name;
    }
}

TEST_F(ID3v2Test, CommentsAndLyricsHoldOnlyTheirText) {
    const Bytes engHi = Bytes{0} + bytes("eng") + Bytes{0} + bytes("Hi");
    // In UTF-16 the description ends with a two-byte zero, and the text after it has its own byte
    // order mark. Looking for a single zero byte would cut inside the letter "d".
    const Bytes described = Bytes{1} + bytes("eng") + Bytes{0xFF, 0xFE, 'd', 0, 0, 0} +
                            Bytes{0xFF, 0xFE, 'B', 0, 'y', 0, 'e', 0};
    const Bytes utf8 = Bytes{3} + bytes("deu") + bytes("x") + Bytes{0} + bytes("\xC3\xBC");

    const cMP3ID3v2 one = read(tag(3, frame("COMM", engHi)));
    EXPECT_EQ(one.Comment(), "Hi");

    const cMP3ID3v2 joined = read(tag(3, frame("COMM", engHi) + frame("COMM", described) +
                                             frame("COMM", utf8)));
    // The property joins the comments with CR LF in file order, while the store keeps three
    // separate values.
    EXPECT_EQ(joined.Comment(), "Hi\r\nBye\r\n\xC3\xBC");
    EXPECT_EQ(joined.TagsInFrame("COMM"), 3);
    EXPECT_EQ(joined.TagValue("COMM", 2), "Bye");

    const cMP3ID3v2 lyrics = read(tag(4, frame("USLT", Bytes{3} + bytes("eng") + Bytes{0} +
                                                           bytes("La la\nla"), 4)));
    EXPECT_EQ(lyrics.Lyrics(), "La la\nla");
}

TEST_F(ID3v2Test, FillsTheSongProperties) {
    const Bytes frames =
        frame("TRCK", latin1Text("3/12")) + frame("TENC", latin1Text("Enc")) +
        frame("TCOP", latin1Text("(c) 2001")) + frame("TOPE", latin1Text("Orig")) +
        frame("TCOM", latin1Text("Comp")) + frame("TYER", latin1Text("2001")) +
        frame("WXXX", Bytes{1, 0xFF, 0xFE, 'd', 0, 0, 0} + bytes("http://link.example/")) +
        frame("WOAF", bytes("http://audio.example/")) + frame("WOAR", bytes("http://artist.example/")) +
        frame("WCOM", bytes("http://buy.example/")) + frame("PCNT", Bytes{0, 0, 1, 2}) +
        frame("APIC", Bytes{0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 0, 0xFF, 0xFB, 0});
    // The WXXX description is UTF-16, but the address after it is plain single-byte text whatever
    // the encoding byte says. PCNT is a big-endian number: 0, 0, 1, 2 gives 1 * 256 + 2 = 258.
    const cMP3ID3v2 t = read(tag(3, frames));
    EXPECT_EQ(t.Track(), "3/12");
    EXPECT_EQ(t.EncodedBy(), "Enc");
    EXPECT_EQ(t.COPYRIGHT(), "(c) 2001");
    EXPECT_EQ(t.OriginalArtist(), "Orig");
    EXPECT_EQ(t.Composer(), "Comp");
    EXPECT_EQ(t.Year(), "2001");
    EXPECT_EQ(t.LinkTo(), "http://link.example/");
    EXPECT_EQ(t.AudioURL(), "http://audio.example/");
    EXPECT_EQ(t.ArtistURL(), "http://artist.example/");
    EXPECT_EQ(t.BuyURL(), "http://buy.example/");
    EXPECT_EQ(t.PlayCounter(), "258");
    EXPECT_EQ(t.TagValue("APIC", 1).size(), 16u);  // a binary body is kept whole
}

TEST_F(ID3v2Test, YearComesFromTheRecordingTimeWhenThereIsNoYearFrame) {
    // Of "2004-05-06" the first four characters are taken. In the second case TDRC comes first in
    // the tag and TYER still wins.
    const struct {
        const char* name;
        Bytes content;
        std::string year;
    } cases[] = {
        {"version 4 recording time", tag(4, frame("TDRC", latin1Text("2004-05-06"), 4)), "2004"},
        {"a year frame wins", tag(3, frame("TDRC", latin1Text("2004")) + frame("TYER", latin1Text("1999"))),
         "1999"},
        {"neither", tag(4, frame("TIT2", latin1Text("x"), 4)), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.content).Year(), c.year) << c.name;
}

TEST_F(ID3v2Test, GenreRule) {
    // A number in leading parentheses sets the genre, and text after it replaces the name, but a
    // single character is ignored: "(17)X" stays "Rock". 255 means no known genre. "(300)" is out
    // of range, so the whole text becomes the name, whereas "(255)Mine" is accepted as a number
    // and leaves "Mine". "(123)" keeps its number with an empty name.
    const struct {
        std::string value;
        int genre;
        std::string other;
    } cases[] = {
        {"(17)", 17, "Rock"},   {"(17)Hard", 17, "Hard"},    {"(17)X", 17, "Rock"},
        {"(5)", 5, "Funk"},     {"(RX)", 255, "(RX)"},       {"(300)", 255, "(300)"},
        {"Trance", 255, "Trance"}, {")3(", 255, ")3("},      {"()", 255, "()"},
        {"(255)Mine", 255, "Mine"}, {"(123)", 123, ""},
    };
    for (const auto& c : cases) {
        const cMP3ID3v2 t = read(tag(3, frame("TCON", latin1Text(c.value))));
        EXPECT_EQ(t.Genre(), c.genre) << c.value;
        EXPECT_EQ(t.OtherGenreName(), c.other) << c.value;
    }
    // A later genre frame without a number keeps the number an earlier one set.
    const cMP3ID3v2 two = read(tag(3, frame("TCON", latin1Text("(17)")) + frame("TCON", latin1Text("Own"))));
    EXPECT_EQ(two.Genre(), 17);
    EXPECT_EQ(two.OtherGenreName(), "Own");
}

TEST_F(ID3v2Test, RepeatedFramesKeepEveryValue) {
    // The property takes the last value, the store keeps both. Three frames give a count of 2,
    // because FrameCount counts different IDs, and TIT2 keeps the place of its first appearance.
    const cMP3ID3v2 t =
        read(tag(3, frame("TIT2", latin1Text("First")) + frame("TPE1", latin1Text("A")) +
                        frame("TIT2", latin1Text("Second"))));
    EXPECT_EQ(t.Title(), "Second");
    EXPECT_EQ(t.TagsInFrame("TIT2"), 2);
    EXPECT_EQ(t.FrameCount(), 2);
    EXPECT_EQ(t.Frame(1), "TIT2");
    EXPECT_EQ(t.TagValue("TIT2", 1), "First");
    EXPECT_EQ(t.TagValue("TIT2", 2), "Second");
}

TEST_F(ID3v2Test, ReadsUnsynchronisedAndExtendedTags) {
    // Unsynchronisation inserts a zero after 0xFF; the reader takes it out again.
    Bytes v3unsync = frame("TIT2", Bytes{0, 'a', 0xFF, 0x00, 'b'});
    // Flag 0x80 marks the whole tag as unsynchronised. The tag size in the header still counts the
    // bytes as they lie in the file, inserted zero included.
    Bytes v3 = id3Header(3, static_cast<std::uint32_t>(v3unsync.size()), 0x80) + v3unsync;
    // The size field counts the synchronised body: 4 bytes.
    v3[10 + 7] = 4;

    // In version 4 the flag 0x02 sits on the frame and its size counts the bytes as stored, so the
    // 5 written by the helper stays.
    Bytes v4frame = frame("TIT2", Bytes{0, 'c', 0xFF, 0x00, 'd'}, 4, 0x02);
    Bytes v4 = id3Header(4, static_cast<std::uint32_t>(v4frame.size())) + v4frame;

    // The version 3 extended header size leaves out its own four bytes: 6 means six more bytes
    // follow.
    Bytes ext3 = be32(6) + Bytes(6, 0) + frame("TIT2", latin1Text("Ext3"));
    // In version 4 the size is syncsafe and includes itself: 6 is the four size bytes plus two
    // more. Using the version 3 rule here would skip four bytes of the first frame.
    Bytes ext4 = be32(syncsafe(6)) + Bytes{1, 0} + frame("TIT2", latin1Text("Ext4"), 4);
    // Flag 0x01 puts a four-byte length before the body, here 5 for the encoding byte and "Four".
    // It must be skipped, or its first zero would pass for the encoding byte.
    Bytes lengthIndicator = frame("TIT2", be32(syncsafe(5)) + latin1Text("Four"), 4, 0x01);

    const struct {
        const char* name;
        Bytes content;
        std::string title;
    } cases[] = {
        {"version 3 unsynchronised tag", v3, "a\xC3\xBF" "b"},
        {"version 4 unsynchronised frame", v4, "c\xC3\xBF" "d"},
        {"version 3 extended header", id3Header(3, static_cast<std::uint32_t>(ext3.size()), 0x40) + ext3, "Ext3"},
        {"version 4 extended header", id3Header(4, static_cast<std::uint32_t>(ext4.size()), 0x40) + ext4, "Ext4"},
        {"version 4 data length indicator", tag(4, lengthIndicator), "Four"},
        {"version 4 compressed frame is passed over",
         tag(4, frame("TIT2", Bytes{0, 0, 0, 9, 'x', 'y'}, 4, 0x09) + frame("TPE1", latin1Text("A"), 4)), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.content).Title(), c.title) << c.name;
}

TEST_F(ID3v2Test, ReadingAgainForgetsTheEarlierFile) {
    // One object reads two files. The second has neither lyrics nor genre, so values left over
    // from the first would show.
    cMP3ID3v2 t;
    writeFile(path, tag(3, frame("USLT", Bytes{0} + bytes("eng") + Bytes{0} + bytes("Words")) +
                               frame("TCON", latin1Text("(17)"))));
    t.setMP3File(path);
    EXPECT_EQ(t.Lyrics(), "Words");
    const std::string other = dir.file("other.mp3");
    writeFile(other, tag(3, frame("TIT2", latin1Text("Other"))));
    t.setMP3File(other);
    EXPECT_EQ(t.Lyrics(), "");
    EXPECT_EQ(t.Genre(), 255);
    EXPECT_EQ(t.OtherGenreName(), "");
    EXPECT_EQ(t.FrameCount(), 1);
    EXPECT_EQ(t.MP3File(), other);
}

TEST_F(ID3v2Test, FrameStoreOperations) {
    cMP3ID3v2 t = read(tag(3, frame("TIT2", latin1Text("T"))));
    t.AddTag("TXXX", "a");
    t.AddTag("TXXX", "b");
    t.AddTag("TXXX", "c");
    EXPECT_EQ(t.TagsInFrame("TXXX"), 3);
    EXPECT_EQ(t.Frame(2), "TXXX");

    // Removing the first of three values moves the others down: "b" becomes value 1 and "c" value
    // 2.
    t.RemoveTag("TXXX", 1);
    EXPECT_EQ(t.TagsInFrame("TXXX"), 2);
    EXPECT_EQ(t.TagValue("TXXX", 1), "b");
    EXPECT_EQ(t.TagValue("TXXX", 2), "c");

    t.RemoveTag("TIT2", 1);  // the only value takes its ID with it
    EXPECT_EQ(t.FrameCount(), 1);
    EXPECT_EQ(t.TagsInFrame("TIT2"), 0);
    EXPECT_EQ(t.Title(), "T");  // the store alone changes

    t.RemoveFrame("TXXX");
    EXPECT_EQ(t.FrameCount(), 0);
    EXPECT_EQ(t.TagsInFrame("TXXX"), 0);

    // The store exists but is empty by now, so these raise the lookup error and not the one for a
    // missing store. Index 0 is refused as well, as counting starts at 1.
    expectErrors(cMP3ID3v2::kLookupFailed,
                 {[&] { t.RemoveFrame("NONE"); }, [&] { t.RemoveTag("NONE", 1); },
                  [&] { t.Frame(0); }, [&] { t.Frame(1); }, [&] { t.TagValue("TIT2", 1); }});
}

TEST_F(ID3v2Test, TheStoreExistsOnlyAfterTheFirstRead) {
    cMP3ID3v2 t;
    // TagsInFrame is the exception among these calls: without a store it answers 0 instead of
    // raising.
    EXPECT_EQ(t.TagsInFrame("TIT2"), 0);
    expectErrors(cMP3ID3v2::kStoreNotCreated,
                 {[&] { t.FrameCount(); }, [&] { t.AddTag("TIT2", "x"); }, [&] { t.Frame(1); },
                  [&] { t.RemoveFrame("TIT2"); }, [&] { t.RemoveTag("TIT2", 1); }});
}

TEST_F(ID3v2Test, AFileThatCannotBeOpenedRaisesWithTheClassSource) {
    cMP3ID3v2 t;
    const std::string missing = dir.file("missing.mp3");
    try {
        t.setMP3File(missing);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.source(), "Sonavelle.cMP3ID3v2");
    }
    // The failed call still leaves the object usable: the path is kept, the genre is reset to 255,
    // and FrameCount answers 0 without raising, so the store is created even though the file could
    // not be opened.
    EXPECT_EQ(t.MP3File(), missing);
    EXPECT_EQ(t.Genre(), 255);
    EXPECT_EQ(t.FrameCount(), 0);
}

}  // namespace
}  // namespace sv
