#pragma once
// The ID3v2 tag of one MP3 file (major versions 2, 3 and 4): every frame's value in a frame
// store, and the common frames as properties. Text frames are decoded by their encoding byte
// into UTF-8; comments and lyrics hold only their text. Update writes the store back as a
// version-2.3 tag at the file's start; every frame read keeps its bytes for that write, so
// pictures and frames this class does not know come back unchanged.

#include "tags/BinaryFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sv {

class BinaryFile;
class TagImage;

// How a read runs. The folder import leaves out the bodies of frames that no property
// uses (pictures and other binary frames, text frames of other IDs): their IDs and counts
// are stored, their values are empty, and such a store cannot be written back. stop is
// asked about every tenth of a second while a long tag is read; when it answers true the
// read ends with cMP3ID3v2::kInterrupted and the state stays reset.
struct ID3v2ReadOptions {
    bool keepAllBodies = true;
    std::function<bool()> stop;
    int stopIntervalMs = 100;  // the least time between two questions
};

class cMP3ID3v2 {
public:
    // Numbers of the failures the store raises with the source "Sonavelle.cMP3ID3v2".
    static constexpr std::int64_t kLookupFailed = 5;      // no such frame ID or value
    static constexpr std::int64_t kStoreNotCreated = 91;  // store used before the first read
    static constexpr std::int64_t kInvalidValue = 13;     // a value its frame cannot hold
    static constexpr std::int64_t kNotWritable = 17;      // Update of a store read for the import
    static constexpr std::int64_t kInterrupted = 18;      // the read was asked to stop
    static constexpr std::int64_t kTagTooLarge = 6;       // the tag's size does not fit its field
    static constexpr std::int64_t kNotValidMp3 = 0x80041001;  // Update of an empty file
    static constexpr std::int64_t kFileChanged = 75;      // Update of a file not the one read

    using ReadOptions = ID3v2ReadOptions;

    // Stores the path and reads the tag at once; every earlier value is discarded. A file
    // that cannot be opened raises its failure; the path stays stored and the state reset.
    void setMP3File(const std::string& path);
    // The file the tag was read from, or last written to: Update writes only into it.
    const FileIdentity& fileIdentity() const { return readIdentity_; }
    // For a caller that looked at the file before this read it (a window that showed it):
    // Update writes only into the file as the caller saw it, and raises kFileChanged when the
    // file is another one by now or was changed since, even where this read saw the change.
    void expectFile(const FileIdentity& file) { readIdentity_ = file; }
    const std::string& MP3File() const { return mp3File_; }
    // The checksum of a song's tag region (the tag at its start, with padding and footer) as a
    // read takes it. With the file's identity it tells whether the tag seen then is still the
    // one in the file, also after a change that left the identity as it was (a file system
    // whose clock moves in steps: two seconds on FAT).
    struct TagSum {
        std::int64_t region = 0;
        std::uint64_t sum = 0;
        bool operator==(const TagSum&) const = default;
    };
    static TagSum tagSumOf(BinaryFile& file);
    // The tag as read, or as Update last wrote it.
    TagSum tagSum() const { return {readRegion_, readSum_}; }
    // For a caller that read the tag before this read: Update writes only while the file's tag
    // is still the one it saw, and raises kFileChanged otherwise.
    void expectTag(const TagSum& tag) {
        readRegion_ = tag.region;
        readSum_ = tag.sum;
    }

    // The same read on a file the caller has open already.
    void readFrom(BinaryFile& file, const std::string& path, const ReadOptions& options = {});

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

    // The comment frames that Comment joins, one by one: the number of each among the values
    // of COMM (as TagValue counts them), its language (three bytes), its description and its
    // text. Compressed or encrypted frames, whose text is not read, are not among them.
    struct CommentFrame {
        std::int32_t number = 0;
        std::string language;
        std::string description;
        std::string text;
    };
    std::vector<CommentFrame> CommentFrames() const;
    // One comment frame of those SetCommentFrames makes: an existing value (its number as
    // CommentFrames gives it), or a new frame (number 0) with its language and description.
    struct CommentFrameWrite {
        std::int32_t number = 0;
        std::string language = "eng";  // a new frame's: three bytes
        std::string description;       // a new frame's
        std::optional<std::string> text;  // its new text; none: an existing frame keeps its bytes
    };
    // Makes the comment frames these, in this order: an existing one keeps its bytes, or with a
    // new text its language, description and group byte; one not listed is removed. Compressed
    // or encrypted frames stay, after them. Comment is joined anew. A number that is no frame of
    // CommentFrames, or listed twice, raises kLookupFailed and changes nothing; so does a new
    // frame without a text. A language other than three bytes raises kInvalidValue.
    void SetCommentFrames(const std::vector<CommentFrameWrite>& frames);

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

