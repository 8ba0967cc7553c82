#pragma once
// The ID3v1 record of one MP3 file: the last 128 bytes, "TAG" followed by title, artist,
// album, year, comment, a zero byte, the track byte and the genre byte. Text in the record is
// Windows-1252; the properties hold UTF-8.

#include "tags/BinaryFile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sv {

class cMP3ID3v1 {
public:
    // Raised by Update on an empty file: "<path> is not a valid MP3 file."
    static constexpr std::int64_t kNotValidMp3 = 0x80041001;
    static constexpr std::int64_t kRecordSize = 128;
    // Raised by Update when the file is no longer the one read (replaced or changed since).
    static constexpr std::int64_t kFileChanged = 75;

    // Stores the path and reads the file's record at once. A file that cannot be opened
    // raises its failure with the source "Sonavelle.cMP3ID3v1"; the path stays stored and
    // the fields stay reset.
    void setMP3File(const std::string& path);
    const std::string& MP3File() const { return mp3File_; }
    // The file the tag was read from, or last written to: Update writes only into it.
    const FileIdentity& fileIdentity() const { return readIdentity_; }
    // For a caller that looked at the file before this read it (a window that showed it):
    // Update writes only into the file as the caller saw it, and raises kFileChanged when the
    // file is another one by now or was changed since, even where this read saw the change.
    void expectFile(const FileIdentity& file) { readIdentity_ = file; }
    // The file's last 128 bytes, where a record stands (the audio's end where none does), as a
    // read saw them, or as Update last wrote them. With the file's identity they tell whether
    // the record seen then is still the file's, also after a change in place that left the
    // identity as it was (a file system whose clock moves in steps: two seconds on FAT). None
    // for a file too short to hold a record.
    using Record = std::array<std::uint8_t, kRecordSize>;
    static std::optional<Record> recordOf(BinaryFile& file);
    const std::optional<Record>& record() const { return record_; }
    // For a caller that read the record before this read: Update writes only while the file's
    // last 128 bytes are still the ones it saw, and raises kFileChanged otherwise.
    void expectRecord(const Record& record) { record_ = record; }

    // The same read on a file the caller has open already.
    void readFrom(BinaryFile& file, const std::string& path);

    // Writes the record into the file: in place when the file ends with one, appended
    // otherwise. An empty file, and a file of 128 bytes or less (too short to hold a record
    // after any audio), raise kNotValidMp3 and are left alone. A failed write (a full disk,
    // say) leaves the file as it was, length and bytes.
    void Update();

    bool HasID3v1Tag() const { return hasTag_; }

    // Assignments change only this object; Update cuts them to the record's widths.
    const std::string& Title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    const std::string& Artist() const { return artist_; }
    void setArtist(std::string v) { artist_ = std::move(v); }
    const std::string& Album() const { return album_; }
    void setAlbum(std::string v) { album_ = std::move(v); }
    const std::string& Year() const { return year_; }
    void setYear(std::string v) { year_ = std::move(v); }
    std::uint8_t Track() const { return track_; }
    void setTrack(std::uint8_t v) { track_ = v; }
    const std::string& Comment() const { return comment_; }
    void setComment(std::string v) { comment_ = std::move(v); }
    std::uint8_t Genre() const { return genre_; }
    void setGenre(std::uint8_t v) { genre_ = v; }

    static const std::string& GenreName(std::uint8_t genre);

private:
    void reset();
    void ReadV1Tag(BinaryFile& file);
    void WriteV1Tag();

    std::string mp3File_;
    bool hasTag_ = false;
    FileIdentity readIdentity_;  // the file the record was read from (or last written to)
    std::optional<Record> record_;  // its last 128 bytes then
    std::string title_, artist_, album_, year_, comment_;
    std::uint8_t genre_ = 0;
    std::uint8_t track_ = 0;
};

}  // namespace sv
