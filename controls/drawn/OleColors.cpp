#include "controls/drawn/OleColors.h"

namespace sv {

namespace {
// A light desktop palette; the highlight is the blue the wait window's bar is stored with.
constexpr std::array<std::uint32_t, OleColors::kSysColorCount> kDefaultTable = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xD8E9EC, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0xC56A31, 0xFFFFFF, 0xD8E9EC,
    0x99A8AC, 0x808080, 0x000000, 0x000000, 0xFFFFFF, 0x716F64, 0xE2EFF1, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xEFD3B9, 0xF2E4D7, 0xC56A31, 0xD8E9EC,
};

std::optional<std::array<std::uint32_t, OleColors::kSysColorCount>>& pinned() {
    static std::optional<std::array<std::uint32_t, OleColors::kSysColorCount>> table;
    return table;
}
}  // namespace

std::uint32_t OleColors::sysColor(std::int64_t index) {
    if (index < 0 || index >= kSysColorCount) return 0;
    const auto& table = pinned() ? *pinned() : kDefaultTable;
    return table[std::size_t(index)];
}

void OleColors::pinSysColors(const std::optional<std::array<std::uint32_t, kSysColorCount>>& table) {
    pinned() = table;
}

std::uint32_t OleColors::translateBar(std::uint32_t ole) {
    if (ole & 0x80000000u) return sysColor(std::int64_t(ole & 0x7FFFFFFFu));
    return ole;
}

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
