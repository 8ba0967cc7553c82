/*
 * Cuts the page address out of a candidate entry: "page1 |--->Song" gives "page1".
 */
#include "engine/run/CandidateLine.h"

namespace sv {

std::optional<QString> CandidateLine::address(const QString& entry) {
    const qsizetype at = entry.indexOf(QLatin1String(kMarker));
    // Covers a missing marker too, as indexOf then gives -1.
    if (at < 2) return std::nullopt;
    return entry.left(at - 2);
}

}  // namespace sv
