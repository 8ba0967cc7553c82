#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"
#include "tags/GenreTable.h"
#include "tags/TextCodec.h"

#include <algorithm>
#include <cstring>

namespace sv {

namespace {

const std::string& source() {
    static const std::string s = errorSource("cMP3ID3v2");
    return s;
}

using Bytes = std::vector<std::uint8_t>;

// Unsynchronisation put a zero byte after every 0xFF that could be read as a sync; take it out.
void removeUnsync(Bytes& b) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[out++] = b[i];
        if (b[i] == 0xFF && i + 1 < b.size() && b[i + 1] == 0x00)
            ++i;
    }
    b.resize(out);
}

std::uint32_t syncsafe(const std::uint8_t* p) {
    return (std::uint32_t(p[0] & 0x7F) << 21) | (std::uint32_t(p[1] & 0x7F) << 14) |
           (std::uint32_t(p[2] & 0x7F) << 7) | std::uint32_t(p[3] & 0x7F);
}

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

bool isWide(std::uint8_t enc) { return enc == 1 || enc == 2; }

// Length of the string at p up to (not including) its terminator, and the length including it.
std::pair<std::size_t, std::size_t> terminated(std::uint8_t enc, const std::uint8_t* p,
                                               std::size_t n) {
    if (isWide(enc)) {
        for (std::size_t i = 0; i + 1 < n; i += 2)
            if (p[i] == 0 && p[i + 1] == 0)
                return {i, i + 2};
        return {n, n};
    }
    const void* z = std::memchr(p, 0, n);
    if (!z)
        return {n, n};
    const auto i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - p);
    return {i, i + 1};
}

// One string in the frame's encoding to UTF-8. A UTF-16 string carries its own byte-order
// mark; one without follows the order of the string before it (little-endian at first).
std::string decodeOne(std::uint8_t enc, const std::uint8_t* p, std::size_t n, bool& bigEndian) {
    switch (enc) {
    case 1:
    case 2:
        if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
            bigEndian = false;
            p += 2;
            n -= 2;
        } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
            bigEndian = true;
            p += 2;
            n -= 2;
        }
        return TextCodec::fromUtf16(p, n, bigEndian);
    case 3:
        if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
            p += 3;
            n -= 3;
        }
        return TextCodec::fromUtf8(p, n);
    default:
        return TextCodec::fromCp1252(p, n);
    }
}

// All strings of a text field, each trimmed; empty ones (a closing terminator) are dropped and
// the rest joined with " / ".
std::string decodeList(std::uint8_t enc, const std::uint8_t* p, std::size_t n) {
    bool bigEndian = enc == 2;
    std::string joined;
    while (n > 0) {
        const auto [len, used] = terminated(enc, p, n);
        std::string one = TextCodec::stripNulls(decodeOne(enc, p, len, bigEndian));
        if (!one.empty()) {
            if (!joined.empty())
                joined += " / ";
            joined += one;
        }
        p += used;
        n -= used;
    }
    return joined;
}

// Skips a terminated description and decodes what follows as one text.
std::string textAfterDescription(std::uint8_t enc, const std::uint8_t* p, std::size_t n) {
    const std::size_t used = terminated(enc, p, n).second;
    bool bigEndian = enc == 2;
    return TextCodec::stripNulls(decodeOne(enc, p + used, n - used, bigEndian));
}

// The value a frame body stands for in the store.
std::string frameValue(const std::string& id, const std::uint8_t* p, std::size_t n) {
    if (id.empty())
        return {};
    if (id == "COMM" || id == "USLT") {
        // encoding, language (3 bytes), description, text
        if (n < 4)
            return {};
        return textAfterDescription(p[0], p + 4, n - 4);
    }
    if (id == "TXXX" || id == "WXXX") {
        if (n < 1)
            return {};
        if (id == "WXXX") {
            const std::size_t used = terminated(p[0], p + 1, n - 1).second;
            const std::string url = TextCodec::fromCp1252(p + 1 + used, n - 1 - used);
            return TextCodec::stripNulls(url);
        }
        return textAfterDescription(p[0], p + 1, n - 1);
    }
    if (id[0] == 'T') {
        if (n < 1)
            return {};
        return decodeList(p[0], p + 1, n - 1);
    }
    if (id[0] == 'W')
        return TextCodec::stripNulls(TextCodec::fromCp1252(p, n));
    if (id == "PCNT") {
        // A big-endian counter of at least four bytes; its low eight bytes in decimal.
        std::uint64_t count = 0;
        for (std::size_t i = n > 8 ? n - 8 : 0; i < n; ++i)
            count = (count << 8) | p[i];
        return std::to_string(count);
    }
    // Pictures and other binary frames keep their body unchanged.
    return std::string(reinterpret_cast<const char*>(p), n);
}

