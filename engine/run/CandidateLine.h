#pragma once
// A candidate-list entry as scripts write it: the page address, two separator characters,
// the marker "--->" and the caption the user sees.

#include <QString>

#include <optional>

namespace sv {

class CandidateLine {
public:
    static constexpr const char* kMarker = "--->";

    static bool isCandidate(const QString& entry) { return entry.contains(QLatin1String(kMarker)); }
    // The text before the first marker less its last two characters, untrimmed. Nothing when
    // the entry has no marker or the marker leaves no room for the two separators.
    static std::optional<QString> address(const QString& entry);
};

}  // namespace sv
