// The writing side of the ID3v2 class on files built byte by byte: the property assignments,
// the tag layout Update writes, in place and grown, and what it never does to a song.
#include "tags/BinaryFile.h"
#include "tags/MP3FileReader.h"
#include "tags/ReplacementFile.h"
#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "TagTestSupport.h"
#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A system call that fails while a test names it, with the error given.
struct {
    const char* name = nullptr;
    int err = 0;
} failingCall;

bool failing(const char* name) {
    if (!failingCall.name || std::strcmp(failingCall.name, name) != 0)
        return false;
    errno = failingCall.err;
    return true;
}
}  // namespace

// The writer's fsync and rename are these, so that the system call itself fails: a writer that
// ignores the call's result is caught.
extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return failing("fsync") ? -1 : real(fd);
}

extern "C" int rename(const char* from, const char* to) __THROW {
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    return failing("rename") ? -1 : real(from, to);
}

namespace sv {
namespace {

using namespace test;
namespace fs = std::filesystem;

TEST_F(ID3v2WriterTest, InPlaceKeepsTheRegionAndZeroFillsTheRest) {
    // A region of 4096 bytes (size 4086) whose frames leave stale bytes behind the new ones.
    Bytes frames = frame("TIT2", latin1Text(std::string(900, 'o'))) + frame("TPE1", latin1Text("Who"));
    Bytes content = tag(3, frames, 4086 - static_cast<std::uint32_t>(frames.size())) + audio();
    cMP3ID3v2 t = open(content);
    t.setTitle("New");
    t.Update();

    const Bytes out = readFile(path);
    ASSERT_EQ(out.size(), content.size());
    EXPECT_EQ((Bytes(out.begin() + 6, out.begin() + 10)), (Bytes{0, 0, 0x1F, 0x76}));  // 4086
    std::size_t region = 0;
    const auto written = framesOf(out, &region);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].id, "TPE1");
    EXPECT_EQ(written[1].id, "TIT2");
    EXPECT_EQ(written[1].body, latin1Text("New"));
    const std::size_t end = 10 + 14 + 14;
    EXPECT_TRUE(std::all_of(out.begin() + end, out.begin() + 4096, [](auto b) { return b == 0; }));
    EXPECT_EQ(tail(out, 4096), audio());
    EXPECT_EQ(reread().Title(), "New");
    EXPECT_EQ(reread().Artist(), "Who");
}

