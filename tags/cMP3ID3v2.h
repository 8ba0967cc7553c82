#pragma once
// The ID3v2 tag of one MP3 file (major versions 2, 3 and 4): every frame's value in a frame
// store, and the common frames as properties. Text frames are decoded by their encoding byte
// into UTF-8; comments and lyrics hold only their text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sv {

class BinaryFile;

class cMP3ID3v2 {
public:
    // Numbers of the failures the store raises with the source "Sonavelle.cMP3ID3v2".
    static constexpr std::int64_t kLookupFailed = 5;      // no such frame ID or value
    static constexpr std::int64_t kStoreNotCreated = 91;  // store used before the first read

    // Stores the path and reads the tag at once; every earlier value is discarded. A file
    // that cannot be opened raises its failure; the path stays stored and the state reset.
    void setMP3File(const std::string& path);
    const std::string& MP3File() const { return mp3File_; }

    // The same read on a file the caller has open already.
    void readFrom(BinaryFile& file, const std::string& path);

    bool HasID3v2Tag() const { return headerPosition_ >= 1; }
    std::uint8_t ID3v2TagVersion() const { return version_; }
    std::uint8_t TagVersion() const { return version_; }
    // 1-based file position of the byte after "ID3"; 0 when the file has no tag.
    std::int64_t HeaderPosition() const { return headerPosition_; }

    // The frame store: IDs in the order first stored, each with values numbered from 1.
    std::int32_t FrameCount() const;
    const std::string& Frame(std::int32_t position) const;
    void RemoveFrame(const std::string& frameId);
    std::int32_t TagsInFrame(const std::string& frameId) const;
    void AddTag(const std::string& frameId, const std::string& value);
    void RemoveTag(const std::string& frameId, std::int32_t number);
    const std::string& TagValue(const std::string& frameId, std::int32_t number) const;

    const std::string& ArtistURL() const { return artistUrl_; }
    const std::string& BuyURL() const { return buyUrl_; }
    const std::string& AudioURL() const { return audioUrl_; }
    const std::string& COPYRIGHT() const { return copyright_; }
    const std::string& Composer() const { return composer_; }
    const std::string& OriginalArtist() const { return originalArtist_; }
    const std::string& LinkTo() const { return linkTo_; }
    const std::string& PlayCounter() const { return playCounter_; }
    const std::string& EncodedBy() const { return encodedBy_; }
    const std::string& Title() const { return title_; }
    const std::string& Artist() const { return artist_; }
    const std::string& Album() const { return album_; }
    const std::string& Year() const { return year_; }
    const std::string& Comment() const { return comment_; }
    const std::string& Lyrics() const { return lyrics_; }
    std::uint8_t Genre() const { return genre_; }
    const std::string& OtherGenreName() const { return otherGenreName_; }
    const std::string& Track() const { return track_; }

    static const std::string& GenreName(std::uint8_t genre);

    // Whether the 10 bytes at p are an ID3v2 header: "ID3", version and revision below 0xFF,
    // four size bytes below 0x80.
    static bool IsTagHeader(const std::uint8_t* p, std::size_t available);
    // The syncsafe size of a header that IsTagHeader accepted (bytes after the header).
    static std::uint32_t TagSize(const std::uint8_t* header);

    // 1-based position of the byte after the first "ID3" that starts a tag, 0 for none.
    static std::int64_t FindTagHeader(BinaryFile& file);

private:
    struct FrameValues {
        std::string id;
        std::vector<std::string> values;
    };

    void reset();
    void ReadV2Tag(BinaryFile& file);
    void ReadFrames(BinaryFile& file);
    static const char* MapV22FrameID(const std::uint8_t* id);
    void StoreFrame(const std::string& frameId, std::string value);
    void applyGenre(const std::string& value);
    FrameValues* find(const std::string& frameId);
    const FrameValues* find(const std::string& frameId) const;
    void requireStore() const;

    std::string mp3File_;
    std::int64_t headerPosition_ = 0;
    std::uint8_t version_ = 0;
    bool storeCreated_ = false;
    std::vector<FrameValues> store_;

    std::string title_, artist_, album_, year_, comment_, track_, playCounter_, encodedBy_,
        otherGenreName_, linkTo_, originalArtist_, composer_, copyright_, audioUrl_, buyUrl_,
        artistUrl_, lyrics_;
    std::uint8_t genre_ = 0;
};

}  // namespace sv
