/*
 * Checks how the 128-byte record at the end of a song is read, appended, overwritten and left
 * alone when a write must be refused or fails. Most tests write a file, load it with setMP3File,
 * set fields, call Update, and then judge by the file's bytes or by a second object that loads it
 * again. Update relies on what the load saw: changes made to the file between the two calls have
 * to raise an error and survive. The last test compares the genre names of the two tag classes.
 */
#include "tags/cMP3ID3v1.h"

#include "core/Error.h"
#include "core/ProgramSignals.h"
#include "tags/cMP3ID3v2.h"
#include "TagTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace sv {
namespace {

using namespace test;

class ID3v1Test : public ::testing::Test {
protected:
    // dir has to be declared before path, whose initial value is made from it.
    TempDir dir;
    std::string path = dir.file("song.mp3");
};

TEST_F(ID3v1Test, ReadsTheRecordAtTheFileEnd) {
    // The title with a NUL inside is built with an explicit length of 4; from the bare literal the
    // string would stop at "AB".
    struct Case {
        const char* name;
        Bytes record;
        std::string title, artist, album, year, comment;
        int track, genre;
    } cases[] = {
        {"plain record", id3v1Record("Title", "Artist", "Album", "1999", "Comment", 7, 17),
         "Title", "Artist", "Album", "1999", "Comment", 7, 17},
        {"NULs removed wherever they stand", id3v1Record(std::string("AB\0C", 4), "", "", "", "", 0, 255),
         "ABC", "", "", "", "", 0, 255},
        {"spaces trimmed, padded with spaces",
         id3v1Record("  Padded                      ", " x ", "", "99  ", "", 1, 0), "Padded", "x",
         "", "99", "", 1, 0},
        {"Windows-1252 text", id3v1Record("Caf\xE9 \x80", "", "", "", "", 0, 0),
         "Caf\xC3\xA9 \xE2\x82\xAC", "", "", "", "", 0, 0},
    };
    for (const auto& c : cases) {
        // The song part is 418 bytes long, so the record starts at offset 418 of 546.
        writeFile(path, mpegFrame() + c.record);
        cMP3ID3v1 tag;
        tag.setMP3File(path);
        EXPECT_TRUE(tag.HasID3v1Tag()) << c.name;
        EXPECT_EQ(tag.Title(), c.title) << c.name;
        EXPECT_EQ(tag.Artist(), c.artist) << c.name;
        EXPECT_EQ(tag.Album(), c.album) << c.name;
        EXPECT_EQ(tag.Year(), c.year) << c.name;
        EXPECT_EQ(tag.Comment(), c.comment) << c.name;
        EXPECT_EQ(tag.Track(), c.track) << c.name;
        EXPECT_EQ(tag.Genre(), c.genre) << c.name;
    }
}

TEST_F(ID3v1Test, AThirtyByteCommentGivesItsLastByteAsTrack) {
    Bytes rec = id3v1Record("T", "", "", "", "", 0, 3);
    const std::string comment = "123456789012345678901234567890";
    // The comment starts at 3 + 30 + 30 + 30 + 4 = 97, and 30 characters reach offset 126. They
    // overwrite the zero at 125 and the track at 126, while the genre at 127 stays.
    std::copy(comment.begin(), comment.end(), rec.begin() + 97);
    writeFile(path, mpegFrame() + rec);
    cMP3ID3v1 tag;
    tag.setMP3File(path);
    // The reader takes 28 characters and then the byte at 126 as the track, whatever stands at
    // 125: here '0', which is 48.
    EXPECT_EQ(tag.Comment(), comment.substr(0, 28));
    EXPECT_EQ(tag.Track(), '0');
}

TEST_F(ID3v1Test, NoRecordLeavesTheResetValues) {
    // An otherwise good record, so only the case of its marker can be the reason for not finding
    // it.
    Bytes lower = id3v1Record("Title", "", "", "", "", 5, 5);
    lower[0] = 't', lower[1] = 'a', lower[2] = 'g';
    const struct {
        const char* name;
        Bytes content;
    } cases[] = {
        {"empty file", {}},
        {"no record", mpegFrame(1000)},
        {"marker in lower case", mpegFrame() + lower},
        {"exactly 128 bytes", id3v1Record("Title", "", "", "", "", 5, 5)},
    };
    for (const auto& c : cases) {
        writeFile(path, c.content);
        cMP3ID3v1 tag;
        // A value set before the load must not survive it, even when the file has no record to
        // replace it.
        tag.setTitle("stale");
        tag.setMP3File(path);
        // The last case is a full record with no song before it: 128 bytes do not count as a
        // tagged file.
        EXPECT_FALSE(tag.HasID3v1Tag()) << c.name;
        EXPECT_EQ(tag.Title(), "") << c.name;
        EXPECT_EQ(tag.Genre(), 255) << c.name;
        EXPECT_EQ(tag.Track(), 0) << c.name;
    }
}

TEST_F(ID3v1Test, AFileThatCannotBeOpenedRaisesWithTheClassSource) {
    cMP3ID3v1 tag;
    const std::string missing = dir.file("missing.mp3");
    try {
        tag.setMP3File(missing);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.source(), "Sonavelle.cMP3ID3v1");
        EXPECT_NE(e.description().find(missing), std::string::npos);
    }
    // The failed load still leaves the new path in the object, with the fields reset. Update must
    // then raise as well, rather than report success for a file that was never read.
    EXPECT_EQ(tag.MP3File(), missing);
    EXPECT_EQ(tag.Genre(), 255);
    EXPECT_THROW(tag.Update(), Error);
}

