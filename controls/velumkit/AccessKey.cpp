/*
 * Finds the letter a caption marks with an ampersand, yielding a null QChar when nothing is
 * marked.
 */
#include "controls/velumkit/AccessKey.h"

namespace sv::velumkit {

QChar AccessKey::fromCaption(const QString& caption) {
    const qsizetype n = caption.size();
    if (n < 2) return {};
    // Positions count from 0 here.
    const qsizetype p = caption.indexOf(QLatin1Char('&'));
    if (p < 0 || p == n - 1) return {};
    qsizetype q = p + 1;
    if (caption.at(q) == QLatin1Char('&')) {
        const qsizetype next = caption.indexOf(QLatin1Char('&'), p + 2);
        if (next < 0) return {};
        q = next + 1;
        if (q < n && caption.at(q) == QLatin1Char('&')) return {};
    }
    // An ampersand closing the caption leaves q == n: "A&&B&" has n = 5 and q = 5, so no key.
    if (q >= n) return {};
    return caption.at(q).toLower();
}

}  // namespace sv::velumkit
