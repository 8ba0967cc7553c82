/*
 * Resolves OLE colour numbers to 0xBBGGRR through one process-wide table, either the desktop
 * default or a pinned replacement. A reference taken from table() while pinned must not be kept
 * across pinSysColors, which overwrites or destroys that table.
 */
#include "controls/drawn/OleColors.h"

namespace sv {

namespace {
std::optional<SystemColors>& pinned() {
    static std::optional<SystemColors> table;
    return table;
}
}  // namespace

const SystemColors& OleColors::table() {
    static const SystemColors desktop;
    return pinned() ? *pinned() : desktop;
}

std::uint32_t OleColors::sysColor(std::int64_t index) {
    if (index < 0 || index >= kSysColorCount) return 0;
    return table().rgb(int(index));
}

void OleColors::pinSysColors(const std::optional<std::array<std::uint32_t, kSysColorCount>>& colors) {
    if (!colors) {
        pinned().reset();
        return;
    }
    SystemColors t;
    for (int i = 0; i < kSysColorCount; ++i) t.setRgb(i, (*colors)[std::size_t(i)]);
    pinned() = t;
}

std::uint32_t OleColors::translateBar(std::uint32_t ole) {
    return table().translate(ole);
}

// The top byte picks the kind: 0x8000000F is system colour 15, 0x8000001F has index 31 and gives
// no result, and 0x02 is dropped to leave plain RGB.
std::optional<std::uint32_t> OleColors::translate(std::uint32_t ole) {
    switch (ole >> 24) {
    case 0x00:
    case 0x02:
        return ole & 0xFFFFFFu;
    case 0x80: {
        const std::uint32_t index = ole & 0xFFFFFFu;
        if (index >= std::uint32_t(kSysColorCount)) return std::nullopt;
        return sysColor(index);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace sv