// A genre number between "(" and ")": digits only, after trimming spaces.
bool parseGenreNumber(const std::string& text, int& number) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const auto last = text.find_last_not_of(' ');
    std::size_t i = first;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i > last)
        return false;
    long value = 0;
    for (; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
        if (value > 100000)
            value = 100000;  // far outside the genre range either way
    }
    number = static_cast<int>(negative ? -value : value);
    return true;
}

}  // namespace

// ---- reading ---------------------------------------------------------------------------

void cMP3ID3v2::reset() {
    store_.clear();
    storeCreated_ = true;
    headerPosition_ = 0;
    version_ = 0;
    for (std::string* s : {&title_, &artist_, &album_, &year_, &comment_, &track_, &playCounter_,
                           &encodedBy_, &otherGenreName_, &linkTo_, &originalArtist_, &composer_,
                           &copyright_, &audioUrl_, &buyUrl_, &artistUrl_, &lyrics_})
        s->clear();
    genre_ = 255;
}

void cMP3ID3v2::setMP3File(const std::string& path) {
    mp3File_ = path;
    reset();
    BinaryFile file(path, BinaryFile::Mode::Read, source());
    ReadV2Tag(file);
}

void cMP3ID3v2::readFrom(BinaryFile& file, const std::string& path) {
    mp3File_ = path;
    reset();
    ReadV2Tag(file);
}

void cMP3ID3v2::ReadV2Tag(BinaryFile& file) {
    const std::int64_t position = FindTagHeader(file);
    if (position > 0) {
        headerPosition_ = position;
        ReadFrames(file);
    }
}

bool cMP3ID3v2::IsTagHeader(const std::uint8_t* p, std::size_t available) {
    return available >= 10 && p[0] == 'I' && p[1] == 'D' && p[2] == '3' && p[3] != 0xFF &&
           p[4] != 0xFF && p[6] < 0x80 && p[7] < 0x80 && p[8] < 0x80 && p[9] < 0x80;
}

std::uint32_t cMP3ID3v2::TagSize(const std::uint8_t* header) { return syncsafe(header + 6); }

std::int64_t cMP3ID3v2::FindTagHeader(BinaryFile& file) {
    const std::int64_t length = file.length();
    constexpr std::int64_t kChunk = 4096;
    std::vector<std::uint8_t> buffer;
    std::int64_t p = 0;  // 0-based start of the chunk
    while (p < length) {
        const std::uint8_t* chunk;
        std::size_t size;
        if (p == 0) {
            chunk = file.head().data();
            size = file.head().size();
        } else {
            buffer.resize(static_cast<std::size_t>(std::min(kChunk, length - p)));
            size = file.readAt(p, buffer.data(), buffer.size());
            chunk = buffer.data();
        }
        if (size == 0)
            return 0;
        bool sync = false;
        for (std::size_t i = 0; i < size; ++i) {
            if (chunk[i] == 'I' && i + 2 < size && chunk[i + 1] == 'D' && chunk[i + 2] == '3') {
                // "ID3" inside the audio is a tag only where a whole valid header stands.
                std::uint8_t header[10];
                const std::int64_t at = p + static_cast<std::int64_t>(i);
                const std::size_t got = file.readAt(at, header, sizeof header);
                return IsTagHeader(header, got) ? at + 4 : 0;
            }
            // An MPEG audio frame start ends the search after this chunk: a tag stands before
            // the audio, never inside it.
            if (chunk[i] == 0xFF && i + 1 < size &&
                ((chunk[i + 1] >= 0xF2 && chunk[i + 1] <= 0xF7) || chunk[i + 1] >= 0xFA))
                sync = true;
        }
        if (sync || p + static_cast<std::int64_t>(size) >= length)
            return 0;
        p += kChunk - 3;  // chunks overlap by three bytes so an "ID3" across a border is seen
    }
    return 0;
}

const char* cMP3ID3v2::MapV22FrameID(const std::uint8_t* id) {
    static const char* const kMap[][2] = {{"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TAL", "TALB"},
                                          {"COM", "COMM"}, {"TRK", "TRCK"}, {"TEN", "TENC"},
                                          {"TYE", "TYER"}, {"TCO", "TCON"}};
    for (const auto& row : kMap)
        if (std::memcmp(id, row[0], 3) == 0)
            return row[1];
    return "";
}

