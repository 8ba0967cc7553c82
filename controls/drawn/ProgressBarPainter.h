#pragma once
// The ten looks of the drawn progress bar, its frame and its text, painted onto a GdiSurface.
// Geometry is in pixels of the bar's client rectangle; colours are 0xBBGGRR.

#include "controls/drawn/GdiSurface.h"

#include <QFont>
#include <QImage>
#include <cstdint>

namespace sv {

struct ProgressBarLook {
    int scrolling = 0;         // 0..9; any other value draws like 1
    int orientation = 0;       // 0 horizontal, anything else vertical (styles 0 to 2)
    bool showText = false;
    int brushStyle = 0;        // hatch of style 7
    std::uint32_t color = 0;   // RGB, already translated
    QFont font;
    QImage image;              // pattern of style 8; null for none
};

class ProgressBarPainter {
public:
    ProgressBarPainter(GdiSurface& surface, const ProgressBarLook& look, std::int32_t percent,
                       GdiRect client);

    // Background, the style's painter, then the text.
    void paint();

    GdiRect barRect() const { return bar_; }
    GdiRect textRect() const { return text_; }

    // Colour helpers shared with the control's public methods.
    static std::uint32_t lighten(std::uint32_t color, int amount);
    static std::uint32_t blend(std::uint32_t c1, std::uint32_t c2, int weight);
    // One line per row (vertical false: rows y1..y1+y2 from x1 to x2) or per column (vertical
    // true: columns x1..x1+x2 from y1 to y2), n + 1 lines, the last in c2. Both colours are
    // translated and written back.
    static void drawGradient(GdiSurface& s, std::uint32_t& c1, std::uint32_t& c2, int x1, int y1,
                             int x2, int y2, bool vertical);
    static void drawLine(GdiSurface& s, int x1, int y1, int x2, int y2, std::uint32_t color);

private:
    int barEndX(int divisor, int span) const;
    void paintStyle3();
    void paintStyle4();
    void paintStyle5();
    void paintStyle6();
    void paintStyle7();
    void paintStyle8();
    void paintStyle9();
    void measureBar();
    void paintBarFill();
    void paintSegmentGaps();
    void paintBarFrame();
    void drawBarText();
    void gradient(std::uint32_t c1, std::uint32_t c2, int x1, int y1, int x2, int y2, bool v);

    GdiSurface& s_;
    const ProgressBarLook& look_;
    int style_;
    std::int32_t p_;
    GdiRect client_;
    GdiRect bar_{};
    GdiRect text_{};
    double fraction_ = 0;
    int segmentWidth_ = 0;
    int segmentGap_ = 0;
};

}  // namespace sv