TEST_F(ID3v2WriterTest, GrowsToTheNextMultipleOf2048) {
    const Bytes title3(4096 - 10 - 10 - 4 - 1, 'x');  // a new tag of exactly 4096 bytes
    const struct {
        const char* name;
        Bytes content;
        std::string title;
        std::size_t oldRegion, newRegion;
    } cases[] = {
        {"no tag, one short title", audio(), "Title", 0, 2048},
        {"no tag, empty store", audio(), "", 0, 2048},
        {"a tag of 4096 bytes and a new one of 4096", tag(3, frame("TIT2", latin1Text("a")), 4086 - 12) + audio(),
         std::string(title3.begin(), title3.end()), 4096, 6144},
        {"a tag too small for the new one", tag(3, frame("TIT2", latin1Text("a"))) + audio(),
         std::string(3000, 'y'), 22, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cMP3ID3v2 t = open(c.content);
        if (!c.title.empty())
            t.setTitle(c.title);
        else if (t.FrameCount() > 0)
            t.RemoveFrame("TIT2");
        t.Update();
        const Bytes out = readFile(path);
        EXPECT_EQ(out.size(), c.content.size() - c.oldRegion + c.newRegion);
        std::size_t region = 0;
        const auto written = framesOf(out, &region);
        EXPECT_EQ(region, c.newRegion);
        EXPECT_EQ(tail(out, c.newRegion), tail(c.content, c.oldRegion));
        if (!c.title.empty()) {
            ASSERT_EQ(written.size(), 1u);
            EXPECT_EQ(written[0].body, latin1Text(c.title));
        } else {
            EXPECT_TRUE(written.empty());
        }
        EXPECT_EQ(reread().Title(), c.title);
        expectNoTemporaryFiles(dir.path());
    }
    // The 2048-byte region of a five-character title: size 2038 and the frame as laid out.
    open(audio());
    cMP3ID3v2 t = reread();
    t.setTitle("Hello");
    t.Update();
    const Bytes out = readFile(path);
    const Bytes expected = bytes("ID3") + Bytes{3, 0, 0, 0, 0, 0x0F, 0x76} + bytes("TIT2") +
                           Bytes{0, 0, 0, 6, 0, 0} + latin1Text("Hello");
    EXPECT_EQ((Bytes(out.begin(), out.begin() + 26)), expected);
}

TEST_F(ID3v2WriterTest, FrameSizesAndPropertyBodies) {
    cMP3ID3v2 t = open(tag(3, frame("TIT2", latin1Text("T")) + frame("TPE1", latin1Text("A")) +
                                  frame("TALB", latin1Text("L")) + frame("TCON", latin1Text("Rock")),
                              100) + audio());
    t.setTitle(std::string(70000, 'v'));
    t.setComment("Hi");
    t.setLyrics("La\nla");
    t.setLinkTo("http://link.example/");
    t.setAudioURL("http://audio.example/");
    t.setPlayCounter("258");
    t.setGenre(17);
    t.Update();

    const auto written = framesOf(readFile(path));
    std::vector<std::string> ids;
    for (const auto& f : written)
        ids.push_back(f.id);
    // Frames not assigned first, in the order read; then the assigned ones.
    EXPECT_EQ(ids, (std::vector<std::string>{"TPE1", "TALB", "TIT2", "COMM", "USLT", "WXXX",
                                             "WOAF", "PCNT", "TCON"}));
    const Bytes file = readFile(path);
    const auto at = std::search(file.begin(), file.end(), ids[2].begin(), ids[2].end());
    EXPECT_EQ((Bytes(at + 4, at + 8)), (Bytes{0, 1, 0x11, 0x71}));  // 70001
    EXPECT_EQ(written[3].body, Bytes{0} + bytes("eng") + Bytes{0} + bytes("Hi"));
    EXPECT_EQ(written[4].body, Bytes{0} + bytes("eng") + Bytes{0} + bytes("La\nla"));
    EXPECT_EQ(written[5].body, (Bytes{0, 0} + bytes("http://link.example/")));
    EXPECT_EQ(written[6].body, bytes("http://audio.example/"));  // a URL has no encoding byte
    EXPECT_EQ(written[7].body, (Bytes{0, 0, 1, 2}));
    EXPECT_EQ(written[8].body, latin1Text("(17)Rock"));

    const cMP3ID3v2 back = reread();
    EXPECT_EQ(back.Title(), std::string(70000, 'v'));
    EXPECT_EQ(back.Comment(), "Hi");
    EXPECT_EQ(back.Lyrics(), "La\nla");
    EXPECT_EQ(back.LinkTo(), "http://link.example/");
    EXPECT_EQ(back.AudioURL(), "http://audio.example/");
    EXPECT_EQ(back.PlayCounter(), "258");
    EXPECT_EQ(back.Genre(), 17);
    EXPECT_EQ(back.OtherGenreName(), "Rock");
}

TEST_F(ID3v2WriterTest, TextOutsideLatin1IsWrittenAsUtf16) {
    cMP3ID3v2 t = open(audio());
    const std::string snow = "Sn\xC3\xB6w \xE2\x98\x83 \xF0\x9F\x8E\xB5";
    t.setTitle(snow);
    t.setComment("\xE2\x82\xAC 5");  // the euro sign is no ISO-8859-1 character
    t.setArtist("Caf\xC3\xA9");
    t.Update();
    const auto written = framesOf(readFile(path));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].body[0], 1);
    EXPECT_EQ((Bytes(written[0].body.begin() + 1, written[0].body.begin() + 5)), (Bytes{0xFF, 0xFE, 'S', 0}));
    // The empty description carries its byte-order mark too, as every UTF-16 string must.
    const Bytes euro = Bytes{1} + bytes("eng") + Bytes{0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 0xAC, 0x20, ' ', 0, '5', 0};
    EXPECT_EQ(written[1].body, euro);
    EXPECT_EQ(written[2].body, latin1Text("Caf\xE9"));
    const cMP3ID3v2 back = reread();
    EXPECT_EQ(back.Title(), snow);
    EXPECT_EQ(back.Comment(), "\xE2\x82\xAC 5");
    EXPECT_EQ(back.Artist(), "Caf\xC3\xA9");
}

TEST_F(ID3v2WriterTest, FramesNotAssignedComeBackByteForByte) {
    const Bytes picture = Bytes{0} + bytes("image/png") + Bytes{0, 3} + bytes("cover") + Bytes{0} +
                          Bytes{0x89, 'P', 'N', 'G', 0, 0, 0xFF, 0xFB, 0x00, 0xFF};
    const Bytes comm = Bytes{1} + bytes("deu") + Bytes{0xFF, 0xFE, 'd', 0, 0, 0} + Bytes{0xFF, 0xFE, 'x', 0};
    const struct {
        std::string id;
        Bytes body;
        std::uint8_t format;
    } kept[] = {
        {"APIC", picture, 0},
        {"PRIV", bytes("owner@example") + Bytes{0, 1, 2, 0, 0xFF}, 0},
        {"UFID", bytes("http://id.example") + Bytes{0} + bytes("12345"), 0},
        {"POPM", bytes("me@example") + Bytes{0, 196, 0, 0, 0, 7}, 0},
        {"WOAR", bytes("http://artist.example/"), 0},
        {"PCNT", Bytes{0, 0, 0, 0, 1, 0}, 0},
        {"COMM", comm, 0},
        {"TXXX", Bytes{0} + bytes("KEY") + Bytes{0} + bytes("value"), 0},
        {"GEOB", Bytes{0} + bytes("a/b") + Bytes{0, 'f', 0, 'd', 0, 1, 2, 3}, 0},
        {"TIT3", Bytes{0} + bytes("grouped"), 0x20},  // a group byte in front
        {"TALB", Bytes{0, 0, 0, 20, 0x78, 0x9C, 1, 2}, 0x80},  // compressed
        {"XYZ1", Bytes{5, 4, 3, 2, 1, 0}, 0},
    };
    Bytes frames = frame("ti t", bytes("a damaged frame, left out"));
    for (const auto& k : kept)
        frames += frame(k.id, k.body, 3, k.format);
    cMP3ID3v2 t = open(tag(3, frames + frame("TIT2", latin1Text("Old"))) + audio());
    t.setTitle("New");
    t.Update();
    const auto written = framesOf(readFile(path));
    ASSERT_EQ(written.size(), std::size(kept) + 1);
    for (std::size_t i = 0; i < std::size(kept); ++i) {
        EXPECT_EQ(written[i].id, kept[i].id);
        EXPECT_EQ(written[i].body, kept[i].body) << kept[i].id;
        EXPECT_EQ(written[i].flags, kept[i].format) << kept[i].id;
    }
    const cMP3ID3v2 back = reread();
    EXPECT_EQ(back.Title(), "New");
    EXPECT_EQ(back.TagValue("APIC", 1), std::string(picture.begin(), picture.end()));
}

