#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"
#include "tags/GenreTable.h"
#include "tags/ID3v2Frames.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace sv {

using namespace id3v2;

namespace {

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

// Asks the caller's stop question at most ten times a second.
class StopCheck {
public:
    StopCheck(const std::function<bool()>& stop, int intervalMs, const std::string& path)
        : stop_(stop), interval_(intervalMs), path_(path), last_(std::chrono::steady_clock::now()) {}
    void operator()() {
        if (!stop_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval_)
            return;
        last_ = now;
        if (stop_())
            throw Error(cMP3ID3v2::kInterrupted, "User interrupt occurred: " + path_, source());
    }

private:
    const std::function<bool()>& stop_;
    std::chrono::milliseconds interval_;
    const std::string& path_;
    std::chrono::steady_clock::time_point last_;
};


// The bytes of a tag body as the frame walk asks for them: through a window that moves along
// the tag, or all at once where unsynchronisation over the whole tag must be undone first.
class TagBytes {
public:
    TagBytes(BinaryFile& file, std::int64_t base, std::size_t size, StopCheck& stop)
        : file_(file), base_(base), size_(size), stop_(stop) {}

    std::size_t size() const { return size_; }

    // Reads the whole body into memory and hands it to undo (which may shorten it).
    void loadAll(void (*undo)(Bytes&)) {
        window_.clear();
        window_.reserve(size_);
        read(window_, 0, size_);
        undo(window_);
        windowStart_ = 0;
        size_ = window_.size();
        all_ = true;
    }

    // n bytes at pos (pos + n <= size()), valid until the next call. A span larger than the
    // window is read into *big when given.
    const std::uint8_t* at(std::size_t pos, std::size_t n, std::string* big) {
        if (all_ || (pos >= windowStart_ && pos + n <= windowStart_ + window_.size()))
            return window_.data() + (pos - windowStart_);
        if (n > kWindow && big) {
            big->clear();
            read(*big, pos, n);
            return reinterpret_cast<const std::uint8_t*>(big->data());
        }
        windowStart_ = pos;
        window_.clear();
        read(window_, pos, std::min(size_ - pos, std::max(n, kWindow)));
        return window_.data();
    }

private:
    static constexpr std::size_t kWindow = 4 << 20;

    // Appends n bytes from pos to out in slices, asking the stop question between them.
    template <typename Buffer>
    void read(Buffer& out, std::size_t pos, std::size_t n) {
        out.reserve(n);
        std::size_t done = 0;
        while (done < n) {
            const std::size_t want = std::min(kWindow, n - done);
            const std::size_t at = out.size();
            out.resize(at + want);
            const std::size_t got = file_.readAt(base_ + static_cast<std::int64_t>(pos + done),
                                                 out.data() + at, want);
            done += got;
            if (got < want) {  // the file got shorter: zeros stand for what is missing
                out.resize(at + got);
                out.resize(at + got + (n - done));
                break;
            }
            stop_();
        }
    }

    BinaryFile& file_;
    std::int64_t base_;
    std::size_t size_;
    StopCheck& stop_;
    Bytes window_;
    std::size_t windowStart_ = 0;
    bool all_ = false;
};

}  // namespace

// ---- reading ---------------------------------------------------------------------------

void cMP3ID3v2::reset() {
    store_.clear();
    index_.clear();
    storeCreated_ = true;
    bodiesLeftOut_ = false;
    headerPosition_ = 0;
    version_ = 0;
    readIdentity_ = {};
    readRegion_ = 0;
    readSum_ = ByteSum().value();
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
    ReadV2Tag(file, {});
}

void cMP3ID3v2::readFrom(BinaryFile& file, const std::string& path, const ReadOptions& options) {
    mp3File_ = path;
    reset();
    ReadV2Tag(file, options);
}

