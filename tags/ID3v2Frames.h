#pragma once
// The frame bodies of ID3v2 tags, as the tag class reads and writes them: sizes, the
// unsynchronisation scheme, text in its four encodings, the version-2 IDs and picture layout,
// and the version-2.3 forms of what versions 2 and 4 store differently.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sv::id3v2 {

using Bytes = std::vector<std::uint8_t>;

// The error source of the tag class, "Sonavelle.cMP3ID3v2".
const std::string& source();

// The largest tag size the header's syncsafe field holds.
constexpr std::uint32_t kMaxTagSize = 0x0FFFFFFF;

// Unsynchronisation put a zero byte after every 0xFF that could be read as a sync; take it out.
void removeUnsync(Bytes& b);

std::uint32_t syncsafe(const std::uint8_t* p);
std::uint32_t bigEndian32(const std::uint8_t* p);
void putBE32(std::string& out, std::uint32_t v);
void putSyncsafe(std::uint8_t* p, std::uint32_t v);

// The value a frame body of a tag of that version (2, 3 or 4) stands for in the store.
std::string frameValue(const std::string& id, const std::uint8_t* p, std::size_t n, int version);

enum class Kind { Text, UserText, Comment, UserUrl, Url, Counter, Binary };
Kind kindOf(const std::string& id);

// The frames whose values reach a property (the import reads nothing else).
bool usedByProperties(const std::string& id);

// The version-3 ID of a version-2 frame ID; "" for one with no version-3 form.
const char* v22ToV23(const std::uint8_t* id);

// A version-2 picture body as a version-3 one.
std::string picToApic(const std::uint8_t* p, std::size_t n);

// Strings in one encoding for a version-2.3 body: ISO-8859-1 when every string fits it (and
// wide is not set), otherwise UTF-16 with a byte-order mark (version 2.3 knows no UTF-8).
struct EncodedStrings {
    std::uint8_t encoding = 0;
    std::vector<std::string> bytes;
    std::string terminator;
};
EncodedStrings encodeStrings(const std::vector<std::string_view>& texts, bool wide = false);

// How the Comment property joins the texts of several comment frames: a text after a
// non-empty join goes on a line of its own (after CR LF, or the line end given).
void joinComment(std::string& joined, const std::string& text, std::string_view lineEnd = "\r\n");

// The description of a version-2.3 comment body (encoding, language, description, text).
std::string commentDescription(const std::string& body);

// The language of a version-2.3 comment body: its three bytes as they stand.
std::string commentLanguage(const std::string& body);

// A version-2.3 comment body: the encoding the description and the text need, the language
// (three bytes), the description and the text.
std::string commentBody(const std::string& language, const std::string& description, const std::string& text);

// Whether a comment body's text holds several values (as version 2.4 lists them).
bool commentHoldsValues(const std::string& body);

// A version-2.3 comment body with another text: the encoding the description and the new text
// need, the language and the description kept. A body that held several values takes the
// text's lines as its values.
std::string withCommentText(const std::string& body, const std::string& text);

// A URL as version 2.3 stores it: ISO-8859-1; characters outside it as percent-escaped UTF-8.
std::string urlBytes(const std::string& url);

// A version-2.4 body in an encoding version 2.3 lacks, rewritten in one it has.
std::string withoutV24Encoding(const std::string& id, std::string body);

}  // namespace sv::id3v2