TEST_F(ID3v2WriterTest, OlderAndNewerVersionsBecomeVersion3) {
    // Version 2: long IDs, the picture with a MIME type; the text unchanged.
    const Bytes pic = Bytes{0} + bytes("JPG") + Bytes{3} + bytes("d") + Bytes{0} + Bytes{0xFF, 0xD8, 0xFF, 0};
    cMP3ID3v2 v2 = open(tag(2, frameV22("TT2", latin1Text("Two")) + frameV22("PIC", pic) +
                                   frameV22("TP2", latin1Text("Band")) + frameV22("CRM", Bytes{1, 2})) +
                        audio());
    v2.setComment("c");
    v2.Update();
    auto written = framesOf(readFile(path));
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].id, "TIT2");
    EXPECT_EQ(written[1].id, "APIC");
    const Bytes apic = Bytes{0} + bytes("image/jpeg") + Bytes{0, 3} + bytes("d") + Bytes{0, 0xFF, 0xD8, 0xFF, 0};
    EXPECT_EQ(written[1].body, apic);
    EXPECT_EQ(written[2].id, "TPE2");
    EXPECT_EQ(reread().Title(), "Two");

    // Version 4: UTF-8 becomes UTF-16, flags and extra bytes move to their version-3 places,
    // unsynchronisation is undone.
    const Bytes utf8Title = Bytes{3} + bytes("\xE2\x98\x83");
    const Bytes utf8Comm = Bytes{3} + bytes("eng") + bytes("d\xC3\xA9") + Bytes{0} + bytes("\xE2\x82\xAC");
    const Bytes latinUtf8 = Bytes{3} + bytes("Caf\xC3\xA9");
    const Bytes compressed = Bytes{7} + be32(syncsafe(20)) + Bytes{0x78, 0x9C, 9};  // group, length, data
    const Bytes utf16be = Bytes{2, 0x26, 0x03, 0, 0, 0, 'x'};  // two strings, no byte-order marks
    cMP3ID3v2 v4 = open(tag(4, frame("TIT2", utf8Title, 4) + frame("COMM", utf8Comm, 4) +
                                   frame("TPE1", latinUtf8, 4) +
                                   frame("TALB", compressed, 4, 0x40 | 0x08 | 0x01) +
                                   frame("PRIV", Bytes{'o', 0, 0xFF, 0x00, 0xE0}, 4, 0x02) +
                                   frame("TDRC", latin1Text("2004-05-06"), 4) +
                                   frame("TPE2", utf16be, 4)) +
                        audio());
    v4.setTrack("1");
    v4.Update();
    written = framesOf(readFile(path));
    ASSERT_EQ(written.size(), 9u);
    EXPECT_EQ(written[0].body, (Bytes{1, 0xFF, 0xFE, 0x03, 0x26}));
    const Bytes comm = Bytes{1} + bytes("eng") + Bytes{0xFF, 0xFE, 'd', 0, 0xE9, 0, 0, 0, 0xFF, 0xFE, 0xAC, 0x20};
    EXPECT_EQ(written[1].body, comm);
    EXPECT_EQ(written[2].body, latin1Text("Caf\xE9"));
    EXPECT_EQ(written[3].flags, 0x80 | 0x20);
    const Bytes reordered = be32(20) + Bytes{7, 0x78, 0x9C, 9};
    EXPECT_EQ(written[3].body, reordered);
    EXPECT_EQ(written[4].body, (Bytes{'o', 0, 0xFF, 0xE0}));
    // The recording time as version 2.3 keeps it: year and day-month.
    EXPECT_EQ(written[5].id, "TYER");
    EXPECT_EQ(written[5].body, latin1Text("2004"));
    EXPECT_EQ(written[6].id, "TDAT");
    EXPECT_EQ(written[6].body, latin1Text("0605"));
    // UTF-16 big-endian, which version 2.3 lacks, becomes UTF-16 with a mark on every string.
    EXPECT_EQ(written[7].id, "TPE2");
    EXPECT_EQ(written[7].body, (Bytes{1, 0xFF, 0xFE, 0x03, 0x26, 0, 0, 0xFF, 0xFE, 'x', 0}));
    const cMP3ID3v2 back = reread();
    EXPECT_EQ(back.Title(), "\xE2\x98\x83");
    EXPECT_EQ(back.Comment(), "\xE2\x82\xAC");
    EXPECT_EQ(back.Artist(), "Caf\xC3\xA9");
    EXPECT_EQ(back.Year(), "2004");
}

