#include "tags/cMP3ID3v2.h"

#include "core/Error.h"
#include "tags/BinaryFile.h"
#include "tags/GenreTable.h"
#include "tags/ReplacementFile.h"
#include "tags/TagImage.h"
#include "tags/TextCodec.h"

#include <algorithm>
#include <chrono>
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

// ---- frame kinds and version-2.3 bodies ------------------------------------------------

enum class Kind { Text, UserText, Comment, UserUrl, Url, Counter, Binary };

Kind kindOf(const std::string& id) {
    if (id == "COMM" || id == "USLT")
        return Kind::Comment;
    if (id == "TXXX")
        return Kind::UserText;
    if (id == "WXXX")
        return Kind::UserUrl;
    if (id == "PCNT")
        return Kind::Counter;
    if (!id.empty() && id[0] == 'T')
        return Kind::Text;
    if (!id.empty() && id[0] == 'W')
        return Kind::Url;
    return Kind::Binary;
}

// The frames whose values reach a property (the import reads nothing else).
bool usedByProperties(const std::string& id) {
    static const char* const kUsed[] = {"TIT2", "TPE1", "TALB", "TYER", "TDRC", "COMM", "TCON",
                                        "TRCK", "PCNT", "TENC", "WXXX", "TOPE", "TCOM", "TCOP",
                                        "WOAF", "WCOM", "WOAR", "USLT"};
    for (const char* used : kUsed)
        if (id == used)
            return true;
    return false;
}

