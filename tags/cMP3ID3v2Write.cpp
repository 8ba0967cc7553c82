// The writing half of the ID3v2 tag class: the store as a version-2.3 tag, put in place or
// through a replacement file.
#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"
#include "tags/ID3v2Frames.h"
#include "tags/ReplacementFile.h"
#include "tags/TagImage.h"

#include <algorithm>

namespace sv {

using namespace id3v2;

namespace {

// The largest write that a kill cannot leave half done: one page, within one page.
constexpr std::int64_t kAtomicBlock = 4096;

}  // namespace

std::string cMP3ID3v2::EncodeBody(const std::string& frameId, const std::string& value) {
    std::string body;
    switch (kindOf(frameId)) {
    case Kind::Text: {
        const EncodedStrings e = encodeStrings({value});
        body.assign(1, static_cast<char>(e.encoding));
        body += e.bytes[0];
        break;
    }
    case Kind::UserText: {
        // An empty description before the text.
        const EncodedStrings e = encodeStrings({std::string_view(), value});
        body.assign(1, static_cast<char>(e.encoding));
        body += e.bytes[0];
        body += e.terminator;
        body += e.bytes[1];
        break;
    }
    case Kind::Comment:
        // Comments and lyrics say their language first.
        body = commentBody("eng", std::string(), value);
        break;
    case Kind::UserUrl:
        body.assign(2, '\0');  // encoding ISO-8859-1, an empty description
        body += urlBytes(value);
        break;
    case Kind::Url:
        body = urlBytes(value);
        break;
    case Kind::Counter: {
        std::uint64_t count = 0;
        bool digits = !value.empty() && value.size() <= 19;
        for (char c : value) {
            if (c < '0' || c > '9')
                digits = false;
            else
                count = count * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (!digits)
            throw Error(kInvalidValue, "Type mismatch: the play counter \"" + value +
                                           "\" is not a whole number", source());
        // At least four bytes, more only when the count needs them.
        int bytesNeeded = 4;
        while (bytesNeeded < 8 && (count >> (8 * bytesNeeded)) != 0)
            ++bytesNeeded;
        for (int i = bytesNeeded - 1; i >= 0; --i)
            body.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
        break;
    }
    case Kind::Binary:
        body = value;
        break;
    }
    return body;
}

namespace {

// The parts of a version-2.4 time stamp (yyyy-MM-ddTHH:mm:ss, cut anywhere after the year),
// as version 2.3 keeps them: year "yyyy", date "DDMM", time "HHMM"; empty where absent.
struct V23Date {
    std::string year, date, time;
};

V23Date splitTimeStamp(const std::string& stamp) {
    auto digits = [&](std::size_t at, std::size_t n) {
        return stamp.size() >= at + n &&
               std::all_of(stamp.begin() + at, stamp.begin() + at + n, [](char c) { return c >= '0' && c <= '9'; });
    };
    V23Date d;
    if (!digits(0, 4))
        return d;
    d.year = stamp.substr(0, 4);
    if (stamp.size() >= 10 && stamp[4] == '-' && digits(5, 2) && stamp[7] == '-' && digits(8, 2)) {
        d.date = stamp.substr(8, 2) + stamp.substr(5, 2);
        if (stamp.size() >= 16 && stamp[10] == 'T' && digits(11, 2) && stamp[13] == ':' && digits(14, 2))
            d.time = stamp.substr(11, 2) + stamp.substr(14, 2);
    }
    return d;
}

}  // namespace

void cMP3ID3v2::appendFrame(TagImage& image, const std::string& id, const Value& v) const {
    std::string encoded;
    const std::string* body = &encoded;
    if (v.kept == Value::Kept::Body)
        body = &v.body;
    else if (v.kept == Value::Kept::ValueIsBody)
        body = &v.value;
    else
        encoded = EncodeBody(id, v.value);
    if (image.contentSize() + 10 + static_cast<std::int64_t>(body->size()) + 4 - 10 > kMaxTagSize)
        throw Error(kTagTooLarge, "Overflow: the tag of " + mp3File_ + " would be larger than 256 MB",
                    source());
    std::string header(id, 0, 4);
    putBE32(header, static_cast<std::uint32_t>(body->size()));
    header.push_back(static_cast<char>(v.flags >> 8));
    header.push_back(static_cast<char>(v.flags & 0xFF));
    image.append(header);
    if (body == &encoded)
        image.append(encoded);
    else
        image.appendRef(*body);
}

// Version-2.4 dates written as their version-2.3 frames: the recording time as year, date and
// time, the original release time as the original release year. A version-2.3 frame already in
// the store wins (the year assigned by setYear, say), and the parts of a recording time of
// another year are not mixed into it.
bool cMP3ID3v2::appendV24Date(TagImage& image, const FrameValues& entry) const {
    if (entry.id != "TDRC" && entry.id != "TDOR")
        return false;
    const Value& v = entry.values.front();
    if (v.kept == Value::Kept::Body && v.value.empty() && !v.body.empty())
        return false;  // compressed or encrypted: only its bytes are known
    const V23Date d = splitTimeStamp(v.value);
    auto put = [&](const char* id, const std::string& text) {
        if (!text.empty() && !find(id)) {
            Value out;
            out.value = text;
            appendFrame(image, id, out);
        }
    };
    if (entry.id == "TDOR") {
        put("TORY", d.year);
        return true;
    }
    const FrameValues* year = find("TYER");
    if (year && (year->values.empty() || year->values.front().value != d.year))
        return true;
    put("TYER", d.year);
    put("TDAT", d.date);
    put("TIME", d.time);
    return true;
}

TagImage cMP3ID3v2::buildImage() const {
    TagImage image;
    image.append(std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10));
    for (const FrameValues& entry : store_) {
        if (entry.id.find("ID3") != std::string::npos || entry.values.empty())
            continue;
        const bool valid = entry.id.size() >= 4 &&
                           std::all_of(entry.id.begin(), entry.id.begin() + 4, [](char c) {
                               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                           });
        if (!valid) {
            // A damaged frame read from the file has no valid place in a tag and is left out;
            // a value given by the caller under such an ID is refused.
            if (std::all_of(entry.values.begin(), entry.values.end(),
                            [](const Value& v) { return v.kept != Value::Kept::None; }))
                continue;
            throw Error(kInvalidValue, "The frame ID \"" + entry.id + "\" of " + mp3File_ +
                                           " is not four capital letters or digits", source());
        }
        if (appendV24Date(image, entry))
            continue;
        for (const Value& v : entry.values)
            appendFrame(image, entry.id, v);
    }
    image.append(std::string(4, '\0'));  // end marker
    return image;
}

void cMP3ID3v2::Update() {
    requireStore();
    WriteV2Tag();
}

void cMP3ID3v2::WriteV2Tag() {
    if (bodiesLeftOut_)
        throw Error(kNotWritable, "Can't perform requested operation: the tag of " + mp3File_ +
                                      " was read without all its frames", source());
    TagImage image = buildImage();
    const std::int64_t length = image.contentSize();

    BinaryFile file(mp3File_, BinaryFile::Mode::ReadWrite, source());
    if (file.length() == 0)
        throw Error(kNotValidMp3, mp3File_ + " is not a valid MP3 file.", source());
    // Another write of the song waits until this one is in place, and this one until the
    // other's is: the later one then finds the song changed since its read. A song that is no
    // longer the file read is told so at once, whichever write holds the file there now.
    if (!file.isStill(readIdentity_))
        throw BinaryFile::changedSinceRead(mp3File_, source());
    ReplacementFile::lockSong(file, source());
    (void)ReplacementFile::hookStep("locked");
    requireUnchanged(file);
    const std::int64_t region = tagRegion(file);

    std::int64_t total;
    if (length < region && region - 10 <= kMaxTagSize) {
        // In place: the old extent is kept and everything after the frames is zero padding.
        total = region;
    } else {
        total = (length / 2048 + 1) * 2048;
        if (total - 10 > kMaxTagSize)
            throw Error(kTagTooLarge, "Overflow: the tag of " + mp3File_ +
                                          " would be larger than 256 MB", source());
    }
    image.setSize(total);
    std::uint8_t size[4];
    putSyncsafe(size, static_cast<std::uint32_t>(total - 10));
    image.patch(6, size, sizeof size);

    if (total == region) {
        // What a replacement of this file killed before its end left behind (a replacement
        // looks for it itself).
        ReplacementFile::removeStale(mp3File_);
        // Only the bytes that change are written, and in place only when they lie in one
        // block of the page size: a kill cannot split such a write, so the file holds the old
        // tag or the new one. A change spread wider goes through a replacement file, for the
        // same reason.
        const auto [first, end] = image.differences(file);
        if (first == end)
            return;
        if (first / kAtomicBlock == (end - 1) / kAtomicBlock) {
            std::string bytes;
            image.forEach(first, end, [&](const char* p, std::size_t n) { bytes.append(p, n); });
            (void)ReplacementFile::hookStep("write");
            file.writeAt(first, bytes.data(), bytes.size());
            readIdentity_ = file.currentIdentity();
            keepSumOf(image, total);
            return;
        }
    }
    ReplacementFile rebuilt(mp3File_, source());
    image.writeTo(rebuilt);
    rebuilt.copyFrom(file.descriptor(), region, file.length());
    rebuilt.commit();
    readIdentity_ = rebuilt.committed();
    keepSumOf(image, total);
}

std::int64_t cMP3ID3v2::tagRegion(BinaryFile& file) {
    // Only a whole, readable tag header at the first byte is a tag to replace; anything else
    // there, "ID3" included, is the song's own data and stays behind the new tag.
    const std::vector<std::uint8_t>& head = file.head();
    if (!IsTagHeader(head.data(), head.size()) || head[3] < 2 || head[3] > 4)
        return 0;
    const bool footer = head[3] == 4 && (head[5] & 0x10);
    const std::int64_t region = 10 + static_cast<std::int64_t>(TagSize(head.data())) + (footer ? 10 : 0);
    return std::min(region, file.length());
}

cMP3ID3v2::TagSum cMP3ID3v2::tagSumOf(BinaryFile& file) {
    const std::int64_t region = tagRegion(file);
    return {region, file.sumOf(region)};
}

void cMP3ID3v2::requireUnchanged(BinaryFile& file) const {
    // The song as it is now, under the lock: the same file under its name, with the identity
    // and the tag bytes it had when it was read.
    const FileIdentity now = file.currentIdentity();
    if (now != readIdentity_ || FileIdentity::atPath(mp3File_) != now || file.sumOf(readRegion_) != readSum_)
        throw BinaryFile::changedSinceRead(mp3File_, source());
}

void cMP3ID3v2::keepSumOf(const TagImage& image, std::int64_t region) {
    ByteSum sum;
    image.forEach(0, region, [&](const char* p, std::size_t n) { sum.add(p, n); });
    readRegion_ = region;
    readSum_ = sum.value();
}

}  // namespace sv