// Values that end with their terminator, as many taggers write every version-2.4 text, in frames
// the write does not touch: the closing terminator stays one and never becomes an empty value
// after it (in UTF-16 a lone byte-order mark, which readers show as a second, blank value).
TEST_F(ID3v2WriterTest, AClosingTerminatorOfAVersion4ValueAddsNoEmptyValue) {
    const std::string olga = "Orig \xD0\x9E\xD0\xBB\xD1\x8C\xD0\xB3\xD0\xB0";  // Orig Ольга
    const Bytes olgaBE = Bytes{0, 'O', 0, 'r', 0, 'i', 0, 'g', 0, ' ', 0x04, 0x1E, 0x04, 0x3B, 0x04, 0x4C, 0x04, 0x33, 0x04, 0x30};
    const Bytes olgaLE = Bytes{0xFF, 0xFE, 'O', 0, 'r', 0, 'i', 0, 'g', 0, ' ', 0, 0x1E, 0x04, 0x3B, 0x04, 0x4C, 0x04, 0x33, 0x04, 0x30, 0x04};
    const Bytes z{0}, zz{0, 0};
    const struct {
        const char* id;
        Bytes v24;  // the body as a version-2.4 tagger writes it
        Bytes v23;  // the body written back
    } cases[] = {
        {"TOPE", Bytes{3} + bytes(olga) + z, Bytes{1} + olgaLE + zz},
        {"TPE2", Bytes{2} + olgaBE + zz, Bytes{1} + olgaLE + zz},
        {"TCOM", Bytes{3} + bytes("Caf\xC3\xA9") + z, latin1Text("Caf\xE9") + z},
        // Two values, each closed.
        {"TPE1", Bytes{3} + bytes("A") + z + bytes(olga) + z, Bytes{1, 0xFF, 0xFE, 'A', 0} + zz + olgaLE + zz},
        {"TPE3", Bytes{2, 0, 'A'} + zz + olgaBE + zz, Bytes{1, 0xFF, 0xFE, 'A', 0} + zz + olgaLE + zz},
        // An empty value that was written as one stays one.
        {"TPE4", Bytes{3} + bytes("A") + z + z, latin1Text("A") + z + z},
        {"TXXX", Bytes{3} + bytes("KEY") + z + bytes(olga) + z, Bytes{1, 0xFF, 0xFE, 'K', 0, 'E', 0, 'Y', 0} + zz + olgaLE + zz},
        {"TXXX", Bytes{2, 0, 'K'} + zz + olgaBE + zz, Bytes{1, 0xFF, 0xFE, 'K', 0} + zz + olgaLE + zz},
        {"COMM", Bytes{3} + bytes("deu") + bytes("d") + z + bytes(olga) + z,
         Bytes{1} + bytes("deu") + Bytes{0xFF, 0xFE, 'd', 0} + zz + olgaLE + zz},
        {"COMM", Bytes{2} + bytes("eng") + Bytes{0, 'd'} + zz + olgaBE + zz,
         Bytes{1} + bytes("eng") + Bytes{0xFF, 0xFE, 'd', 0} + zz + olgaLE + zz},
    };
    Bytes frames;
    for (const auto& c : cases)
        frames += frame(c.id, c.v24, 4);
    cMP3ID3v2 t = open(tag(4, frames + frame("TIT2", Bytes{3} + bytes("Old") + z, 4)) + audio());
    t.setTitle("New");
    t.Update();
    const auto written = framesOf(readFile(path));
    ASSERT_EQ(written.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(written[i].id, cases[i].id);
        EXPECT_EQ(written[i].body, cases[i].v23) << i << " " << cases[i].id;
    }
    const cMP3ID3v2 back = reread();
    EXPECT_EQ(back.Title(), "New");
    EXPECT_EQ(back.OriginalArtist(), olga);
    EXPECT_EQ(back.Composer(), "Caf\xC3\xA9");
    EXPECT_EQ(back.TagValue("TPE2", 1), olga);
    EXPECT_EQ(back.Comment(), olga + "\r\n" + olga);
}

