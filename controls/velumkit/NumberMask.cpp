/*
 * Converts between numbers and masked text. Both directions first run split(), which cuts the mask
 * into literal prefix, digit rules and literal suffix. format() scales, rounds, trims and groups
 * the digits before adding the literals; parse() peels off sign, literals and percent sign, then
 * reads the remaining digits.
 */
#include "controls/velumkit/NumberMask.h"

#include <cmath>

namespace sv::velumkit {

namespace {

// For "€ #,##0.00" the prefix is "€ ", grouping is on, minInteger is 1 and both decimal counts are
// 2.
struct MaskParts {
    QString prefix, suffix;
    bool grouping = false;
    bool percent = false;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

bool isPlaceholder(QChar c) { return c == '0' || c == '#'; }

MaskParts split(const QString& fullMask) {
    const QString mask = fullMask.section(';', 0, 0);  // the positive section
    MaskParts parts;
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i) {
        // A point opens the number part only when a placeholder follows directly, as in ".00";
        // otherwise it stays literal text.
        if (isPlaceholder(mask[i]) || (mask[i] == '.' && first < 0 && i + 1 < mask.size() && isPlaceholder(mask[i + 1]))) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) {
        parts.prefix = mask;
        parts.percent = mask.contains('%');
        return parts;
    }
    parts.prefix = mask.left(first);
    parts.suffix = mask.mid(last + 1);
    const QString core = mask.mid(first, last - first + 1);
    const int dot = core.indexOf('.');
    const QString integer = dot >= 0 ? core.left(dot) : core;
    const QString decimals = dot >= 0 ? core.mid(dot + 1) : QString();
    parts.grouping = integer.contains(',');
    parts.minInteger = int(integer.count('0'));
    parts.minDecimals = int(decimals.count('0'));
    parts.maxDecimals = int(decimals.count('0') + decimals.count('#'));
    parts.percent = mask.contains('%');
    return parts;
}

}  // namespace

QString NumberMask::format(double value, const QString& mask, const QLocale& locale) {
    const MaskParts parts = split(mask);
    if (parts.percent) value *= 100.0;
    const bool negative = value < 0;
    double magnitude = std::fabs(value);
    // Round to the mask's decimals, halves away from zero, so a value typed or stored shows the
    // same digits under every locale, whatever the locale's own rounding.
    const double scale = std::pow(10.0, parts.maxDecimals);
    // The tiny 1e-9 makes up for binary fractions just under a half: 1.005 * 100 is stored
    // slightly below 100.5, yet gives 1.01.
    magnitude = std::floor(magnitude * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(magnitude, 'f', parts.maxDecimals);
    QString integer = digits.section('.', 0, 0);
    // Trailing zeros are then cut down to minDecimals: under "0.0#", 1.50 becomes 1.5 and 2.00
    // becomes 2.0.
    QString decimals = parts.maxDecimals > 0 ? digits.section('.', 1, 1) : QString();
    while (decimals.size() > parts.minDecimals && decimals.endsWith('0')) decimals.chop(1);
    // Under "#.00" a value of 0.5 shows as ".50".
    if (integer == "0" && parts.minInteger == 0) integer.clear();
    while (integer.size() < parts.minInteger) integer.prepend('0');
    if (parts.grouping && integer.size() > 3) {
        QString grouped;
        const QString sep = locale.groupSeparator();
        for (int i = 0; i < integer.size(); ++i) {
            // Counts from the right: in 1234567 a separator goes in where 6 and 3 digits remain.
            if (i > 0 && (integer.size() - i) % 3 == 0) grouped += sep;
            grouped += integer[i];
        }
        integer = grouped;
    }
    QString number = integer;
    if (!decimals.isEmpty()) number += locale.decimalPoint() + decimals;
    // Tested after rounding, so -0.004 under "0.00" shows "0.00" without a minus sign.
    const bool isZero = magnitude == 0;
    return (negative && !isZero ? QStringLiteral("-") : QString()) + parts.prefix + number + parts.suffix;
}

std::optional<double> NumberMask::parse(const QString& text, const QString& mask, const QLocale& locale) {
    const MaskParts parts = split(mask);
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith('-')) negative = true, t = t.mid(1).trimmed();
    else if (t.startsWith('+')) t = t.mid(1).trimmed();
    // Trimmed, so the literals match whether or not the spaces around them were typed.
    const QString prefix = parts.prefix.trimmed(), suffix = parts.suffix.trimmed();
    bool percent = false;
    if (!prefix.isEmpty() && t.startsWith(prefix)) t = t.mid(prefix.size()).trimmed();
    if (!suffix.isEmpty() && t.endsWith(suffix)) {
        t.chop(suffix.size());
        t = t.trimmed();
        percent = suffix.contains('%');
    } else if (t.endsWith('%')) {
        t.chop(1);
        t = t.trimmed();
        percent = true;
    }
    // format() puts the minus before the prefix; a typed one may also follow it, as in "€ -5".
    if (t.startsWith('-') && !negative) negative = true, t = t.mid(1).trimmed();
    const QString group = locale.groupSeparator(), point = locale.decimalPoint();
    QString plain;
    bool seenPoint = false, seenDigit = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            seenDigit = true;
        } else if (!point.isEmpty() && t.mid(i, point.size()) == point && !seenPoint) {
            plain += '.';
            seenPoint = true;
            i += int(point.size()) - 1;
        } else if (!group.isEmpty() && t.mid(i, group.size()) == group && !seenPoint && seenDigit) {
            // Separators are skipped after a digit and before the point, without checking groups
            // of three. The loop's own ++i steps over the last character.
            i += int(group.size()) - 1;
        } else {
            return std::nullopt;
        }
    }
    // Rejects empty text and text with only a sign, literals or a point.
    if (!seenDigit) return std::nullopt;
    bool ok = false;
    double value = plain.toDouble(&ok);
    if (!ok) return std::nullopt;
    if (percent) value /= 100.0;
    return negative ? -value : value;
}

}  // namespace sv::velumkit
