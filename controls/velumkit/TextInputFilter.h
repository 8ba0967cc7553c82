#pragma once
// The key filter of the text box's input types: what a typed character becomes (0 when it
// is refused). Numeric types accept digits and one decimal separator, the locale's, the same
// one the output masks write.

#include <QString>

namespace sv::velumkit {

class TextInputFilter {
public:
    enum InputType { Free = 0, FreeUpper = 1, Letters = 2, LettersUpper = 3, Number = 4, Currency = 5, Percent = 6 };
    static int filter(int inputType, int keyAscii, const QString& currentText, QChar decimalSeparator);
    static bool isNumericType(int inputType) { return inputType >= Number && inputType <= Percent; }
};

}  // namespace sv::velumkit