// The comment frames set as a whole, as the edit window writes them: listed frames in the
// order given, each keeping its bytes or, with a new text, its language, its description and its
// group byte; an unlisted one removed; a new one with its own language and description. A
// compressed frame, whose text is not read, is not one of the frames Comment joins and stays.
// A list that names no frame, one frame twice, or a new frame without text or with a language
// of other than three bytes changes nothing.
TEST_F(ID3v2WriterTest, TheCommentFramesAreSetAsAWhole) {
    using Write = cMP3ID3v2::CommentFrameWrite;
    const Bytes norm = Bytes{0} + bytes("eng") + bytes("iTunNORM") + Bytes{0} + bytes(" 0000A2B");
    const Bytes grouped = Bytes{7, 0} + bytes("fra") + bytes("g") + Bytes{0} + bytes("vieux");
    const Bytes english = Bytes{0} + bytes("eng") + Bytes{0} + bytes("A fine song");
    const Bytes german = Bytes{1} + bytes("deu") + Bytes{0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'L', 0, 'i', 0, 'e', 0, 'd', 0};
    const Bytes compressed = Bytes{0, 0, 0, 20, 0x78, 0x9C, 1, 2};
    cMP3ID3v2 t = open(tag(3, frame("COMM", norm) + frame("COMM", grouped, 3, 0x20) + frame("COMM", english) +
                                  frame("COMM", german) + frame("COMM", compressed, 3, 0x80) +
                                  frame("TIT2", latin1Text("Title"))) +
                       audio());
    const auto frames = t.CommentFrames();
    ASSERT_EQ(frames.size(), 4u);
    const std::vector<std::string> languages{"eng", "fra", "eng", "deu"}, descriptions{"iTunNORM", "g", "", ""};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].number, int(i + 1));
        EXPECT_EQ(frames[i].language, languages[i]);
        EXPECT_EQ(frames[i].description, descriptions[i]);
        EXPECT_EQ(frames[i].text, t.TagValue("COMM", int(i + 1)));
    }

    const std::string before = t.Comment();
    const struct {
        const char* what;
        std::vector<Write> writes;
        std::int64_t error;
    } refused[] = {
        {"the compressed frame", {Write{5, "eng", "", "x"}}, cMP3ID3v2::kLookupFailed},
        {"no such frame", {Write{1, "eng", "", {}}, Write{6, "eng", "", {}}}, cMP3ID3v2::kLookupFailed},
        {"one frame twice", {Write{1, "eng", "", {}}, Write{1, "eng", "", "x"}}, cMP3ID3v2::kLookupFailed},
        {"a new frame without text", {Write{2, "eng", "", "x"}, Write{0, "eng", "", {}}}, cMP3ID3v2::kLookupFailed},
        {"a language of two bytes", {Write{2, "eng", "", "x"}, Write{0, "en", "", "x"}}, cMP3ID3v2::kInvalidValue},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        try {
            t.SetCommentFrames(r.writes);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), r.error);
        }
        EXPECT_EQ(t.Comment(), before);
        EXPECT_EQ(t.TagsInFrame("COMM"), 5);
    }

    t.SetCommentFrames({Write{4, "", "", "Lied \xE2\x82\xAC"}, Write{1, "", "", {}}, Write{2, "", "", "neu"},
                        Write{0, "fra", "", "nouveau"}});
    EXPECT_EQ(t.Comment(), "Lied \xE2\x82\xAC\r\n0000A2B\r\nneu\r\nnouveau");
    t.Update();
    const auto written = framesOf(readFile(path));
    ASSERT_EQ(written.size(), 6u);
    const Bytes changed = Bytes{1} + bytes("deu") +
                          Bytes{0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'L', 0, 'i', 0, 'e', 0, 'd', 0, ' ', 0, 0xAC, 0x20};
    EXPECT_EQ(written[0].body, changed);
    EXPECT_EQ(written[1].body, norm);
    EXPECT_EQ(written[2].body, (Bytes{7, 0} + bytes("fra") + bytes("g") + Bytes{0} + bytes("neu")));
    EXPECT_EQ(written[2].flags, 0x20);
    EXPECT_EQ(written[3].body, (Bytes{0} + bytes("fra") + Bytes{0} + bytes("nouveau")));
    EXPECT_EQ(written[4].body, compressed);
    EXPECT_EQ(written[4].flags, 0x80);
    EXPECT_EQ(written[5].id, "TIT2");
    EXPECT_EQ(reread().Comment(), "Lied \xE2\x82\xAC\r\n0000A2B\r\nneu\r\nnouveau");

    // Every comment frame left out: only the compressed one stays; a tag without comment frames
    // gets its first from a new frame.
    cMP3ID3v2 again = reread();
    again.SetCommentFrames({});
    EXPECT_EQ(again.Comment(), "");
    EXPECT_EQ(again.TagsInFrame("COMM"), 1);
    cMP3ID3v2 bare = open(tag(3, frame("TIT2", latin1Text("Title"))) + audio());
    bare.SetCommentFrames({Write{0, "deu", "", "neu"}});
    bare.Update();
    EXPECT_EQ(reread().Comment(), "neu");
    EXPECT_EQ(reread().CommentFrames().at(0).language, "deu");
}

