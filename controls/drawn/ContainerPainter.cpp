/*
 * Paints a themed panel in layers: a button-face fill, then the shaded header with its caption and
 * the shaded body, or one shading over the full height, and last the border on top. shade() draws
 * the gradients row by row for paint(), which chooses the rows and the divisor. Nothing is kept
 * between calls: colours, font and size arrive as arguments, and theme() only copies out a
 * built-in set. A colour that cannot be translated drops its own part while the others are still
 * drawn.
 */
#include "controls/drawn/ContainerPainter.h"

#include "controls/drawn/OleColors.h"

#include <cmath>
#include <optional>

namespace sv {

namespace {
// The values are matched by position, so each row must keep the member order of ContainerColors:
// header light and dark, body light and dark, border, text. Row 0 repeats that struct's defaults.
constexpr ContainerColors kThemes[ContainerPainter::kThemeCount] = {
    {0xF7E0D3, 0xEDC5A7, 0xFCF4EF, 0xFAE8DC, 0xDCC1AD, 0x7B2D02},
    {0xECDCD3, 0xDABAA8, 0xF8F2EF, 0xF1E5DD, 0xD6B4A0, 0x4B2A17},
    {0xD8E5C8, 0xB1CB92, 0xF1F5EB, 0xE1EBD5, 0xAAC688, 0x213B00},
    {0xE0EAE8, 0xC2D6D1, 0xF4F8F7, 0xE7EFED, 0xBCD3CD, 0x324741},
    {0xF1E3C8, 0xE4C992, 0xFAF5EB, 0xF5EAD5, 0xE2C488, 0x553900},
    {0xDAF2E3, 0xB5E5C8, 0xF1FAF5, 0xE3F5EA, 0xAEE3C3, 0x245738},
    {0xD2E2FD, 0xA7C6FA, 0xEFF5FE, 0xDDE9FD, 0x9FC0FA, 0x16366D},
    {0xE3E3D6, 0xC9C9AE, 0xF5F5F0, 0xEAEAE0, 0xC4C4A6, 0x39391D},
    {0xEAD7DF, 0xD5B0BF, 0xF7F1F3, 0xEFE1E6, 0xD1A9B9, 0x46202F},
    {0xD6D2FB, 0xAEA6F8, 0xF0EFFE, 0xE0DDFC, 0xA79EF7, 0x1D156A},
    {0xECEAE9, 0xD9D6D3, 0xF8F7F7, 0xF1EFEE, 0xD6D2CF, 0x4A4744},
    {0xE4FAFC, 0xB9EEF4, 0xEEFCFD, 0xDCF7FA, 0x95E1EA, 0x66D5E1},
};

int channel(double v) {
    const long r = std::lrint(v);
    return int(r < 0 ? 0 : (r > 255 ? 255 : r));
}
}  // namespace

bool ContainerPainter::theme(int number, ContainerColors& out) {
    if (number < 0 || number >= kThemeCount) return false;
    out = kThemes[number];
    return true;
}

QFont ContainerPainter::captionFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

int ContainerPainter::captionTop(const GdiSurface& s, const QFont& font, const QString& caption) {
    // An empty caption is measured as one space, so it gets the top of a line of text. Halves
    // round to even: a height of 14 gives 4.5 and so 4, a height of 12 gives 5.5 and so 6. Text
    // taller than the strip can give a negative top, which paint() clamps.
    const int h = s.textExtent(font, caption.isEmpty() ? QStringLiteral(" ") : caption).height();
    return int(std::nearbyint(double(kHeaderHeight - h) / 2.0));
}

void ContainerPainter::shade(GdiSurface& s, std::uint32_t light, std::uint32_t dark, int n, int x0,
                             int x1, int y0, int rows) {
    // An untranslatable colour leaves this part undrawn.
    const std::optional<std::uint32_t> a = OleColors::translate(light);
    const std::optional<std::uint32_t> b = OleColors::translate(dark);
    if (!a || !b) return;
    double v[3] = {double(*a & 0xFF), double((*a >> 8) & 0xFF), double((*a >> 16) & 0xFF)};
    const double last[3] = {double(*b & 0xFF), double((*b >> 8) & 0xFF), double((*b >> 16) & 0xFF)};
    double step[3];
    // Row n - 1 lands on the dark colour. With n of 1 or less the step is zero, which avoids a
    // division by zero and keeps the light colour on every row.
    for (int c = 0; c < 3; ++c) step[c] = n > 1 ? (v[c] - last[c]) / double(n - 1) : 0.0;
    for (int row = 0; row < rows; ++row) {
        s.line(x0, y0 + row, x1, y0 + row, OleColors::rgb(channel(v[0]), channel(v[1]), channel(v[2])));
        for (int c = 0; c < 3; ++c) v[c] -= step[c];
    }
}

void ContainerPainter::paint(GdiSurface& s, const ContainerColors& colors, int style,
                             const QString& caption, const QFont& captionFont, int w, int h) {
    s.fillRect({0, 0, w, h}, OleColors::sysColor(OleColors::BtnFace));
    const int headerWidth = w - 2;
    if (style == 0) {
        shade(s, colors.headerLight, colors.headerDark, kHeaderHeight, 1, 1 + headerWidth, 1,
              kHeaderHeight);
        if (const auto text = OleColors::translate(colors.text)) {
            const int top = captionTop(s, captionFont, caption);
            const QSize ext = s.textExtent(captionFont, caption);
            // The caption is clipped to the header strip.
            GdiRect r{1 + kCaptionLeft, 1 + top, 1 + kCaptionLeft + ext.width(), 1 + top + ext.height()};
            if (r.right > 1 + headerWidth) r.right = 1 + headerWidth;
            if (r.bottom > 1 + kHeaderHeight) r.bottom = 1 + kHeaderHeight;
            if (r.top < 1) r.top = 1;
            s.drawText(r, captionFont, caption, *text);
        }
        // The divisor is one less than the row count. For h = 100 it is 75 against 76 rows from y
        // = 24: y = 98 gets the full dark colour, and y = 99, one step further, lies under the
        // bottom border.
        const int bodyMeasure = h - (kHeaderHeight + 2);
        shade(s, colors.backLight, colors.backDark, bodyMeasure, 0, headerWidth, kHeaderHeight + 1,
              h - (kHeaderHeight + 1));
    } else {
        shade(s, colors.backLight, colors.backDark, h, 0, w, 0, h);
    }
    if (const auto border = OleColors::translate(colors.border)) {
        if (w > 0 && h > 0) s.frameRect({0, 0, w, h}, *border);
    }
}

}  // namespace sv
