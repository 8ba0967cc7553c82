/*
 * Supplies the text and number rules that the script code shares: searching, number reading,
 * variable references, replacement and decoding. Columns count from 1 and a search returns 0 for
 * no match, so a hit can be passed on to mid() as it is. numericValue() takes the number a text
 * begins with and strictNumber() refuses anything else around it, but both end in parseClean().
 * variableAt() builds on strictNumber() and roundEven(). The functions keep no state between
 * calls.
 */
#include "engine/ScriptText.h"

#include <QStringDecoder>

#include <cfloat>
#include <charconv>
#include <algorithm>
#include <cmath>
#include <string>

namespace sv {

namespace {

// Folds A to Z only, whatever the locale. Bytes from 0x80 up must match exactly, so accented
// letters that differ in case do not match.
char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

QByteArray foldedCopy(const QByteArray& text) {
    QByteArray out(text);
    for (char& c : out) c = foldAscii(c);
    return out;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Keeps infinity and NaN out of the results; a sum that overflows becomes the largest finite
// double of its sign.
double finiteOrClamped(double v) {
    if (std::isnan(v)) return 0.0;
    if (std::isinf(v)) return v > 0 ? DBL_MAX : -DBL_MAX;
    return v;
}

double parseClean(const std::string& clean) {
    // `clean` holds an optional minus, digits and at most one point.
    double value = 0.0;
    const char* begin = clean.data();
    const char* end = clean.data() + clean.size();
    // std::from_chars accepts a leading minus but no plus, and both callers may pass one.
    if (begin != end && *begin == '+') ++begin;
    auto res = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range) {
        // Far too large or too small: keep the sign, clamp the size.
        bool negative = (*begin == '-');
        // from_chars reports the same error for both extremes and leaves `value` unset. A nonzero
        // digit before the point means too large; otherwise the number is too close to zero and
        // becomes 0.
        bool tiny = true;
        for (const char* p = begin; p != end && *p != '.'; ++p)
            if (*p >= '1' && *p <= '9') tiny = false;
        if (tiny) return 0.0;
        return negative ? -DBL_MAX : DBL_MAX;
    }
    if (res.ec != std::errc()) return 0.0;
    return finiteOrClamped(value);
}

// Windows-1252 code points for the bytes 0x80..0x9F; 0 marks the five unassigned bytes,
// which decode to the C1 control of the same number, so that no byte of a script or page is
// lost and each one encodes back to itself.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Looks for `needle` from column `start` on, ignoring the case of ASCII letters. An empty text
// never matches, not even an empty needle. In other texts an empty needle matches at `start`, up
// to one column past the end: for "abc" 4 gives 4 and 5 gives 0.
qsizetype ScriptText::find(const QByteArray& hay, QByteArrayView needle, qsizetype start) {
    if (start < 1) start = 1;
    if (hay.isEmpty()) return 0;
    if (needle.isEmpty()) return start <= hay.size() + 1 ? start : 0;
    if (start > hay.size()) return 0;
    const qsizetype m = needle.size();
    if (m > 64) {
        // Long words: a folded copy lets the library's fast search do the work.
        const qsizetype at =
            foldedCopy(hay).indexOf(foldedCopy(needle.toByteArray()), start - 1);
        return at < 0 ? 0 : at + 1;
    }
    char folded[64];
    for (qsizetype k = 0; k < m; ++k) folded[k] = foldAscii(needle[k]);
    const char* h = hay.constData();
    // Negative when the needle is longer than the text, and then the loop does not run.
    const qsizetype last = hay.size() - m;
    for (qsizetype i = start - 1; i <= last; ++i) {
        if (foldAscii(h[i]) != folded[0]) continue;
        qsizetype k = 1;
        while (k < m && foldAscii(h[i + k]) == folded[k]) ++k;
        if (k == m) return i + 1;
    }
    return 0;
}

// Follows the same column and empty-text rules as find(), but compares the bytes as they are.
qsizetype ScriptText::findExact(const QByteArray& hay, QByteArrayView needle,
                                qsizetype start) {
    if (start < 1) start = 1;
    if (hay.isEmpty()) return 0;
    if (needle.isEmpty()) return start <= hay.size() + 1 ? start : 0;
    if (start > hay.size()) return 0;
    const qsizetype at = hay.indexOf(needle, start - 1);
    return at < 0 ? 0 : at + 1;
}

// A negative `length` means up to the end. A start below 1 is raised to 1 without shortening the
// length, so ("abcdef", -1, 3) gives "abc".
QByteArray ScriptText::mid(const QByteArray& text, qsizetype start, qsizetype length) {
    if (start < 1) start = 1;
    if (start > text.size()) return {};
    const qsizetype available = text.size() - (start - 1);
    if (length < 0 || length > available) length = available;
    return text.mid(start - 1, length);
}

// Blanks are skipped even between digits, so "1 234" is 1234 and "- 5" is -5. Reading stops at the
// first character that does not fit: "12abc" gives 12, "1.2.3" gives 1.2 and "5-3" gives 5.
// Without a digit the value is 0, which callers cannot tell from a real zero.
double ScriptText::numericValue(const QByteArray& text) {
    std::string clean;
    bool digits = false;
    bool point = false;
    bool signAllowed = true;
    for (char c : text) {
        if (isBlank(c)) continue;
        if (signAllowed && (c == '-' || c == '+')) {
            clean.push_back(c);
            signAllowed = false;
            continue;
        }
        signAllowed = false;
        if (c >= '0' && c <= '9') {
            clean.push_back(c);
            digits = true;
        } else if (c == '.' && !point) {
            clean.push_back(c);
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    return parseClean(clean);
}

// Blanks are allowed only around the number, so " 12 " is 12 while "1 2" and "12abc" give nothing.
// One digit is enough: "5." and ".5" are numbers, "." is not.
std::optional<double> ScriptText::strictNumber(const QByteArray& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    if (b == e) return std::nullopt;
    std::string clean;
    qsizetype i = b;
    if (text[i] == '-' || text[i] == '+') clean.push_back(text[i++]);
    bool digits = false;
    bool point = false;
    for (; i < e; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            clean.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            clean.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return parseClean(clean);
}

qint64 ScriptText::roundEven(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);  // the default rounding mode: half to even
    // Converting a double outside the qint64 range is undefined, so the value is held just inside
    // that range before the cast.
    if (r >= 9.2e18) return Q_INT64_C(9200000000000000000);
    if (r <= -9.2e18) return -Q_INT64_C(9200000000000000000);
    return static_cast<qint64>(r);
}

QByteArray ScriptText::formatNumber(double value) {
    value = finiteOrClamped(value);
    if (value == 0.0) return "0";
    // Whole values are written as integers, without a decimal point. The bound keeps the cast
    // within qint64; larger whole values go through to_chars.
    if (std::trunc(value) == value && std::fabs(value) < 9.0e18)
        return QByteArray::number(static_cast<qint64>(value));
    // Fixed notation writes out all the places: the largest double has 309 digits, and the
    // smallest ones need over 300 decimals. The buffer has room for both.
    char buffer[400];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return QByteArray(buffer, res.ptr - buffer);
}

// Reads exactly the two characters after the "#". "#05#" gives 5, but "#7#" gives nothing because
// "7#" is no number, and "#51#" is out of range.
std::optional<int> ScriptText::variableAt(const QByteArray& text, qsizetype hashColumn) {
    if (hashColumn < 1) return std::nullopt;
    const auto number = strictNumber(mid(text, hashColumn + 1, 2));
    if (!number) return std::nullopt;
    const qint64 n = roundEven(*number);
    if (n < 0 || n > 50) return std::nullopt;
    return static_cast<int>(n);
}

// Takes the "#" signs in pairs. In "#05#x#12#" the pairs are columns 1 and 4, then 6 and 9, giving
// variables 5 and 12. A pair that names no variable still counts in `complete`, with its number
// left empty, so callers have to check both.
ScriptText::References ScriptText::references(const QByteArray& text, int count) {
    References refs;
    qsizetype pos = 1;
    for (int i = 0; i < count && i < 3; ++i) {
        const qsizetype open = findExact(text, "#", pos);
        if (open == 0) break;
        const qsizetype close = findExact(text, "#", open + 1);
        if (close == 0) break;
        refs.numbers[i] = variableAt(text, open);
        refs.closing[i] = close;
        ++refs.complete;
        pos = close + 1;
    }
    return refs;
}

QByteArray ScriptText::onErrorSuffix(const QByteArray& line) {
    // 10 is the length of the marker, so "word#05##ONERROR#=*STOP*" yields "*STOP*".
    const qsizetype at = find(line, "#ONERROR#=");
    return at > 0 ? midToEnd(line, at + 10) : QByteArray();
}

QByteArray ScriptText::cutOnError(const QByteArray& text) {
    const qsizetype at = find(text, "#ONERROR#=");
    return at > 0 ? text.left(at - 1) : text;
}

QByteArray ScriptText::replacePlaceholders(const QByteArray& text,
                                           const std::array<QByteArray, 51>& vars,
                                           qsizetype maxLength) {
    QByteArray out = text;
    // Runs in rising order over the text changed so far. A value put in for "#03#" that itself
    // holds "#07#" gets that replaced later, while a "#02#" in it stays.
    for (int i = 0; i < 50; ++i) {
        if (out.indexOf('#') < 0) break;
        const char placeholder[4] = {'#', char('0' + i / 10), char('0' + i % 10), '#'};
        out = replaceAll(out, QByteArrayView(placeholder, 4), vars[i], maxLength);
    }
    return out;
}

QByteArray ScriptText::trimSpaces(const QByteArray& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return text.mid(b, e - b);
}

// The search goes on in the original text behind each hit, so inserted text is not searched again
// and a `to` that holds `from` cannot loop. Hits do not overlap: in "aaa", replacing "aa" by "b"
// gives "ba".
QByteArray ScriptText::replaceAll(const QByteArray& text, QByteArrayView from,
                                  QByteArrayView to, qsizetype maxLength) {
    qsizetype at = from.isEmpty() ? -1 : text.indexOf(from);
    if (at < 0) return text.size() > maxLength ? text.left(maxLength) : text;
    QByteArray out;
    out.reserve(std::min(maxLength, text.size() + std::max<qsizetype>(0, to.size() - from.size()) * 4));
    qsizetype pos = 0;
    while (at >= 0) {
        out.append(text.constData() + pos, at - pos);
        out.append(to);
        pos = at + from.size();
        // Checked after each replacement, so a text with many hits stops growing at the limit and
        // is not built in full first.
        if (out.size() >= maxLength) return out.left(maxLength);
        at = text.indexOf(from, pos);
    }
    out.append(text.constData() + pos, text.size() - pos);
    if (out.size() > maxLength) out.truncate(maxLength);
    return out;
}

// "a<b>c<d" becomes "ac<d". A tag runs from its "<" to the next ">", so a second "<" between them
// goes with it.
QByteArray ScriptText::clearTags(const QByteArray& text) {
    if (text.indexOf('<') < 0) return text;
    QByteArray out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = text.indexOf('<', pos);
        if (lt < 0) break;
        const qsizetype gt = text.indexOf('>', lt + 1);
        if (gt < 0) break;  // an unclosed "<" and what follows it stay as text
        out.append(text.constData() + pos, lt - pos);
        pos = gt + 1;
    }
    out.append(text.constData() + pos, text.size() - pos);
    return out;
}

QString ScriptText::decode(const QByteArray& bytes) {
    // UTF-8 is tried first because it can fail, whereas the Windows-1252 reading accepts every
    // byte. Stateless makes a sequence cut off at the end count as an error. One bad sequence
    // switches the whole text to Windows-1252.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    return fromCp1252(bytes);
}

QString ScriptText::fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // char may be signed; without the cast a byte from 0x80 up could turn negative and miss
        // the range check below.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80] != 0)
            out.append(QChar(kCp1252High[c - 0x80]));
        else
            out.append(QChar(char16_t(c)));
    }
    return out;
}

}  // namespace sv