TEST_F(ID3v1Test, UpdateAppendsARecordAndKeepsEveryEarlierByte) {
    const Bytes audio = mpegFrame(1000);
    writeFile(path, audio);
    cMP3ID3v1 tag;
    tag.setMP3File(path);
    tag.setTitle("0123456789012345678901234567890");  // 31 characters
    tag.setArtist("Caf\xC3\xA9 \xE6\x97\xA5");        // é fits the code page, 日 does not
    tag.setAlbum("Album");
    tag.setYear("99");
    tag.setComment("Comment");
    tag.setGenre(17);
    tag.Update();

    const Bytes after = readFile(path);
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
    // Update pads text with spaces, where id3v1Record pads with NULs. The title loses its 31st
    // character, and the artist is six bytes in the code page, with "?" for the character that has
    // none, followed by 24 spaces.
    const Bytes expected = bytes("TAG012345678901234567890123456789Caf\xE9 ?") +
                           Bytes(24, ' ') + bytes("Album") + Bytes(25, ' ') + bytes("99  ") +
                           bytes("Comment") + Bytes(21, ' ') + Bytes{0, 0, 17};
    EXPECT_EQ(Bytes(after.end() - 128, after.end()), expected);

    // A fresh object can only know what reached the file.
    cMP3ID3v1 again;
    again.setMP3File(path);
    EXPECT_EQ(again.Title(), "012345678901234567890123456789");
    EXPECT_EQ(again.Artist(), "Caf\xC3\xA9 ?");
    EXPECT_EQ(again.Year(), "99");
    EXPECT_EQ(again.Genre(), 17);
    EXPECT_EQ(again.Track(), 0);  // never assigned: the reset value goes to the file
}

TEST_F(ID3v1Test, UpdateOverwritesARecordInPlaceAndKeepsItsTrack) {
    // Only the title is set below; the other fields have to come from the load and go back
    // unchanged, and the size has to stay 1128 rather than grow to 1256.
    writeFile(path, mpegFrame(1000) + id3v1Record("Old", "Old", "Old", "1990", "Old", 9, 3));
    cMP3ID3v1 tag;
    tag.setMP3File(path);
    tag.setTitle("New");
    tag.Update();
    const Bytes after = readFile(path);
    EXPECT_EQ(after.size(), 1000u + 128);
    cMP3ID3v1 again;
    again.setMP3File(path);
    EXPECT_EQ(again.Title(), "New");
    EXPECT_EQ(again.Artist(), "Old");
    EXPECT_EQ(again.Track(), 9);
    EXPECT_EQ(again.Genre(), 3);
}

TEST_F(ID3v1Test, UpdateOnShortFilesIsRefused) {
    // A file of 128 bytes or less has no room for a song and its record: an error, not a
    // silent success.
    const struct {
        const char* name;
        std::size_t size;
        const char* description;
    } cases[] = {{"empty", 0, " is not a valid MP3 file."},
                 {"one byte", 1, " is not a valid MP3 file: 1 bytes are too few for a song and its ID3v1 tag; nothing was written."},
                 {"128 bytes", 128, " is not a valid MP3 file: 128 bytes are too few for a song and its ID3v1 tag; nothing was written."}};
    for (const auto& c : cases) {
        const Bytes content(c.size, 'x');
        writeFile(path, content);
        cMP3ID3v1 tag;
        // Loading such a file raises nothing; the refusal comes from Update.
        tag.setMP3File(path);
        tag.setTitle("T");
        try {
            tag.Update();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), cMP3ID3v1::kNotValidMp3) << c.name;
            // Fixes the value behind the constant too, so that renumbering it does not pass
            // unnoticed.
            EXPECT_EQ(e.number(), 0x80041001) << c.name;
            EXPECT_EQ(e.description(), path + c.description) << c.name;
            EXPECT_EQ(e.source(), "Sonavelle.cMP3ID3v1") << c.name;
        }
        EXPECT_EQ(readFile(path), content) << c.name;
    }
}

