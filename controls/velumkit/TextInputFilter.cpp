/*
 * Maps one typed character to the character to insert, or to 0 when the input type refuses it.
 */
#include "controls/velumkit/TextInputFilter.h"

namespace sv::velumkit {

int TextInputFilter::filter(int inputType, int keyAscii, const QString& currentText, QChar decimalSeparator) {
    if (keyAscii == 8) return keyAscii;  // backspace always works
    const QChar c(keyAscii);
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    switch (inputType) {
    case FreeUpper: return c.toUpper().unicode();
    case Letters: return digit ? 0 : keyAscii;
    case LettersUpper: return digit ? 0 : c.toUpper().unicode();
    case Number: case Currency: case Percent:
        if (digit) return keyAscii;
        // With ',' as separator, the first ',' passes, but once the text is "1,5" another ','
        // gives 0.
        if (c == decimalSeparator && !currentText.contains(decimalSeparator)) return keyAscii;
        return 0;
    default: return keyAscii;
    }
}

}  // namespace sv::velumkit