// Version-2 frame IDs and the version-3 IDs they became. The picture frame changes its layout
// on the way (see picToApic); the two frames whose layout has no version-3 form (LNK, CRM)
// are not listed and so not read.
const char* v22ToV23(const std::uint8_t* id) {
    static const char* const kMap[][2] = {
        {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
        {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"},
        {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"},
        {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
        {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
        {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
        {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
        {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
        {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"},
        {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
        {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
        {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
        {"WXX", "WXXX"}};
    for (const auto& row : kMap)
        if (std::memcmp(id, row[0], 3) == 0)
            return row[1];
    return "";
}

// A version-2 picture body (encoding, 3-letter image format, type, description, data) as a
// version-3 one: the format becomes a MIME type, everything else stays byte for byte.
std::string picToApic(const std::uint8_t* p, std::size_t n) {
    if (n < 5)
        return std::string(reinterpret_cast<const char*>(p), n);
    std::string format(reinterpret_cast<const char*>(p + 1), 3);
    for (char& c : format)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string mime = format == "jpg" ? "image/jpeg" : "image/" + format;
    std::string out(1, static_cast<char>(p[0]));
    out += mime;
    out.push_back('\0');
    out.append(reinterpret_cast<const char*>(p + 4), n - 4);
    return out;
}

// Strings in one encoding for a version-2.3 body: ISO-8859-1 when every string fits it,
// otherwise UTF-16 with a byte-order mark (version 2.3 knows no UTF-8).
struct EncodedStrings {
    std::uint8_t encoding = 0;
    std::vector<std::string> bytes;
    std::string terminator;
};

EncodedStrings encodeStrings(const std::vector<std::string_view>& texts) {
    EncodedStrings e;
    bool latin = true;
    for (std::string_view t : texts) {
        std::string out;
        if (!TextCodec::toLatin1(t, out)) {
            latin = false;
            break;
        }
        e.bytes.push_back(std::move(out));
    }
    if (latin) {
        e.terminator.assign(1, '\0');
        return e;
    }
    // Every string carries its own byte-order mark, an empty one too: readers that check it
    // drop a frame whose description lacks it.
    e.encoding = 1;
    e.bytes.clear();
    for (std::string_view t : texts) {
        std::string out = "\xFF\xFE";
        TextCodec::appendUtf16LE(out, t);
        e.bytes.push_back(std::move(out));
    }
    e.terminator.assign(2, '\0');
    return e;
}

// A URL as version 2.3 stores it: ISO-8859-1; characters outside it as percent-escaped UTF-8.
std::string urlBytes(const std::string& url) {
    std::string out;
    if (TextCodec::toLatin1(url, out))
        return out;
    out.clear();
    static const char* const kHex = "0123456789ABCDEF";
    for (unsigned char c : url) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// The strings of a text field in encoding enc as UTF-8: every terminated string, or only the
// first one when onlyFirst is set; *used is the number of bytes read, terminator included.
std::vector<std::string> stringsOf(std::uint8_t enc, const std::uint8_t* p, std::size_t n,
                                   bool onlyFirst, std::size_t* used) {
    std::vector<std::string> texts;
    bool bigEndian = enc == 2;
    std::size_t at = 0;
    while (true) {
        const auto [len, step] = terminated(enc, p + at, n - at);
        texts.push_back(decodeOne(enc, p + at, len, bigEndian));
        at += step;
        if (onlyFirst || step == len)  // no terminator: the last string
            break;
    }
    *used = at;
    return texts;
}

// A version-2.4 body in an encoding version 2.3 lacks (UTF-8, or UTF-16 big-endian without
// byte-order marks) rewritten in one it has, keeping its layout; any other body comes back
// unchanged.
std::string withoutV24Encoding(const std::string& id, std::string body) {
    if (body.empty() || (body[0] != 2 && body[0] != 3))
        return body;
    const auto enc = static_cast<std::uint8_t>(body[0]);
    const Kind kind = kindOf(id);
    std::size_t prefix = 1;  // the encoding byte
    bool tailIsBinary = false;  // after the description: bytes that are no text
    if (kind == Kind::Comment) {
        prefix = 4;
    } else if (kind == Kind::UserUrl) {
        tailIsBinary = true;
    } else if (id == "APIC") {
        const auto mimeEnd = body.find('\0', 1);
        if (mimeEnd == std::string::npos || mimeEnd + 2 > body.size())
            return body;
        prefix = mimeEnd + 2;  // MIME type, its terminator and the picture type
        tailIsBinary = true;
    } else if (kind != Kind::Text && kind != Kind::UserText) {
        return body;
    }
    if (prefix > body.size())
        return body;

    // The texts: every terminated string, or only the description before a binary tail.
    const auto* p = reinterpret_cast<const std::uint8_t*>(body.data()) + prefix;
    const std::size_t n = body.size() - prefix;
    std::size_t used = 0;
    const std::vector<std::string> texts = stringsOf(enc, p, n, tailIsBinary, &used);
    if (tailIsBinary && used == terminated(enc, p, n).first)
        return body;  // a description without its terminator: no layout to keep
    std::vector<std::string_view> views(texts.begin(), texts.end());
    const EncodedStrings e = encodeStrings(views);
    std::string out(1, static_cast<char>(e.encoding));
    out.append(body, 1, prefix - 1);
    for (std::size_t i = 0; i < e.bytes.size(); ++i) {
        if (i > 0)
            out += e.terminator;
        out += e.bytes[i];
    }
    if (tailIsBinary) {
        out += e.terminator;
        out.append(body, prefix + used, std::string::npos);
    }
    return out;
}

void putBE32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void putSyncsafe(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>((v >> 21) & 0x7F);
    p[1] = static_cast<std::uint8_t>((v >> 14) & 0x7F);
    p[2] = static_cast<std::uint8_t>((v >> 7) & 0x7F);
    p[3] = static_cast<std::uint8_t>(v & 0x7F);
}

// The largest tag size the header's syncsafe field holds.
constexpr std::uint32_t kMaxTagSize = 0x0FFFFFFF;

// The largest write that a kill cannot leave half done: one page, within one page.
constexpr std::int64_t kAtomicBlock = 4096;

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
        v.value = ownBytes ? std::move(big) : frameValue(id, data, dataSize);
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

// ---- writing ---------------------------------------------------------------------------

std::string cMP3ID3v2::EncodeBody(const std::string& frameId, const std::string& value) {
    std::string body;
    switch (kindOf(frameId)) {
    case Kind::Text: {
        const EncodedStrings e = encodeStrings({value});
        body.assign(1, static_cast<char>(e.encoding));
        body += e.bytes[0];
        break;
    }
    case Kind::UserText:
    case Kind::Comment: {
        // An empty description before the text; comments and lyrics say their language first.
        const EncodedStrings e = encodeStrings({std::string_view(), value});
        body.assign(1, static_cast<char>(e.encoding));
        if (kindOf(frameId) == Kind::Comment)
            body += "eng";
        body += e.bytes[0];
        body += e.terminator;
        body += e.bytes[1];
        break;
    }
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
    // The tag goes only into the file it was read from: one replaced or rewritten since would
    // get another song's frames.
    if (file.identity() != readIdentity_)
        throw Error(kFileChanged, "Path/File access error: " + mp3File_ +
                                      " changed after its tag was read; nothing was written", source());
    // What a replacement of this file killed before its end left behind.
    ReplacementFile::removeStale(mp3File_);

    // Only a whole, readable tag header at the first byte is a tag to replace; anything else
    // there, "ID3" included, is the song's own data and stays behind the new tag.
    std::int64_t region = 0;
    const std::vector<std::uint8_t>& head = file.head();
    if (IsTagHeader(head.data(), head.size()) && head[3] >= 2 && head[3] <= 4) {
        const bool footer = head[3] == 4 && (head[5] & 0x10);
        region = 10 + static_cast<std::int64_t>(TagSize(head.data())) + (footer ? 10 : 0);
        region = std::min(region, file.length());
    }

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
        // Only the bytes that change are written, and in place only when they lie in one
        // block of the page size: a kill cannot split such a write, so the file holds the old
        // tag or the new one. A change spread wider goes through a replacement file, for the
        // same reason.
        const auto [first, end] = image.differences(file);
        if (first == end) {
            readIdentity_ = file.identity();
            return;
        }
        if (first / kAtomicBlock == (end - 1) / kAtomicBlock) {
            std::string bytes;
            image.forEach(first, end, [&](const char* p, std::size_t n) { bytes.append(p, n); });
            file.writeAt(first, bytes.data(), bytes.size());
            readIdentity_ = file.currentIdentity();
            return;
        }
    }
    ReplacementFile rebuilt(mp3File_, source());
    image.writeTo(rebuilt);
    rebuilt.copyFrom(file.descriptor(), region);
    rebuilt.commit();
    readIdentity_ = rebuilt.committed();
}

}  // namespace sv