// A comment frame holding several values (as version 2.4 lists them, a closing terminator or
// none) gives them as lines; a new text for it is written as values, one for each line, while
// a frame of one value (a closing terminator is no second value) keeps its lines in one value.
TEST_F(ID3v2WriterTest, ACommentOfSeveralValuesIsReadAsLinesAndWrittenAsValues) {
    using Write = cMP3ID3v2::CommentFrameWrite;
    const Bytes z{0};
    const Bytes listed = Bytes{3} + bytes("eng") + z + bytes("Live") + z + bytes("Remastered");
    const Bytes closed = Bytes{3} + bytes("deu") + z + bytes("a") + z + bytes("b") + z;
    const Bytes single = Bytes{3} + bytes("fra") + z + bytes("seul") + z;
    cMP3ID3v2 t = open(tag(4, frame("COMM", listed, 4) + frame("COMM", closed, 4) + frame("COMM", single, 4)) + audio());
    const auto frames = t.CommentFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].text, "Live\r\nRemastered");
    EXPECT_EQ(frames[1].text, "a\r\nb");
    EXPECT_EQ(frames[2].text, "seul");
    EXPECT_EQ(t.Comment(), "Live\r\nRemastered\r\na\r\nb\r\nseul");

    t.SetCommentFrames({Write{1, "", "", "Live\nRemastered\r\nMono"}, Write{2, "", "", {}}, Write{3, "", "", "un\ndeux"}});
    t.Update();
    const auto written = framesOf(readFile(path));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].body, Bytes{0} + bytes("eng") + z + bytes("Live") + z + bytes("Remastered") + z + bytes("Mono"));
    EXPECT_EQ(written[1].body, Bytes{0} + bytes("deu") + z + bytes("a") + z + bytes("b") + z);
    EXPECT_EQ(written[2].body, Bytes{0} + bytes("fra") + z + bytes("un\ndeux"));
    EXPECT_EQ(reread().Comment(), "Live\r\nRemastered\r\nMono\r\na\r\nb\r\nun\ndeux");
}

