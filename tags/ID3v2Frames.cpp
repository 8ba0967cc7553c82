#include "tags/ID3v2Frames.h"

#include "core/Error.h"
#include "tags/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace sv::id3v2 {

const std::string& source() {
    static const std::string s = errorSource("cMP3ID3v2");
    return s;
}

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

namespace {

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

// The values of a comment's text: every string after the description, without NULs. A
// terminator ends a value; one at the text's very end starts no empty value after it (many
// taggers close every value). Version 2.4 lists values so, an empty one closed by its own
// terminator included. Before it a text held one value, and readers take the zeros after a
// value for padding, not for empty values: an empty value there is one only with bytes of its
// own (a UTF-16 byte-order mark), which is how the tags written keep one (see commentBody).
std::vector<std::string> commentValues(std::uint8_t enc, const std::uint8_t* p, std::size_t n, bool listed) {
    const std::size_t used = terminated(enc, p, n).second;
    p += used;
    n -= used;
    std::size_t meaningful = n;  // up to the last byte that is no zero
    if (!listed)
        while (meaningful > 0 && p[meaningful - 1] == 0)
            --meaningful;
    bool bigEndian = enc == 2;
    std::vector<std::string> values;
    while (n > 0 && meaningful > 0) {
        const auto [len, step] = terminated(enc, p, n);
        values.push_back(TextCodec::stripNulls(decodeOne(enc, p, len, bigEndian)));
        p += step;
        n -= step;
        meaningful -= std::min(meaningful, step);
    }
    return values;
}

// The values of a comment body; listed: as version 2.4 lists them (see above). A body kept for
// the write is a version-2.3 one.
std::vector<std::string> commentValues(const std::string& body, bool listed = false) {
    if (body.size() < 4)
        return {};
    return commentValues(static_cast<std::uint8_t>(body[0]), reinterpret_cast<const std::uint8_t*>(body.data()) + 4,
                         body.size() - 4, listed);
}

// Whether a comment body's last value is empty, as a version 2.4 tag lists its values.
bool endsWithEmptyValue(const std::string& body) {
    const std::vector<std::string> values = commentValues(body, true);
    return !values.empty() && values.back().empty();
}

}  // namespace