void cMP3ID3v2::ReadV2Tag(BinaryFile& file, const ReadOptions& options) {
    readIdentity_ = file.identity();
    // Only a store with every frame can be written: its tag's bytes are kept as a checksum, so
    // that a write finds a change made meanwhile by another write.
    if (options.keepAllBodies) {
        const TagSum read = tagSumOf(file);
        readRegion_ = read.region;
        readSum_ = read.sum;
    }
    const std::int64_t position = FindTagHeader(file);
    if (position > 0) {
        headerPosition_ = position;
        try {
            ReadFrames(file, options);
        } catch (const Error& e) {
            if (e.number() != kInterrupted)
                throw;
            reset();  // nothing half-read stays behind
            throw;
        }
    }
}

bool cMP3ID3v2::IsTagHeader(const std::uint8_t* p, std::size_t available) {
    return available >= 10 && p[0] == 'I' && p[1] == 'D' && p[2] == '3' && p[3] != 0xFF &&
           p[4] != 0xFF && p[6] < 0x80 && p[7] < 0x80 && p[8] < 0x80 && p[9] < 0x80;
}

std::uint32_t cMP3ID3v2::TagSize(const std::uint8_t* header) { return syncsafe(header + 6); }

namespace {

// The first "ID3" wholly in [b, end), found by hops from one "I" to the next rather than a
// loop over every byte: a song without a tag is looked through on every read.
const std::uint8_t* firstId3(const std::uint8_t* b, const std::uint8_t* end) {
    while (end - b >= 3) {
        b = static_cast<const std::uint8_t*>(std::memchr(b, 'I', static_cast<std::size_t>(end - b - 2)));
        if (!b)
            return nullptr;
        if (b[1] == 'D' && b[2] == '3')
            return b;
        ++b;
    }
    return nullptr;
}

// Whether an MPEG audio frame could start in [b, end).
bool holdsSync(const std::uint8_t* b, const std::uint8_t* end) {
    while (end - b >= 2) {
        b = static_cast<const std::uint8_t*>(std::memchr(b, 0xFF, static_cast<std::size_t>(end - b - 1)));
        if (!b)
            return false;
        if ((b[1] >= 0xF2 && b[1] <= 0xF7) || b[1] >= 0xFA)
            return true;
        ++b;
    }
    return false;
}

}  // namespace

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
        if (const std::uint8_t* id = firstId3(chunk, chunk + size)) {
            // "ID3" inside the audio is a tag only where a whole valid header stands.
            std::uint8_t header[10];
            const std::int64_t at = p + (id - chunk);
            const std::size_t got = file.readAt(at, header, sizeof header);
            return IsTagHeader(header, got) ? at + 4 : 0;
        }
        // An MPEG audio frame start ends the search after this chunk: a tag stands before the
        // audio, never inside it.
        if (holdsSync(chunk, chunk + size) || p + static_cast<std::int64_t>(size) >= length)
            return 0;
        p += kChunk - 3;  // chunks overlap by three bytes so an "ID3" across a border is seen
    }
    return 0;
}

const char* cMP3ID3v2::MapV22FrameID(const std::uint8_t* id) { return v22ToV23(id); }