// Empty values of a comment frame, as each version lists them: version 2.4 ends every value
// with its terminator (mutagen writes a list so), and one at the very end starts no further
// value; before it a text held one value, and the zeros after it are padding, which readers
// (mutagen) take for no value. An empty value there is one only in UTF-16, where its byte-order
// mark gives it bytes. Every value is a line of the frame's text; an Update of the title alone
// writes the values back in the version-2.3 tag so that it reads them again (an empty last one
// in UTF-16), and the same Update again changes nothing.
TEST_F(ID3v2WriterTest, EmptyCommentValuesAreReadAsTheTagsVersionListsThemAndKept) {
    const Bytes z{0}, zz{0, 0}, bom{0xFF, 0xFE};
    const auto latin1 = [&](const Bytes& text) { return Bytes{0} + bytes("eng") + z + text; };
    // UTF-16 English bodies with every string (the description first) closed by its terminator.
    const auto utf16 = [&](std::initializer_list<const char*> values, bool marks = true) {
        Bytes body = Bytes{1} + bytes("eng") + bom + zz;
        for (const char* v : values) {
            if (marks || *v) body += bom;
            for (const char* c = v; *c; ++c) body += Bytes{static_cast<std::uint8_t>(*c), 0};
            body += zz;
        }
        return body;
    };
    const struct {
        const char* what;
        std::uint8_t version;
        Bytes body;
        std::string text;  // the frame's text
        Bytes written;     // its body after the Update
    } cases[] = {
        {"2.4: an empty last value", 4, latin1(bytes("a") + z + z), "a\r\n", utf16({"a", ""})},
        {"2.4: two empty last values", 4, latin1(bytes("a") + z + z + z), "a\r\n\r\n", utf16({"a", "", ""})},
        {"2.4: one value and its closing terminator", 4, latin1(bytes("a") + z), "a", latin1(bytes("a") + z)},
        {"2.4: one value without a terminator", 4, latin1(bytes("a")), "a", latin1(bytes("a"))},
        {"2.4: an empty first value", 4, latin1(z + bytes("a") + z), "\r\na", latin1(z + bytes("a") + z)},
        {"2.4: an empty value between two", 4, latin1(bytes("a") + z + z + bytes("b")), "a\r\n\r\nb",
         latin1(bytes("a") + z + z + bytes("b"))},
        {"2.4: one empty value", 4, latin1(z), "", utf16({""})},
        {"2.4: no value", 4, latin1({}), "", latin1({})},
        {"2.4: an empty last value in UTF-16 without its byte-order mark", 4, utf16({"a", ""}, false), "a\r\n",
         utf16({"a", ""})},
        {"2.4: an empty last value in UTF-16", 4, utf16({"a", ""}), "a\r\n", utf16({"a", ""})},
        {"2.3: zeros after a value", 3, latin1(bytes("a") + z + z + z), "a", latin1(bytes("a") + z + z + z)},
        {"2.3: zeros alone", 3, latin1(z + z), "", latin1(z + z)},
        {"2.3: an empty first value", 3, latin1(z + bytes("a") + z), "\r\na", latin1(z + bytes("a") + z)},
        {"2.3: an empty last value in UTF-16", 3, utf16({"a", ""}), "a\r\n", utf16({"a", ""})},
        {"2.3: zeros after a value in UTF-16", 3, utf16({"a", ""}, false), "a", utf16({"a", ""}, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMP3ID3v2 t = open(tag(c.version, frame("TIT2", latin1Text("Title"), c.version) +
                                              frame("COMM", c.body, c.version)) + audio());
        ASSERT_EQ(t.CommentFrames().size(), 1u);
        EXPECT_EQ(t.CommentFrames()[0].text, c.text);
        EXPECT_EQ(t.Comment(), c.text);
        t.setTitle("New");
        t.Update();
        const auto written = framesOf(readFile(path));
        const auto comment = std::find_if(written.begin(), written.end(), [](const auto& f) { return f.id == "COMM"; });
        ASSERT_EQ(written.size(), 2u);
        ASSERT_NE(comment, written.end());
        EXPECT_EQ(comment->body, c.written);
        EXPECT_EQ(reread().Comment(), c.text);
        const Bytes once = readFile(path);
        cMP3ID3v2 again = reread();
        again.setTitle("New");
        again.Update();
        EXPECT_EQ(readFile(path), once);
    }

    // A text whose last line is empty, written into a frame of several values: in UTF-16, its
    // empty last value closed by its terminator, and read back so.
    using Write = cMP3ID3v2::CommentFrameWrite;
    cMP3ID3v2 t = open(tag(4, frame("COMM", latin1(bytes("a") + z + bytes("b") + z), 4)) + audio());
    t.SetCommentFrames({Write{1, "", "", "x\ny\n"}});
    t.Update();
    EXPECT_EQ(framesOf(readFile(path)).at(0).body, utf16({"x", "y", ""}));
    EXPECT_EQ(reread().Comment(), "x\r\ny\r\n");
    t = reread();
    t.SetCommentFrames({Write{1, "", "", "x\ny"}});
    t.Update();
    EXPECT_EQ(framesOf(readFile(path)).at(0).body, latin1(bytes("x") + z + bytes("y")));
    EXPECT_EQ(reread().Comment(), "x\r\ny");
}

TEST_F(ID3v2WriterTest, OnlyATagAtTheFirstByteIsReplaced) {
    // "ID3" that starts no tag at the file's start, and a tag after leading bytes: both are
    // the song's bytes and stay, behind a new tag.
    const Bytes leading = bytes("RIFFjunk") + tag(3, frame("TIT2", latin1Text("Late")), 50) + audio();
    Bytes stray = audio(5000);
    const Bytes fake = tag(3, frame("TIT2", latin1Text("Fake")), 20);
    std::copy(fake.begin(), fake.end(), stray.begin() + 2000);
    Bytes future = bytes("ID3") + Bytes{5, 0, 0, 0, 0, 0, 20} + Bytes(20, 0) + audio();
    for (const Bytes& content : {leading, stray, future}) {
        cMP3ID3v2 t = open(content);
        t.setTitle("Mine");
        t.Update();
        const Bytes out = readFile(path);
        ASSERT_EQ(out.size(), content.size() + 2048);
        EXPECT_EQ(tail(out, 2048), content);
        EXPECT_EQ(reread().Title(), "Mine");
    }
}

TEST_F(ID3v2WriterTest, AVersion4FooterBelongsToTheRegion) {
    // The footer's 10 bytes are part of the tag replaced: the audio follows the new tag at
    // once, whether it is written in place or grown.
    Bytes content = id3Header(4, 40, 0x10) + frame("TIT2", latin1Text("F"), 4);
    content.resize(50, 0);
    content += bytes("3DI") + Bytes{4, 0, 0x10, 0, 0, 0, 40};
    content += audio();
    const struct {
        const char* name;
        std::string title;
        std::size_t region;
    } cases[] = {{"in place", "G", 60}, {"grown", std::string(100, 'g'), 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cMP3ID3v2 t = open(content);
        t.setTitle(c.title);
        t.Update();
        const Bytes out = readFile(path);
        std::size_t region = 0;
        framesOf(out, &region);
        EXPECT_EQ(region, c.region);
        EXPECT_EQ(out.size(), content.size() - 60 + c.region);
        EXPECT_EQ(tail(out, c.region), audio());
        EXPECT_EQ(reread().Title(), c.title);
    }
}

TEST_F(ID3v2WriterTest, FailuresLeaveTheFileAsItWas) {
    const Bytes content = tag(3, frame("TIT2", latin1Text("Old")), 10) + audio();
    auto expectFailure = [&](std::int64_t number, const std::function<void(cMP3ID3v2&)>& act,
                             const Bytes& start) {
        cMP3ID3v2 t = open(start);
        try {
            act(t);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), number) << e.description();
            EXPECT_EQ(e.source(), "Sonavelle.cMP3ID3v2");
            EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
        }
        EXPECT_EQ(readFile(path), start);
        expectNoTemporaryFiles(dir.path());
    };
    expectFailure(cMP3ID3v2::kNotValidMp3, [](cMP3ID3v2& t) { t.setTitle("x"); t.Update(); }, {});
    expectFailure(cMP3ID3v2::kInvalidValue, [](cMP3ID3v2& t) { t.AddTag("TI2", "x"); t.Update(); }, content);
    expectFailure(cMP3ID3v2::kInvalidValue, [](cMP3ID3v2& t) { t.AddTag("ti t", "x"); t.Update(); }, content);
    // The flush or the rename of the rebuilt file fails: the error is raised, the rebuilt
    // file is dropped.
    const struct {
        const char* call;
        int err;
        std::int64_t number;
    } calls[] = {{"fsync", EIO, 57}, {"fsync", ENOSPC, 61}, {"rename", EACCES, 70}, {"rename", EIO, 57}};
    for (const auto& f : calls) {
        SCOPED_TRACE(f.call);
        failingCall = {f.call, f.err};
        expectFailure(f.number, [](cMP3ID3v2& t) { t.setTitle(std::string(5000, 'z')); t.Update(); }, content);
        failingCall = {};
    }

    cMP3ID3v2 t = open(content);
    EXPECT_THROW(t.setPlayCounter("12 times"), Error);
    EXPECT_EQ(t.PlayCounter(), "12 times");
    EXPECT_EQ(t.TagsInFrame("PCNT"), 0);
}

TEST_F(ID3v2WriterTest, AWriterKilledMidwayLeavesTheOriginal) {
    Bytes content = tag(3, frame("TIT2", latin1Text("Old")), 10) + audio(12'000'000);
    writeFile(path, content);
    EXPECT_EQ(killedAtCopy(path, [](cMP3ID3v2& t) { t.setTitle(std::string(5000, 'k')); }), 1000 + SIGKILL);
    EXPECT_TRUE(readFile(path) == content);
    EXPECT_EQ(reread().Title(), "Old");

    // The killed writer's temporary file is left; the next write to the song removes it.
    std::size_t stale = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        stale += e.path().filename().string().rfind(".sv-", 0) == 0;
    EXPECT_EQ(stale, 1u);
    cMP3ID3v2 t = reread();
    t.setTitle("New");
    t.Update();
    expectNoTemporaryFiles(dir.path());
    EXPECT_EQ(reread().Title(), "New");
}

TEST_F(ID3v2WriterTest, ARebuiltFileKeepsItsModeAndItsLink) {
    const Bytes content = tag(3, frame("TIT2", latin1Text("Old"))) + audio();
    writeFile(path, content);
    ::chmod(path.c_str(), 0640);
    const std::string link = dir.file("link.mp3");
    fs::create_symlink(path, link);
    cMP3ID3v2 t;
    t.setMP3File(link);
    t.setTitle(std::string(3000, 'm'));
    t.Update();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(tail(readFile(path), 4096), tail(content, content.size() - audio().size()));
    EXPECT_EQ(reread().Title(), std::string(3000, 'm'));
}

TEST_F(ID3v2WriterTest, AnImportReadCannotBeWrittenBack) {
    for (std::uint8_t version : {3, 4}) {
        writeFile(path, tag(version, frame("APIC", Bytes(5000, 0xAB), version) +
                                         frame("TXXX", latin1Text("k"), version) +
                                         frame("TIT2", latin1Text("T"), version)) + audio());
        const MP3FileData d = MP3FileReader::read(path);
        EXPECT_EQ(d.id3v2.Title(), "T");
        EXPECT_EQ(d.id3v2.FrameCount(), 3);
        EXPECT_EQ(d.id3v2.TagValue("APIC", 1), "");  // the picture was never copied
        EXPECT_EQ(d.id3v2.TagValue("TXXX", 1), "");
    }
    MP3FileData d = MP3FileReader::read(path);
    d.id3v2.setTitle("U");
    try {
        d.id3v2.Update();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), cMP3ID3v2::kNotWritable);
    }
    EXPECT_EQ(reread().Title(), "T");
}