// The value a frame body stands for in the store.
std::string frameValue(const std::string& id, const std::uint8_t* p, std::size_t n, int version) {
    if (id.empty())
        return {};
    if (id == "COMM" || id == "USLT") {
        // encoding, language (3 bytes), description, text
        if (n < 4)
            return {};
        if (id == "USLT")
            return textAfterDescription(p[0], p + 4, n - 4);
        // A comment holding several values (as version 2.4 lists them) shows each on a line.
        std::string joined;
        const std::vector<std::string> values = commentValues(p[0], p + 4, n - 4, version >= 4);
        for (std::size_t i = 0; i < values.size(); ++i)
            joined += (i > 0 ? "\r\n" : "") + values[i];
        return joined;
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

namespace {

// A comparison of four bytes, where every frame's ID is asked about many times.
bool isId(const std::string& id, const char* four) {
    return id.size() == 4 && std::memcmp(id.data(), four, 4) == 0;
}

}  // namespace

Kind kindOf(const std::string& id) {
    if (isId(id, "COMM") || isId(id, "USLT"))
        return Kind::Comment;
    if (isId(id, "TXXX"))
        return Kind::UserText;
    if (isId(id, "WXXX"))
        return Kind::UserUrl;
    if (isId(id, "PCNT"))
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
        if (isId(id, used))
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

EncodedStrings encodeStrings(const std::vector<std::string_view>& texts, bool wide) {
    EncodedStrings e;
    bool latin = !wide;
    for (std::size_t i = 0; latin && i < texts.size(); ++i) {
        std::string out;
        latin = TextCodec::toLatin1(texts[i], out);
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

void joinComment(std::string& joined, const std::string& text, std::string_view lineEnd) {
    if (joined.empty()) {
        joined = text;
    } else {
        joined += lineEnd;
        joined += text;
    }
}

namespace {

// The description of a comment body starts after its encoding and its language.
constexpr std::size_t kCommentPrefix = 4;

std::string decodedDescription(const std::string& body) {
    const auto enc = static_cast<std::uint8_t>(body[0]);
    const auto* p = reinterpret_cast<const std::uint8_t*>(body.data()) + kCommentPrefix;
    const std::size_t n = body.size() - kCommentPrefix;
    bool bigEndian = enc == 2;
    return decodeOne(enc, p, terminated(enc, p, n).first, bigEndian);
}

}  // namespace

std::string commentDescription(const std::string& body) {
    return body.size() < kCommentPrefix ? std::string() : TextCodec::stripNulls(decodedDescription(body));
}

std::string commentLanguage(const std::string& body) {
    return body.size() < kCommentPrefix ? std::string("eng") : body.substr(1, 3);
}

namespace {

// A comment body of the description and the values, in the encoding they all need. An empty
// last value of several is written as version 2.4 and readers of version 2.3 both read it: in
// UTF-16, so that its byte-order mark tells it from padding, and closed by its terminator, so
// that the separator before it is not taken for the closing terminator of the value before.
std::string commentBody(const std::string& language, const std::vector<std::string_view>& strings) {
    const bool emptyLast = strings.size() > 2 && strings.back().empty();
    const EncodedStrings e = encodeStrings(strings, emptyLast);
    std::string out(1, static_cast<char>(e.encoding));
    out += language;
    for (std::size_t i = 0; i < e.bytes.size(); ++i) {
        if (i > 0)
            out += e.terminator;
        out += e.bytes[i];
    }
    if (emptyLast)
        out += e.terminator;
    return out;
}

// The lines of a text, split at every line end (CR LF, CR, LF).
std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

std::string commentBody(const std::string& language, const std::string& description, const std::string& text) {
    return commentBody(language, {description, text});
}

bool commentHoldsValues(const std::string& body) { return commentValues(body).size() > 1; }

std::string withCommentText(const std::string& body, const std::string& text) {
    const std::string description = body.size() < kCommentPrefix ? std::string() : decodedDescription(body);
    if (!commentHoldsValues(body))
        return commentBody(commentLanguage(body), description, text);
    std::vector<std::string_view> strings{description};
    for (std::string_view line : textLines(text))
        strings.push_back(line);
    return commentBody(commentLanguage(body), strings);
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

namespace {

// The strings of a text field in encoding enc as UTF-8, or only the first one when onlyFirst is
// set. A terminator ends a string; one at the field's very end closes the last string and
// starts no empty one after it (many taggers end every value with its terminator).
struct Strings {
    std::vector<std::string> texts;
    std::size_t used = 0;  // bytes read, terminators included
    bool closed = false;   // the last string read ends with its terminator
};

Strings stringsOf(std::uint8_t enc, const std::uint8_t* p, std::size_t n, bool onlyFirst) {
    Strings s;
    bool bigEndian = enc == 2;
    do {
        const auto [len, step] = terminated(enc, p + s.used, n - s.used);
        s.texts.push_back(decodeOne(enc, p + s.used, len, bigEndian));
        s.used += step;
        s.closed = step != len;
    } while (!onlyFirst && s.closed && s.used < n);
    return s;
}

}  // namespace

// A version-2.4 body in an encoding version 2.3 lacks (UTF-8, or UTF-16 big-endian without
// byte-order marks) rewritten in one it has, keeping its layout, and so is a comment whose
// last value is empty (in UTF-16, as commentBody writes one); any other body comes back
// unchanged.
std::string withoutV24Encoding(const std::string& id, std::string body) {
    const Kind kind = kindOf(id);
    const bool emptyLast = kind == Kind::Comment && endsWithEmptyValue(body);
    if (body.empty() || (body[0] != 2 && body[0] != 3 && !emptyLast))
        return body;
    const auto enc = static_cast<std::uint8_t>(body[0]);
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
    const Strings s = stringsOf(enc, p, n, tailIsBinary);
    if (tailIsBinary && !s.closed)
        return body;  // a description without its terminator: no layout to keep
    std::vector<std::string_view> views(s.texts.begin(), s.texts.end());
    const EncodedStrings e = encodeStrings(views, emptyLast);
    std::string out(1, static_cast<char>(e.encoding));
    out.append(body, 1, prefix - 1);
    for (std::size_t i = 0; i < e.bytes.size(); ++i) {
        if (i > 0)
            out += e.terminator;
        out += e.bytes[i];
    }
    // A closing terminator stays one: it is no separator before another, empty value.
    if (s.closed)
        out += e.terminator;
    if (tailIsBinary)
        out.append(body, prefix + s.used, std::string::npos);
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

}  // namespace sv::id3v2