void cMP3ID3v2::ReadFrames(BinaryFile& file, const ReadOptions& options) {
    const std::int64_t start = headerPosition_ - 4;  // 0-based offset of "ID3"
    std::uint8_t header[10];
    if (file.readAt(start, header, sizeof header) != sizeof header)
        return;
    version_ = header[3];
    if (version_ < 2 || version_ > 4)
        return;
    const std::uint8_t flags = header[5];
    const std::uint32_t tagSize = TagSize(header);
    if (version_ == 2 && (flags & 0x40))
        return;  // a compressed version-2 tag: no scheme was ever defined for it

    StopCheck checkStop(options.stop, options.stopIntervalMs, mp3File_);
    const bool keepAll = options.keepAllBodies;
    if (!keepAll)
        bodiesLeftOut_ = true;

    // The tag's bytes, as many of them as the file really holds, read in slices so that a
    // stop request is seen while a very long tag comes in. Without unsynchronisation over the
    // whole tag the frames are read through a window, and a frame larger than the window
    // straight into the string that keeps it, so that a read holds one copy of a large tag.
    const std::int64_t available = std::max<std::int64_t>(0, file.length() - start - 10);
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(tagSize, available));
    const bool tagUnsync = flags & 0x80;
    TagBytes tag(file, start + 10, wanted, checkStop);
    if (tagUnsync && version_ < 4)
        tag.loadAll(removeUnsync);

    std::size_t pos = 0;
    if (version_ >= 3 && (flags & 0x40)) {  // extended header
        if (tag.size() < 4)
            return;
        const std::uint8_t* p = tag.at(0, 4, nullptr);
        const std::uint64_t extended =
            version_ == 3 ? std::uint64_t(bigEndian32(p)) + 4 : syncsafe(p);
        if (extended > tag.size())
            return;
        pos = static_cast<std::size_t>(extended);
    }

    const std::size_t headerLength = version_ == 2 ? 6 : 10;
    std::size_t walked = 0;
    Bytes plain;
    std::string big;  // a frame larger than the window, read for itself
    while (pos + headerLength <= tag.size()) {
        if ((++walked & 0xFFF) == 0)
            checkStop();
        std::uint8_t h[10];
        std::memcpy(h, tag.at(pos, headerLength, nullptr), headerLength);
        if (std::all_of(h, h + (version_ == 2 ? 3 : 4), [](std::uint8_t b) { return b == 0; }))
            break;  // padding
        std::uint32_t size;
        std::string id;
        if (version_ == 2) {
            size = (std::uint32_t(h[3]) << 16) | (std::uint32_t(h[4]) << 8) | h[5];
            id = MapV22FrameID(h);
        } else {
            size = version_ == 3 ? bigEndian32(h + 4) : syncsafe(h + 4);
            id.assign(reinterpret_cast<const char*>(h), 4);
        }
        pos += headerLength;
        if (size > tag.size() - pos)
            break;  // runs past the tag (or past the file's end)
        const std::size_t rawSize = size;
        const std::size_t rawPos = pos;
        pos += size;
        // Version-2 frames without a version-3 form are passed over.
        if (id.empty())
            continue;
        const bool used = keepAll || usedByProperties(id);
        if (!used && version_ == 4) {
            // Counted, but nothing of it is taken: not even its unsynchronisation is undone.
            StoreFrame(id, Value{}, false);
            continue;
        }
        const std::uint8_t* raw = tag.at(rawPos, rawSize, &big);

        Value v;
        // What the frame holds once its extra bytes are taken off, and the version-2.3 frame
        // (flags and body) that writes it back.
        const std::uint8_t* data = raw;
        std::size_t dataSize = rawSize;
        bool readable = true;
        bool v23BodyIsData = true;  // no extra bytes and no change of layout
        std::string v23Body;
        if (version_ == 2) {
            if (id == "APIC" && used) {
                v23Body = picToApic(raw, rawSize);
                data = reinterpret_cast<const std::uint8_t*>(v23Body.data());
                dataSize = v23Body.size();
            }
        } else if (version_ == 3) {
            v.flags = static_cast<std::uint16_t>((h[8] << 8) | h[9]);
            if (h[9] & 0xC0) {  // compressed or encrypted
                readable = false;
                v23BodyIsData = false;
            } else if (h[9] & 0x20) {  // grouping identity byte
                v23BodyIsData = false;
                if (dataSize < 1)
                    readable = false;
                else
                    ++data, --dataSize;
            }
        } else {
            const std::uint8_t status = h[8], format = h[9];
            if ((format & 0x02) || tagUnsync) {
                plain.assign(raw, raw + rawSize);
                removeUnsync(plain);
                data = plain.data();
                dataSize = plain.size();
            }
            std::string group, method, decompressed;
            if ((format & 0x40) && dataSize >= 1) {  // grouping identity byte
                group.assign(1, static_cast<char>(*data));
                ++data, --dataSize;
            }
            if ((format & 0x04) && dataSize >= 1) {  // encryption method
                method.assign(1, static_cast<char>(*data));
                ++data, --dataSize;
            }
            if (format & 0x01) {  // data length indicator
                if (dataSize < 4)
                    continue;
                putBE32(decompressed, syncsafe(data));
                data += 4, dataSize -= 4;
            }
            readable = !(format & 0x0C);
            if ((format & 0x08) && decompressed.empty())
                continue;  // compressed without its length: no version-2.3 frame can hold it
            v.flags = static_cast<std::uint16_t>(
                ((status & 0x40) ? 0x8000 : 0) | ((status & 0x20) ? 0x4000 : 0) |
                ((status & 0x10) ? 0x2000 : 0) | ((format & 0x08) ? 0x80 : 0) |
                ((format & 0x04) ? 0x40 : 0) | ((format & 0x40) ? 0x20 : 0));
            if (!group.empty() || !method.empty() || (format & 0x08)) {
                // Version 2.3 puts the extra bytes in another order: length, method, group.
                v23BodyIsData = false;
                v23Body = ((format & 0x08) ? decompressed : std::string()) + method + group;
                v23Body.append(reinterpret_cast<const char*>(data), dataSize);
            }
        }

        if (!used) {
            StoreFrame(id, std::move(v), false);
            continue;
        }
        if (!readable) {
            // A compressed or encrypted frame is kept as it stands, for the write only.
            v.body = v23BodyIsData ? std::string(reinterpret_cast<const char*>(data), dataSize)
                                   : std::string(reinterpret_cast<const char*>(raw), rawSize);
            if (version_ == 4)
                v.body = std::move(v23Body);
            v.kept = Value::Kept::Body;
            StoreFrame(id, std::move(v), false);
            continue;
        }
        // A large binary frame read for itself is kept as it came, without a copy.
        const bool ownBytes = keepAll && kindOf(id) == Kind::Binary && v23BodyIsData && !big.empty() &&
                              data == reinterpret_cast<const std::uint8_t*>(big.data()) && dataSize == big.size();
        v.value = ownBytes ? std::move(big) : frameValue(id, data, dataSize, version_);
        big.clear();
        if (keepAll) {
            if (kindOf(id) == Kind::Binary && v23BodyIsData) {
                v.kept = Value::Kept::ValueIsBody;
            } else {
                if (v23BodyIsData)
                    v23Body.assign(reinterpret_cast<const char*>(data), dataSize);
                else if (version_ == 3)
                    v23Body.assign(reinterpret_cast<const char*>(raw), rawSize);
                v.body = version_ == 4 ? withoutV24Encoding(id, std::move(v23Body)) : std::move(v23Body);
                v.kept = Value::Kept::Body;
            }
        }
        StoreFrame(id, std::move(v));
    }

    // Version 4 keeps the year in the recording time.
    if (!find("TYER")) {
        if (const FrameValues* tdrc = find("TDRC"))
            year_ = tdrc->values.back().value.substr(0, 4);
    }
}