    // Each assignment sets the property and makes the store hold its frame once, with the
    // assigned value, as the last ID of the store. The genre frame is built from both Genre and
    // OtherGenreName. The file changes only with Update.
    void setArtistURL(const std::string& v);
    void setBuyURL(const std::string& v);
    void setAudioURL(const std::string& v);
    void setCOPYRIGHT(const std::string& v);
    void setComposer(const std::string& v);
    void setOriginalArtist(const std::string& v);
    void setLinkTo(const std::string& v);
    void setPlayCounter(const std::string& v);  // decimal digits only, else kInvalidValue
    void setEncodedBy(const std::string& v);
    void setTitle(const std::string& v);
    void setArtist(const std::string& v);
    void setAlbum(const std::string& v);
    void setYear(const std::string& v);
    void setComment(const std::string& v);
    void setLyrics(const std::string& v);
    void setGenre(std::uint8_t v);
    void setOtherGenreName(const std::string& v);
    void setTrack(const std::string& v);

    // Writes the store as a version-2.3 tag at the start of MP3File: over the old tag when it
    // fits that tag's space (the rest zero-filled), otherwise in a region grown to the next
    // multiple of 2048 bytes, the file rebuilt beside the original and renamed over it. Only a
    // valid tag header at the file's first byte is replaced; everything after it is copied
    // unchanged. An in-place write whose changed bytes span more than one 4096-byte block is
    // rebuilt the same way, so that a kill never leaves half a tag. Version-2.4 dates become
    // their version-2.3 frames. A file that is no longer the one read (another file under the
    // name, or changed since) raises kFileChanged and is left alone. Any failure raises with
    // the class source and leaves the file as it was.
    void Update();

    static const std::string& GenreName(std::uint8_t genre);

    // Whether the 10 bytes at p are an ID3v2 header: "ID3", version and revision below 0xFF,
    // four size bytes below 0x80.
    static bool IsTagHeader(const std::uint8_t* p, std::size_t available);
    // The syncsafe size of a header that IsTagHeader accepted (bytes after the header).
    static std::uint32_t TagSize(const std::uint8_t* header);

    // 1-based position of the byte after the first "ID3" that starts a tag, 0 for none.
    static std::int64_t FindTagHeader(BinaryFile& file);

    // The version-2.3 body that Update writes for a value added without frame bytes of its
    // own (an assignment or AddTag); kInvalidValue for a value the frame cannot hold.
    static std::string EncodeBody(const std::string& frameId, const std::string& value);

private:

    // One value of the store, with the frame bytes it came from when it was read.
    struct Value {
        enum class Kept : std::uint8_t { None, Body, ValueIsBody };
        std::string value;
        std::string body;  // the version-2.3 body written back when kept is Body
        std::uint16_t flags = 0;
        Kept kept = Kept::None;
    };
    struct FrameValues {
        std::string id;
        std::vector<Value> values;
    };

    void reset();
    void ReadV2Tag(BinaryFile& file, const ReadOptions& options);
    void ReadFrames(BinaryFile& file, const ReadOptions& options);
    static const char* MapV22FrameID(const std::uint8_t* id);
    void StoreFrame(const std::string& frameId, Value value, bool setProperty = true);
    void append(const std::string& frameId, Value value);
    void applyGenre(const std::string& value);
    void assign(const char* frameId, const std::string& value);
    std::string genreValue() const;
    TagImage buildImage() const;
    void appendFrame(TagImage& image, const std::string& id, const Value& v) const;
    bool appendV24Date(TagImage& image, const FrameValues& entry) const;
    void WriteV2Tag();
    // The bytes at the file's start that a write replaces: the tag there with its padding
    // (and footer), as much of it as the file holds; 0 without one.
    static std::int64_t tagRegion(BinaryFile& file);
    // Raises kFileChanged unless file, locked, is still the one read, as it was read.
    void requireUnchanged(BinaryFile& file) const;
    // Keeps the checksum of the first region bytes of image, as written.
    void keepSumOf(const TagImage& image, std::int64_t region);
    FrameValues* find(const std::string& frameId);
    const FrameValues* find(const std::string& frameId) const;
    void requireStore() const;

    std::string mp3File_;
    std::int64_t headerPosition_ = 0;
    std::uint8_t version_ = 0;
    bool storeCreated_ = false;
    bool bodiesLeftOut_ = false;
    FileIdentity readIdentity_;  // the file the tag was read from (or last written to)
    // The checksum of the file's first readRegion_ bytes (its tag region) as read or last
    // written: a write of the same file in the same clock tick can leave its identity as it was.
    std::int64_t readRegion_ = 0;
    std::uint64_t readSum_ = 0;
    std::vector<FrameValues> store_;                       // in the order first stored
    std::unordered_map<std::string, std::size_t> index_;  // ID to its place in store_

    std::string title_, artist_, album_, year_, comment_, track_, playCounter_, encodedBy_,
        otherGenreName_, linkTo_, originalArtist_, composer_, copyright_, audioUrl_, buyUrl_,
        artistUrl_, lyrics_;
    std::uint8_t genre_ = 0;
};

}  // namespace sv
