#pragma once
// The system-colour table behind OLE colours. A value with the high bit set names a system
// colour by its index in the low byte; every other value is a plain RGB value written
// 0xBBGGRR (red in the low byte). The table is a value: a host may install its own (tests pin
// one so that pixel probes do not depend on the desktop).

#include <QColor>
#include <array>
#include <cstdint>

namespace sv {

class SystemColors {
public:
    enum Index {
        ScrollBar = 0, Desktop = 1, ActiveCaption = 2, InactiveCaption = 3, Menu = 4, Window = 5,
        WindowFrame = 6, MenuText = 7, WindowText = 8, CaptionText = 9, ActiveBorder = 10,
        InactiveBorder = 11, AppWorkspace = 12, Highlight = 13, HighlightText = 14, ButtonFace = 15,
        ButtonShadow = 16, GrayText = 17, ButtonText = 18, InactiveCaptionText = 19,
        ButtonHighlight = 20, DarkShadow3D = 21, Light3D = 22, InfoText = 23, InfoBackground = 24,
        HotLight = 26, GradientActiveCaption = 27, GradientInactiveCaption = 28, MenuHighlight = 29,
        MenuBar = 30
    };
    static constexpr int kCount = 31;
    static constexpr std::uint32_t kSystemBit = 0x80000000u;

    // The default table: the blue desktop scheme the controls' looks are drawn in until a
    // site gives its own.
    SystemColors();

    std::uint32_t rgb(int index) const;  // 0 for an index outside the table
    void setRgb(int index, std::uint32_t bgr);

    static bool isSystemColor(std::uint32_t ole) { return (ole & kSystemBit) != 0; }
    static std::uint32_t systemColor(int index) { return kSystemBit | static_cast<std::uint32_t>(index); }

    // OLE colour to RGB (0xBBGGRR). A system index outside the table gives black.
    std::uint32_t translate(std::uint32_t ole) const;

    static QColor toQColor(std::uint32_t bgr) {
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    static std::uint32_t fromQColor(const QColor& c) {
        return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
    }
    static std::uint32_t bgr(int red, int green, int blue) {
        return std::uint32_t(red) | (std::uint32_t(green) << 8) | (std::uint32_t(blue) << 16);
    }

private:
    std::array<std::uint32_t, kCount> table_{};
};

}  // namespace sv
