#pragma once
// Byte-text helpers shared by every part of the script engine. Script and page files are
// bytes, one byte one column; columns are 1-based as the script language counts them.
// Every helper clamps its columns and lengths, so no argument can read outside a text.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace sv {

class ScriptText {
public:
    // 1-based column of `needle` in `hay` from column `start`, letter case ignored (ASCII
    // letters only, so multi-byte UTF-8 text is never folded into false matches); 0 when
    // not found. A start below 1 counts as 1. An empty needle is found at `start` while
    // `start` lies within the text or right after it; an empty text holds nothing.
    static qsizetype find(const QByteArray& hay, QByteArrayView needle, qsizetype start = 1);
    // The same with letter case respected.
    static qsizetype findExact(const QByteArray& hay, QByteArrayView needle,
                               qsizetype start = 1);
    static bool contains(const QByteArray& hay, QByteArrayView needle) {
        return find(hay, needle) > 0;
    }

    // Up to `length` bytes from the 1-based column `start`; columns before 1 count from 1,
    // columns past the end give an empty text, a negative length gives an empty text.
    static QByteArray mid(const QByteArray& text, qsizetype start, qsizetype length = -1);
    static QByteArray midToEnd(const QByteArray& text, qsizetype start) {
        return mid(text, start, -1);
    }

    // The number that the text begins with: blanks (space, tab, line feed, carriage return)
    // ignored anywhere in it, an optional sign, "." as the decimal point; 0 when the text
    // begins with no number. Always finite.
    static double numericValue(const QByteArray& text);
    // The text read as a whole number only when all of it (blanks around it aside) is a
    // number; nothing otherwise. Fractions are rounded half to even.
    static std::optional<double> strictNumber(const QByteArray& text);
    // Round half to even, clamped to the range of a 64-bit integer.
    static qint64 roundEven(double value);
    // Decimal text of a number: whole numbers as plain digits with a leading minus when
    // negative; fractions in the shortest fixed form that reads back to the same value.
    static QByteArray formatNumber(double value);

    // A variable reference: the (at most) two characters after the number sign at column
    // `hashColumn`, blanks around them ignored, read as a whole number 0..50.
    static std::optional<int> variableAt(const QByteArray& text, qsizetype hashColumn);

    // References written each between two number signs ("#05##07#"): the first opens at the
    // first "#" and closes at the next one; each further one opens at the next "#" after the
    // previous closing one. `complete` counts the references that have both signs.
    struct References {
        int complete = 0;
        std::array<std::optional<int>, 3> numbers{};
        std::array<qsizetype, 3> closing{};  // column of each closing "#"
    };
    static References references(const QByteArray& text, int count);

    // Column of the first "#" in the text, 0 when none.
    static qsizetype firstHash(const QByteArray& text) { return findExact(text, "#"); }
    // The text after "#ONERROR#=" (letter case ignored) on the line, empty when none.
    static QByteArray onErrorSuffix(const QByteArray& line);
    // The text cut before "#ONERROR#=" (letter case ignored).
    static QByteArray cutOnError(const QByteArray& text);
    // The placeholders "#00#" to "#49#" replaced by the variables' texts, in that order.
    static QByteArray replacePlaceholders(const QByteArray& text,
                                          const std::array<QByteArray, 51>& vars,
                                          qsizetype maxLength);

    // Leading and trailing spaces removed (the space character only).
    static QByteArray trimSpaces(const QByteArray& text);
    // Every occurrence of `from` replaced by `to`, left to right, non-overlapping, letter case
    // respected; the inserted text is not searched again. The result is cut at `maxLength`.
    static QByteArray replaceAll(const QByteArray& text, QByteArrayView from,
                                 QByteArrayView to, qsizetype maxLength);

    // The text without its "<" ... ">" spans. A "<" without a ">" after it, and everything
    // after it, stay as text; a ">" outside a tag stays as text.
    static QByteArray clearTags(const QByteArray& text);

    // Bytes to text where a value reaches a window: UTF-8 when the bytes are valid UTF-8,
    // Windows-1252 otherwise.
    static QString decode(const QByteArray& bytes);
    // Windows-1252 bytes to text.
    static QString fromCp1252(const QByteArray& bytes);
    // Text from a window into the bytes that scripts work on.
    static QByteArray encode(const QString& text) { return text.toUtf8(); }
};

}  // namespace sv