void cMP3ID3v2::ReadFrames(BinaryFile& file) {
    const std::int64_t start = headerPosition_ - 4;  // 0-based offset of "ID3"
    std::uint8_t header[10];
    if (file.readAt(start, header, sizeof header) != sizeof header)
        return;
    version_ = header[3];
    if (version_ < 2 || version_ > 4)
        return;
    const std::uint8_t flags = header[5];
    const std::uint32_t tagSize = TagSize(header);

    // The tag's bytes, as many of them as the file really holds.
    const std::int64_t available = std::max<std::int64_t>(0, file.length() - start - 10);
    Bytes tag(static_cast<std::size_t>(std::min<std::int64_t>(tagSize, available)));
    tag.resize(file.readAt(start + 10, tag.data(), tag.size()));

    if (version_ == 2 && (flags & 0x40))
        return;  // a compressed version-2 tag: no scheme was ever defined for it
    const bool tagUnsync = flags & 0x80;
    if (tagUnsync && version_ < 4)
        removeUnsync(tag);

    std::size_t pos = 0;
    if (version_ >= 3 && (flags & 0x40)) {  // extended header
        if (tag.size() < 4)
            return;
        const std::uint64_t extended =
            version_ == 3 ? std::uint64_t(bigEndian32(tag.data())) + 4 : syncsafe(tag.data());
        if (extended > tag.size())
            return;
        pos = static_cast<std::size_t>(extended);
    }

    const std::size_t headerLength = version_ == 2 ? 6 : 10;
    while (pos + headerLength <= tag.size()) {
        const std::uint8_t* h = tag.data() + pos;
        if (std::all_of(h, h + (version_ == 2 ? 3 : 4), [](std::uint8_t b) { return b == 0; }))
            break;  // padding
        std::uint32_t size;
        std::uint8_t format = 0;
        std::string id;
        if (version_ == 2) {
            size = (std::uint32_t(h[3]) << 16) | (std::uint32_t(h[4]) << 8) | h[5];
            id = MapV22FrameID(h);
        } else {
            size = version_ == 3 ? bigEndian32(h + 4) : syncsafe(h + 4);
            format = h[9];
            id.assign(reinterpret_cast<const char*>(h), 4);
        }
        pos += headerLength;
        if (size > tag.size() - pos)
            break;  // runs past the tag (or past the file's end)
        const std::uint8_t* body = tag.data() + pos;
        std::size_t bodySize = size;
        pos += size;

        Bytes plain;
        bool readable = true;
        if (version_ == 3) {
            if (format & 0xC0)  // compressed or encrypted
                readable = false;
            else if (format & 0x20) {  // grouping identity byte
                if (bodySize < 1)
                    readable = false;
                else
                    ++body, --bodySize;
            }
        } else if (version_ == 4) {
            if (format & 0x0C)  // compressed or encrypted
                readable = false;
            if (readable && (format & 0x40)) {  // grouping identity byte
                if (bodySize < 1)
                    readable = false;
                else
                    ++body, --bodySize;
            }
            if (readable && (format & 0x01)) {  // data length indicator
                if (bodySize < 4)
                    readable = false;
                else
                    body += 4, bodySize -= 4;
            }
            if (readable && ((format & 0x02) || tagUnsync)) {
                plain.assign(body, body + bodySize);
                removeUnsync(plain);
                body = plain.data();
                bodySize = plain.size();
            }
        }
        // Version-2 frames this program has no name for are passed over.
        if (!readable || id.empty())
            continue;
        StoreFrame(id, frameValue(id, body, bodySize));
    }

    // Version 4 keeps the year in the recording time.
    if (!find("TYER")) {
        if (const FrameValues* tdrc = find("TDRC"))
            year_ = tdrc->values.back().substr(0, 4);
    }
}

