#pragma once
// Output masks of the numeric text boxes ("#,##0", "€ #,##0.00", "0.00%"): digit
// placeholders 0 and #, "," for grouping, "." for the decimal point and "%" for a percentage,
// every other character literal. Output uses the locale's group separator and decimal point,
// and parse() reads back exactly what format() writes (plus plain numbers as typed), so a
// formatted value stays the same value when the box formats it again.

#include <QLocale>
#include <QString>
#include <optional>

namespace sv::velumkit {

class NumberMask {
public:
    static QString format(double value, const QString& mask, const QLocale& locale = QLocale());
    // The number a text holds for the given mask: plain digits with an optional sign and
    // decimal point, group separators, the mask's literal text and a percent sign
    // (which divides by 100). Nothing for a text that is not a number.
    static std::optional<double> parse(const QString& text, const QString& mask, const QLocale& locale = QLocale());
};

}  // namespace sv::velumkit