TEST_F(ID3v2WriterTest, ManyFrameIDsAndAStopRequest) {
    // 46,656 distinct IDs: the store finds each by key, so the read stays linear.
    Bytes frames;
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 36 * 36 * 36; ++i) {
        const std::string id = std::string("Z") + digits[i / 1296] + digits[(i / 36) % 36] + digits[i % 36];
        frames += frame(id, Bytes{1});
    }
    writeFile(path, tag(3, frames + frame("TIT2", latin1Text("Last"))) + audio());
    cMP3ID3v2 t;
    t.setMP3File(path);
    EXPECT_EQ(t.FrameCount(), 36 * 36 * 36 + 1);
    EXPECT_EQ(t.Title(), "Last");
    t.RemoveFrame("ZAAA");
    EXPECT_EQ(t.Frame(1), "ZAAB");
    EXPECT_EQ(t.TagsInFrame("Z999"), 1);
    EXPECT_EQ(t.TagsInFrame("ZAAA"), 0);

    // A stop request ends the read with an interruption and leaves nothing half-read.
    int asked = 0;
    BinaryFile file(path, BinaryFile::Mode::Read, "test");
    ID3v2ReadOptions options;
    options.stop = [&] { return ++asked == 2; };
    options.stopIntervalMs = 0;
    try {
        t.readFrom(file, path, options);
        ADD_FAILURE() << "not interrupted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), cMP3ID3v2::kInterrupted);
        EXPECT_NE(e.description().find(path), std::string::npos);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t.FrameCount(), 0);
    EXPECT_EQ(t.Title(), "");
}

}  // namespace
}  // namespace sv