void cMP3ID3v2::StoreFrame(const std::string& frameId, std::string value) {
    if (FrameValues* entry = find(frameId))
        entry->values.push_back(value);
    else
        store_.push_back({frameId, {value}});

    if (frameId.size() != 4)
        return;
    switch (frameId[0]) {
    case 'T':
        if (frameId == "TRCK") track_ = std::move(value);
        else if (frameId == "TENC") encodedBy_ = std::move(value);
        else if (frameId == "TCOP") copyright_ = std::move(value);
        else if (frameId == "TOPE") originalArtist_ = std::move(value);
        else if (frameId == "TCOM") composer_ = std::move(value);
        else if (frameId == "TCON") applyGenre(value);
        else if (frameId == "TYER") year_ = std::move(value);
        else if (frameId == "TIT2") title_ = std::move(value);
        else if (frameId == "TPE1") artist_ = std::move(value);
        else if (frameId == "TALB") album_ = std::move(value);
        break;
    case 'W':
        if (frameId == "WXXX") linkTo_ = std::move(value);
        else if (frameId == "WOAF") audioUrl_ = std::move(value);
        else if (frameId == "WOAR") artistUrl_ = std::move(value);
        else if (frameId == "WCOM") buyUrl_ = std::move(value);
        break;
    default:
        if (frameId == "PCNT") {
            playCounter_ = std::move(value);
        } else if (frameId == "COMM") {
            // Every comment frame is kept, one per line.
            if (comment_.empty())
                comment_ = std::move(value);
            else
                comment_ += "\r\n" + value;
        } else if (frameId == "USLT") {
            lyrics_ = std::move(value);
        }
        break;
    }
}

void cMP3ID3v2::applyGenre(const std::string& value) {
    const auto open = value.find('(');
    const auto close = value.find(')');
    int number = 0;
    if (open != std::string::npos && close != std::string::npos && close > open &&
        parseGenreNumber(value.substr(open + 1, close - open - 1), number) && number >= 0 &&
        number <= 255) {
        genre_ = static_cast<std::uint8_t>(number);
        // "(17)" or "(17)X" stand for the number alone; a longer text is the genre's own name.
        otherGenreName_ = value.size() - close - 1 <= 1 ? GenreName(genre_) : value.substr(close + 1);
        return;
    }
    otherGenreName_ = value;
}

const std::string& cMP3ID3v2::GenreName(std::uint8_t genre) { return GenreTable::name(genre); }

// ---- the frame store -------------------------------------------------------------------

void cMP3ID3v2::requireStore() const {
    if (!storeCreated_)
        throw Error(kStoreNotCreated, "Object variable or With block variable not set", source());
}

cMP3ID3v2::FrameValues* cMP3ID3v2::find(const std::string& frameId) {
    for (FrameValues& entry : store_)
        if (entry.id == frameId)
            return &entry;
    return nullptr;
}

const cMP3ID3v2::FrameValues* cMP3ID3v2::find(const std::string& frameId) const {
    return const_cast<cMP3ID3v2*>(this)->find(frameId);
}

std::int32_t cMP3ID3v2::FrameCount() const {
    requireStore();
    return static_cast<std::int32_t>(store_.size());
}

const std::string& cMP3ID3v2::Frame(std::int32_t position) const {
    requireStore();
    if (position < 1 || position > static_cast<std::int32_t>(store_.size()))
        throw Error(kLookupFailed, "Invalid procedure call or argument", source());
    return store_[static_cast<std::size_t>(position - 1)].id;
}

void cMP3ID3v2::RemoveFrame(const std::string& frameId) {
    requireStore();
    auto it = std::find_if(store_.begin(), store_.end(),
                           [&](const FrameValues& e) { return e.id == frameId; });
    if (it == store_.end())
        throw Error(kLookupFailed, "Invalid procedure call or argument", source());
    store_.erase(it);
}

std::int32_t cMP3ID3v2::TagsInFrame(const std::string& frameId) const {
    const FrameValues* entry = find(frameId);
    return entry ? static_cast<std::int32_t>(entry->values.size()) : 0;
}

void cMP3ID3v2::AddTag(const std::string& frameId, const std::string& value) {
    requireStore();
    if (FrameValues* entry = find(frameId))
        entry->values.push_back(value);
    else
        store_.push_back({frameId, {value}});
}

void cMP3ID3v2::RemoveTag(const std::string& frameId, std::int32_t number) {
    requireStore();
    auto it = std::find_if(store_.begin(), store_.end(),
                           [&](const FrameValues& e) { return e.id == frameId; });
    if (it == store_.end() || number < 1 || number > static_cast<std::int32_t>(it->values.size()))
        throw Error(kLookupFailed, "Invalid procedure call or argument", source());
    it->values.erase(it->values.begin() + (number - 1));
    if (it->values.empty())
        store_.erase(it);
}

const std::string& cMP3ID3v2::TagValue(const std::string& frameId, std::int32_t number) const {
    requireStore();
    const FrameValues* entry = find(frameId);
    if (!entry || number < 1 || number > static_cast<std::int32_t>(entry->values.size()))
        throw Error(kLookupFailed, "Invalid procedure call or argument", source());
    return entry->values[static_cast<std::size_t>(number - 1)];
}

}  // namespace sv