// A disk with only a few bytes left, made with the file-size limit: a write past it stops
// short (then fails with EFBIG) just as one on a full disk stops with ENOSPC, and the limit
// needs no privilege, mount or special file system. The write runs in a child that starts as
// the programs do: a program that let the limit's signal end it would leave half a record.
// The child's status: 0 written, 1 refused with an error, 1000 + the signal that ended it.
int titleWrittenUnderLimit(const std::string& path, rlim_t bytesAllowed) {
    return inChild([&] {
        setProgramSignals();
        cMP3ID3v1 tag;
        // The song is loaded before the limit is set, so the limit bears on Update alone.
        tag.setMP3File(path);
        tag.setTitle("New");
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit changes; the hard one keeps the value just read. The limit belongs
        // to the child process and goes away with it, so the test can still write its own files.
        limit.rlim_cur = bytesAllowed;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            tag.Update();
            return 0;
        } catch (const Error&) {
            return 1;
        }
    });
}

TEST_F(ID3v1Test, AWriteThatFailsLeavesTheFileAsItWas) {
    // The record takes offsets 1000 to 1127. A limit of 1060 lets 60 of its 128 bytes through, a
    // limit of 1000 none, and in the rewritten file 1128 - 60 = 1068 lets 68 through. In each case
    // the part already written has to be undone.
    const Bytes withRecord = mpegFrame(1000) + id3v1Record("Old", "Old", "Old", "1990", "Old", 9, 3);
    const struct {
        const char* name;
        Bytes content;
        rlim_t allowed;
    } cases[] = {
        {"60 bytes left for an appended record", mpegFrame(1000), 1060},
        {"no byte left for an appended record", mpegFrame(1000), 1000},
        {"a record rewritten in place, the limit 60 bytes before its end", withRecord, withRecord.size() - 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.content);
        for (int attempt = 0; attempt < 2; ++attempt) {  // and a second try changes nothing either
            EXPECT_EQ(titleWrittenUnderLimit(path, c.allowed), 1) << "0: written, 1000 + n: ended by signal n";
            EXPECT_EQ(readFile(path), c.content);
        }
    }
    // With room again the record is written once, after the song's last byte.
    writeFile(path, mpegFrame(1000));
    EXPECT_EQ(titleWrittenUnderLimit(path, RLIM_INFINITY), 0);
    EXPECT_EQ(readFile(path).size(), 1000u + 128);
    // A record overwritten in place needs no new room.
    writeFile(path, withRecord);
    // The limit equals the file's size, so a write that ends at offset 1128 just fits.
    EXPECT_EQ(titleWrittenUnderLimit(path, withRecord.size()), 0);
    cMP3ID3v1 back;
    back.setMP3File(path);
    EXPECT_EQ(back.Title(), "New");
    EXPECT_EQ(back.Track(), 9);
}

TEST_F(ID3v1Test, UpdateWritesOnlyTheFileItRead) {
    // The changes at the same length flip the byte at 1128 / 2 = 564, which lies in the song and
    // not in the record. A check of the record's bytes alone would miss them.
    const Bytes song = mpegFrame(1000) + id3v1Record("First", "Artist A", "Album A", "1990", "", 1, 3);
    const Bytes other = mpegFrame(1500) + id3v1Record("Second", "Artist B", "Album B", "2000", "", 2, 4);
    for (const FileChange& c : changesBehindTheReader(path, song, other)) {
        SCOPED_TRACE(c.name);
        writeFile(path, song);
        cMP3ID3v1 tag;
        tag.setMP3File(path);
        tag.setArtist("Edited");
        // The change has to come after the load and before Update. apply returns the bytes that
        // the refused write must leave in place.
        const Bytes expected = c.apply();
        expectError(cMP3ID3v1::kFileChanged, path, [&] { tag.Update(); });
        EXPECT_EQ(readFile(path), expected);
    }
    // Its own writes do not count as a change: a second Update of the same object works.
    writeFile(path, mpegFrame(1000));
    cMP3ID3v1 tag;
    tag.setMP3File(path);
    tag.setTitle("One");
    tag.Update();
    tag.setTitle("Two");
    tag.Update();
    cMP3ID3v1 back;
    back.setMP3File(path);
    EXPECT_EQ(back.Title(), "Two");
    // One record, not two: the second Update overwrites the one that the first appended.
    EXPECT_EQ(readFile(path).size(), 1000u + 128);
}

