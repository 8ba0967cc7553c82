#pragma once
// OLE colours as the drawn controls use them: plain values are 0xBBGGRR; values with the high
// bit set name a system colour by index. The system-colour table can be pinned by tests so
// that pixel probes do not depend on the desktop's palette.

#include "controls/host/SystemColors.h"

#include <QColor>
#include <cstdint>
#include <array>
#include <optional>

namespace sv {

class OleColors {
public:
    // System colour indexes used by the drawn controls.
    enum SysColor {
        BtnFace = 15, BtnShadow = 16, Highlight = 13, BtnHighlight = 20,
        DkShadow3D = 21, Light3D = 22, WindowText = 8, Window = 5
    };
    static constexpr int kSysColorCount = 31;

    // The table in use: the host layer's desktop scheme unless a test pinned another.
    static const SystemColors& table();
    // The RGB of a system colour index; 0 (black) for an index the table does not have.
    static std::uint32_t sysColor(std::int64_t index);
    // Replaces the table (31 entries); an empty optional restores the built-in one.
    static void pinSysColors(const std::optional<std::array<std::uint32_t, kSysColorCount>>& table);

    // The progress bar's rule: high bit set means a system colour, anything else is RGB.
    static std::uint32_t translateBar(std::uint32_t ole);
    // The general translation: plain RGB, palette-relative RGB and valid system colours; no
    // result for anything else.
    static std::optional<std::uint32_t> translate(std::uint32_t ole);

    static QColor toQColor(std::uint32_t bgr) { return SystemColors::toQColor(bgr); }
    static std::uint32_t rgb(int r, int g, int b) { return SystemColors::bgr(r & 0xFF, g & 0xFF, b & 0xFF); }
};

}  // namespace sv
