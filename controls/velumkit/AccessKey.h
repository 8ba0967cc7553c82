#pragma once
// The access key a caption marks with an ampersand: the character after the first single
// "&", in lower case. "&&" shows one ampersand and marks nothing, so "A&&B" has no key and
// "A&&B&C" has c.

#include <QChar>
#include <QString>

namespace sv::velumkit {

class AccessKey {
public:
    // The key, or a null QChar when the caption marks none.
    static QChar fromCaption(const QString& caption);
};

}  // namespace sv::velumkit