void cMP3ID3v2::append(const std::string& frameId, Value value) {
    const auto [it, added] = index_.try_emplace(frameId, store_.size());
    if (added)
        store_.push_back({frameId, {}});
    store_[it->second].values.push_back(std::move(value));
}

void cMP3ID3v2::StoreFrame(const std::string& frameId, Value stored, bool setProperty) {
    // Only a property's frame needs its value twice (a picture is not copied for nothing).
    setProperty = setProperty && usedByProperties(frameId);
    std::string value = setProperty ? stored.value : std::string();
    append(frameId, std::move(stored));
    if (!setProperty || frameId.size() != 4)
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
            joinComment(comment_, value);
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
    const auto it = index_.find(frameId);
    return it == index_.end() ? nullptr : &store_[it->second];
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
    const auto it = index_.find(frameId);
    if (it == index_.end())
        throw Error(kLookupFailed, "Invalid procedure call or argument", source());
    const std::size_t at = it->second;
    index_.erase(it);
    store_.erase(store_.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < store_.size(); ++i)
        index_[store_[i].id] = i;
}

std::int32_t cMP3ID3v2::TagsInFrame(const std::string& frameId) const {
    const FrameValues* entry = find(frameId);
    return entry ? static_cast<std::int32_t>(entry->values.size()) : 0;
}

