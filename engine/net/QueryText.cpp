/*
 * Percent-encodes search text byte by byte, so a UTF-8 letter of two bytes becomes two escapes.
 */
#include "engine/net/QueryText.h"

namespace sv {

std::string QueryText::encodeSearchText(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The percent sign is not in the list, so text that is already encoded is encoded again:
        // "%26" becomes "%2526".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == ' ';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace sv