TEST_F(ID3v1Test, ARecordChangedInPlaceUnderTheSameIdentityIsNotWrittenOver) {
    // Another program rewrites the song's last 128 bytes in place, at the same size, and puts
    // the modification time back, within one step of the file system's clock (two seconds on
    // FAT), so that the file's identity is the one read: only the bytes read tell the change.
    // The write is refused and the file keeps the other program's bytes.
    struct CoarseClock {
        // The cast comes first so that the whole product is computed in 64 bits: 4 * 10^18 fits
        // below the limit of about 9.2 * 10^18, while int would overflow. The step is set for the
        // whole process, so the destructor puts it back to 0 even when an ASSERT leaves the test
        // early.
        CoarseClock() { FileIdentity::setClockStep(std::int64_t(4) * 1000 * 1000 * 1000 * 1000 * 1000 * 1000); }
        ~CoarseClock() { FileIdentity::setClockStep(0); }
    } coarse;
    Bytes otherEnd = mpegFrame(1000);
    // The offsets 872 to 999 give the byte values 104 to 231. They differ from the zeros that were
    // there and do not begin with the "TAG" marker, so the song still has no record.
    for (std::size_t i = otherEnd.size() - 128; i < otherEnd.size(); ++i)
        otherEnd[i] = std::uint8_t(i);
    const struct {
        const char* name;
        Bytes read, changed;
    } cases[] = {
        {"its record's title", mpegFrame(1000) + id3v1Record("First", "Artist", "Album", "1990", "", 1, 3),
         mpegFrame(1000) + id3v1Record("Other", "Artist", "Album", "1990", "", 1, 3)},
        {"a record over the last bytes of a song without one", mpegFrame(1128),
         mpegFrame(1000) + id3v1Record("Other", "Artist", "Album", "1990", "", 1, 3)},
        {"the last bytes of a song without a record", mpegFrame(1000), otherEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last 128 bytes are written below, so the two versions must have the same length
        // for the file to end up as c.changed.
        ASSERT_EQ(c.read.size(), c.changed.size());
        writeFile(path, c.read);
        cMP3ID3v1 tag;
        tag.setMP3File(path);
        tag.setTitle("Edited");
        // Taken after the load and before the other program's write, to be compared once the times
        // are back.
        const FileIdentity loaded = FileIdentity::atPath(path);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const int other = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(other, 0);
        const std::size_t at = c.read.size() - 128;
        EXPECT_EQ(::pwrite(other, c.changed.data() + at, 128, static_cast<off_t>(at)), 128);
        // The times go back after pwrite, since the write itself moves the modification time.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        EXPECT_EQ(::futimens(other, times), 0);
        ::close(other);
        // Without equal identities Update could refuse for that reason alone, and the case would
        // say nothing about the comparison of bytes.
        ASSERT_EQ(FileIdentity::atPath(path), loaded);
        expectError(cMP3ID3v1::kFileChanged, path, [&] { tag.Update(); });
        // Comparing inside EXPECT_TRUE keeps a failure message short; EXPECT_EQ would print both
        // byte vectors.
        EXPECT_TRUE(readFile(path) == c.changed) << "the other program's bytes were written over";
    }
}

TEST(GenreTable, NamesAsThisProgramSpellsThem) {
    // The spellings are part of what is tested, spaces and hyphens included. Numbers 123 and 148
    // have no name: the first is a gap inside the table, the second lies just past its end.
    const struct {
        int number;
        const char* name;
    } cases[] = {{0, "Blues"},          {7, "Hip Hop"},         {17, "Rock"},
                 {25, "Euro - Techno"},  {29, "Jazz - Funk"},     {40, "Alt.Rock"},
                 {59, "Gangsta Rap"},    {62, "Pop / Funk"},      {67, "Psychedelic"},
                 {71, "Lo - fi"},        {78, "Rock 'n'Roll"},    {79, "Hard Rock"},
                 {80, "Folk"},           {85, "Bebob"},           {89, "Blue Grass"},
                 {100, "Humour"},        {109, "Pr0n Groove"},    {122, "Drum Solo"},
                 {123, ""},              {124, "Euro - House"},   {128, "Club - House"},
                 {129, "Hardcore"},      {132, "Brit Pop"},       {146, "JPop"},
                 {147, "Synth Pop"},     {148, ""},               {255, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(cMP3ID3v1::GenreName(static_cast<std::uint8_t>(c.number)), c.name) << c.number;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int n = 0; n <= 255; ++n) {
        const auto g = static_cast<std::uint8_t>(n);
        EXPECT_EQ(cMP3ID3v1::GenreName(g), cMP3ID3v2::GenreName(g)) << n;
        // Names exist for 0 to 147 except 123, which makes 147 of them.
        EXPECT_EQ(cMP3ID3v1::GenreName(g).empty(), n == 123 || n > 147) << n;
    }
}

}  // namespace
}  // namespace sv