void cMP3ID3v2::AddTag(const std::string& frameId, const std::string& value) {
    requireStore();
    Value v;
    v.value = value;
    append(frameId, std::move(v));
}

void cMP3ID3v2::RemoveTag(const std::string& frameId, std::int32_t number) {
    requireStore();
    FrameValues* entry = find(frameId);
    if (!entry || number < 1 || number > static_cast<std::int32_t>(entry->values.size()))
        throw Error(kLookupFailed, "Invalid procedure call or argument", source());
    entry->values.erase(entry->values.begin() + (number - 1));
    if (entry->values.empty())
        RemoveFrame(frameId);
}

const std::string& cMP3ID3v2::TagValue(const std::string& frameId, std::int32_t number) const {
    requireStore();
    const FrameValues* entry = find(frameId);
    if (!entry || number < 1 || number > static_cast<std::int32_t>(entry->values.size()))
        throw Error(kLookupFailed, "Invalid procedure call or argument", source());
    return entry->values[static_cast<std::size_t>(number - 1)].value;
}

// ---- one comment frame -----------------------------------------------------------------

namespace {

// Format flags of a version-2.3 frame: compressed or encrypted (no text read), grouped (a group
// byte before the body).
constexpr std::uint16_t kUnreadable = 0x80 | 0x40;
constexpr std::uint16_t kGrouped = 0x20;

// How many bytes stand before the body proper: a grouped frame's group byte.
std::size_t groupBytes(std::uint16_t flags, const std::string& body) {
    return std::min<std::size_t>((flags & kGrouped) ? 1 : 0, body.size());
}

}  // namespace

std::vector<cMP3ID3v2::CommentFrame> cMP3ID3v2::CommentFrames() const {
    std::vector<CommentFrame> frames;
    const FrameValues* entry = find("COMM");
    if (!entry)
        return frames;
    for (std::size_t i = 0; i < entry->values.size(); ++i) {
        const Value& v = entry->values[i];
        if (v.flags & kUnreadable)
            continue;
        CommentFrame f;
        f.number = static_cast<std::int32_t>(i + 1);
        f.language = "eng";  // what a value added without bytes is written with
        if (v.kept == Value::Kept::Body) {
            const std::string body = v.body.substr(groupBytes(v.flags, v.body));
            f.language = commentLanguage(body);
            f.description = commentDescription(body);
        }
        f.text = v.value;
        frames.push_back(std::move(f));
    }
    return frames;
}

void cMP3ID3v2::SetCommentFrames(const std::vector<CommentFrameWrite>& frames) {
    requireStore();
    FrameValues* entry = find("COMM");
    const std::size_t count = entry ? entry->values.size() : 0;
    // Everything is checked before the store changes.
    std::vector<bool> listed(count, false);
    for (const CommentFrameWrite& f : frames) {
        if (f.number == 0) {
            if (!f.text)
                throw Error(kLookupFailed, "Invalid procedure call or argument", source());
            if (f.language.size() != 3)
                throw Error(kInvalidValue, "Invalid procedure call or argument: the language \"" + f.language +
                                               "\" is not three bytes", source());
            continue;
        }
        const auto at = static_cast<std::size_t>(f.number - 1);
        if (f.number < 1 || at >= count || listed[at] || (entry->values[at].flags & kUnreadable))
            throw Error(kLookupFailed, "Invalid procedure call or argument", source());
        listed[at] = true;
    }
    std::vector<Value> values;
    for (const CommentFrameWrite& f : frames) {
        Value v;
        if (f.number == 0) {
            v.body = commentBody(f.language, f.description, *f.text);
            v.kept = Value::Kept::Body;
        } else {
            v = entry->values[static_cast<std::size_t>(f.number - 1)];
            if (f.text) {
                if (v.kept == Value::Kept::Body) {
                    const std::size_t group = groupBytes(v.flags, v.body);
                    v.body = v.body.substr(0, group) + withCommentText(v.body.substr(group), *f.text);
                } else {
                    v = Value{};  // a frame whose bytes are not known is written anew
                }
            }
        }
        if (f.text)
            v.value = *f.text;
        values.push_back(std::move(v));
    }
    for (std::size_t i = 0; i < count; ++i)
        if (entry->values[i].flags & kUnreadable)
            values.push_back(std::move(entry->values[i]));
    if (values.empty()) {
        if (entry)
            RemoveFrame("COMM");
    } else if (entry) {
        entry->values = std::move(values);
    } else {
        for (Value& v : values)
            append("COMM", std::move(v));
    }
    comment_.clear();
    for (const CommentFrame& f : CommentFrames())
        joinComment(comment_, f.text);
}

