/*
 * Turns the eight option digits into box values and back; parse() stores each digit through
 * setValue(), so one range check covers both ways of changing a box.
 */
#include "webimport/EngineOptions.h"

#include "webimport/WebImportState.h"

namespace sv {

EngineOptions EngineOptions::parse(const QString& text, const EngineOptions& previous) {
    EngineOptions out = previous;
    for (int k = 0; k < kCount; ++k) {
        const QChar c = k < text.size() ? text.at(k) : QChar();
        const int digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
        // With all boxes at 1 before, the text "2x7" gives 2 for the first box, 0 for the second
        // because x is no digit, 1 for the third because 7 is refused, and 0 for the rest.
        out.setValue(k, digit);
    }
    return out;
}

EngineOptions EngineOptions::parse(const QString& text) { return parse(text, EngineOptions()); }

EngineOptions EngineOptions::current() { return parse(webImportState().engineOptions.trimmed()); }

QString EngineOptions::toString() const {
    QString out;
    out.reserve(kCount);
    // One character per box is enough because setValue() lets in only 0 to 2.
    for (int v : values_) out += QChar(QLatin1Char(char('0' + v)));
    return out;
}

bool EngineOptions::setValue(int position, int value) {
    if (position < 0 || position >= kCount || value < 0 || value > 2) return false;
    values_[position] = value;
    return true;
}

}  // namespace sv
