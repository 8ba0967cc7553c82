#include "tags/cMP3ID3v1.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"
#include "tags/ReplacementFile.h"
#include "tags/GenreTable.h"
#include "tags/TextCodec.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sv {

namespace {

const std::string& source() {
    static const std::string s = errorSource("cMP3ID3v1");
    return s;
}

std::string readText(const std::uint8_t* p, std::size_t width) {
    const std::string raw = TextCodec::stripNulls(
        std::string_view(reinterpret_cast<const char*>(p), width));
    return TextCodec::fromCp1252(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
}

// The value in the code page, padded with spaces or cut to exactly width bytes.
void putText(std::uint8_t* p, const std::string& value, std::size_t width) {
    std::string bytes = TextCodec::toCp1252(value);
    bytes.resize(width, ' ');
    std::memcpy(p, bytes.data(), width);
}

}  // namespace

void cMP3ID3v1::reset() {
    hasTag_ = false;
    readIdentity_ = {};
    record_.reset();
    title_.clear();
    artist_.clear();
    album_.clear();
    year_.clear();
    comment_.clear();
    genre_ = 255;
    track_ = 0;
}

void cMP3ID3v1::setMP3File(const std::string& path) {
    mp3File_ = path;
    reset();
    BinaryFile file(path, BinaryFile::Mode::Read, source());
    ReadV1Tag(file);
}

void cMP3ID3v1::readFrom(BinaryFile& file, const std::string& path) {
    mp3File_ = path;
    reset();
    ReadV1Tag(file);
}

std::optional<cMP3ID3v1::Record> cMP3ID3v1::recordOf(BinaryFile& file) {
    Record rec;
    if (file.length() <= kRecordSize ||
        file.readAt(file.length() - kRecordSize, rec.data(), rec.size()) != rec.size())
        return std::nullopt;
    return rec;
}

void cMP3ID3v1::ReadV1Tag(BinaryFile& file) {
    readIdentity_ = file.identity();
    record_ = recordOf(file);
    if (!record_)
        return;
    const std::uint8_t* rec = record_->data();
    if (std::memcmp(rec, "TAG", 3) != 0)
        return;
    hasTag_ = true;
    title_ = readText(rec + 3, 30);
    artist_ = readText(rec + 33, 30);
    album_ = readText(rec + 63, 30);
    year_ = readText(rec + 93, 4);
    comment_ = readText(rec + 97, 28);
    track_ = rec[126];
    genre_ = rec[127];
}

void cMP3ID3v1::Update() { WriteV1Tag(); }

void cMP3ID3v1::WriteV1Tag() {
    BinaryFile file(mp3File_, BinaryFile::Mode::ReadWrite, source());
    const std::int64_t length = file.length();
    if (length == 0)
        throw Error(kNotValidMp3, mp3File_ + " is not a valid MP3 file.", source());
    if (length <= kRecordSize)
        throw Error(kNotValidMp3, mp3File_ + " is not a valid MP3 file: " + std::to_string(length) +
                                      " bytes are too few for a song and its ID3v1 tag; nothing was written.",
                    source());
    // Under the lock every write of the song takes (see ReplacementFile::lockTarget): the song is
    // still the file read, under its name, as it was read. A file that is not that one any more
    // is told so at once: the lock of whatever write holds it now is not waited for.
    if (!file.isStill(readIdentity_))
        throw BinaryFile::changedSinceRead(mp3File_, source());
    ReplacementFile::lockSong(file, source());
    std::uint8_t rec[kRecordSize] = {'T', 'A', 'G'};
    std::uint8_t old[kRecordSize] = {};
    if (file.readAt(length - kRecordSize, old, kRecordSize) != kRecordSize)
        throw BinaryFile::failure(EIO, mp3File_, source());
    const FileIdentity now = file.currentIdentity();
    if (now != readIdentity_ || FileIdentity::atPath(mp3File_) != now ||
        (record_ && std::memcmp(old, record_->data(), kRecordSize) != 0))
        throw BinaryFile::changedSinceRead(mp3File_, source());
    const bool inPlace = std::memcmp(old, "TAG", 3) == 0;

    putText(rec + 3, title_, 30);
    putText(rec + 33, artist_, 30);
    putText(rec + 63, album_, 30);
    putText(rec + 93, year_, 4);
    putText(rec + 97, comment_, 28);
    rec[125] = 0;
    rec[126] = track_;
    rec[127] = genre_;

    // In place the marker is left as it stands; appended, the whole record goes after the
    // file's last byte. A write that fails part way is undone: an appended part is cut off
    // again, an overwritten one gets its old bytes back.
    try {
        if (inPlace)
            file.writeAt(length - kRecordSize + 3, rec + 3, kRecordSize - 3);
        else
            file.writeAt(length, rec, kRecordSize);
    } catch (const Error&) {
        if (inPlace)
            (void)::pwrite(file.descriptor(), old + 3, kRecordSize - 3, length - kRecordSize + 3);
        else
            (void)::ftruncate(file.descriptor(), length);
        throw;
    }
    readIdentity_ = file.currentIdentity();
    record_.emplace();
    std::memcpy(record_->data(), rec, kRecordSize);
}

const std::string& cMP3ID3v1::GenreName(std::uint8_t genre) { return GenreTable::name(genre); }

}  // namespace sv
