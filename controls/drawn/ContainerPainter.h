#pragma once
// The themed container panel's drawing: an optional header strip with a caption, a body
// shaded top to bottom between two colours and a one-pixel border. Colours are OLE colours.

#include "controls/drawn/GdiSurface.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>

namespace sv {

struct ContainerColors {
    std::uint32_t headerLight = 0xF7E0D3;
    std::uint32_t headerDark = 0xEDC5A7;
    std::uint32_t backLight = 0xFCF4EF;
    std::uint32_t backDark = 0xFAE8DC;
    std::uint32_t border = 0xDCC1AD;
    std::uint32_t text = 0x7B2D02;
    bool operator==(const ContainerColors&) const = default;
};

class ContainerPainter {
public:
    static constexpr int kThemeCount = 12;
    static constexpr int kHeaderHeight = 23;  // the header strip keeps its design height
    static constexpr int kCaptionLeft = 10;

    // The built-in colour set of a theme; false for a number outside 0..11.
    static bool theme(int number, ContainerColors& out);

    // Paints a panel of width w and height h: style 0 shows the header with the caption.
    static void paint(GdiSurface& s, const ContainerColors& colors, int style, const QString& caption,
                      const QFont& captionFont, int w, int h);

    // The caption font: bold Tahoma 8.25 pt (a similar sans-serif where Tahoma is missing).
    static QFont captionFont();
    // Top of the caption inside the header strip: centred vertically.
    static int captionTop(const GdiSurface& s, const QFont& font, const QString& caption);

private:
    // Rows y0 .. y0+rows-1 from x0 to x1 (exclusive), shaded with the divisor n - 1.
    static void shade(GdiSurface& s, std::uint32_t light, std::uint32_t dark, int n, int x0,
                      int x1, int y0, int rows);
};

}  // namespace sv