// ---- assigning -------------------------------------------------------------------------

void cMP3ID3v2::assign(const char* frameId, const std::string& value) {
    if (storeCreated_ && find(frameId))
        RemoveFrame(frameId);
    AddTag(frameId, value);
}

std::string cMP3ID3v2::genreValue() const {
    // No number (255) is written as the name alone, which every reader takes as the genre.
    if (genre_ == 255)
        return otherGenreName_;
    return "(" + std::to_string(genre_) + ")" + otherGenreName_;
}

void cMP3ID3v2::setArtistURL(const std::string& v) { artistUrl_ = v; assign("WOAR", v); }
void cMP3ID3v2::setBuyURL(const std::string& v) { buyUrl_ = v; assign("WCOM", v); }
void cMP3ID3v2::setAudioURL(const std::string& v) { audioUrl_ = v; assign("WOAF", v); }
void cMP3ID3v2::setCOPYRIGHT(const std::string& v) { copyright_ = v; assign("TCOP", v); }
void cMP3ID3v2::setComposer(const std::string& v) { composer_ = v; assign("TCOM", v); }
void cMP3ID3v2::setOriginalArtist(const std::string& v) { originalArtist_ = v; assign("TOPE", v); }
void cMP3ID3v2::setLinkTo(const std::string& v) { linkTo_ = v; assign("WXXX", v); }
void cMP3ID3v2::setEncodedBy(const std::string& v) { encodedBy_ = v; assign("TENC", v); }
void cMP3ID3v2::setTitle(const std::string& v) { title_ = v; assign("TIT2", v); }
void cMP3ID3v2::setArtist(const std::string& v) { artist_ = v; assign("TPE1", v); }
void cMP3ID3v2::setAlbum(const std::string& v) { album_ = v; assign("TALB", v); }
void cMP3ID3v2::setYear(const std::string& v) {
    // A new year replaces the whole date: no frame may keep the old one. The same year keeps
    // the day and the time that came with it.
    if (v != year_ && storeCreated_)
        for (const char* date : {"TDRC", "TDAT", "TIME"})
            if (find(date))
                RemoveFrame(date);
    year_ = v;
    assign("TYER", v);
}
void cMP3ID3v2::setComment(const std::string& v) { comment_ = v; assign("COMM", v); }
void cMP3ID3v2::setLyrics(const std::string& v) { lyrics_ = v; assign("USLT", v); }
void cMP3ID3v2::setTrack(const std::string& v) { track_ = v; assign("TRCK", v); }
void cMP3ID3v2::setGenre(std::uint8_t v) { genre_ = v; assign("TCON", genreValue()); }
void cMP3ID3v2::setOtherGenreName(const std::string& v) {
    otherGenreName_ = v;
    assign("TCON", genreValue());
}

void cMP3ID3v2::setPlayCounter(const std::string& v) {
    playCounter_ = v;
    // Checked here, so that the store never holds a counter that Update could not write.
    (void)EncodeBody("PCNT", v);
    assign("PCNT", v);
}

}  // namespace sv
