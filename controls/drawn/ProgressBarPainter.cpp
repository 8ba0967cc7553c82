/*
 * Paints a progress bar in one pass: background, the look chosen by the style, then the text on
 * top. Styles 3 to 9 have a routine each; the others share the measure, fill and frame steps, with
 * white gaps cut into style 0. The steps hand results on through bar_ and client_, so their order
 * matters. Many coordinates are fixed offsets from the surface's origin, which suits a client
 * rectangle starting at (0, 0).
 */
#include "controls/drawn/ProgressBarPainter.h"

#include "controls/drawn/OleColors.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {
// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) { return int(std::nearbyint(v)); }
int red(std::uint32_t c) { return int(c & 0xFF); }
int green(std::uint32_t c) { return int((c >> 8) & 0xFF); }
int blue(std::uint32_t c) { return int((c >> 16) & 0xFF); }
int channel(double v) { return std::clamp(roundEven(v), 0, 255); }
}  // namespace

// Holds references to the surface and the look, so both must outlive the painter. The client
// rectangle is a copy whose left edge moves during painting.
ProgressBarPainter::ProgressBarPainter(GdiSurface& surface, const ProgressBarLook& look,
                                       std::int32_t percent, GdiRect client)
    : s_(surface), look_(look), style_(look.scrolling), p_(percent), client_(client) {}

// Moves each channel towards 255: amount 0 changes nothing and 255 gives white. The division
// truncates, so channel 100 with amount 100 becomes 60 + 100 = 160. The colour must already be
// plain RGB, as no translation happens here.
std::uint32_t ProgressBarPainter::lighten(std::uint32_t color, int amount) {
    auto ch = [amount](int c) { return std::min((c * (255 - amount)) / 255 + amount, 255); };
    return OleColors::rgb(ch(red(color)), ch(green(color)), ch(blue(color)));
}

// The weight is the share of c1 out of 255: 255 gives c1 and 0 gives c2. Channel 200 against black
// at weight 200 gives 156.86, rounded to 157.
std::uint32_t ProgressBarPainter::blend(std::uint32_t c1, std::uint32_t c2, int weight) {
    c1 = OleColors::translateBar(c1);
    c2 = OleColors::translateBar(c2);
    auto ch = [weight](int a, int b) {
        const double v = double((255 - weight) * b) / 255.0 + double(weight * a) / 255.0;
        return channel(v);
    };
    return OleColors::rgb(ch(red(c1), red(c2)), ch(green(c1), green(c2)), ch(blue(c1), blue(c2)));
}

void ProgressBarPainter::drawLine(GdiSurface& s, int x1, int y1, int x2, int y2,
                                  std::uint32_t color) {
    s.line(x1, y1, x2, y2, OleColors::translateBar(color));
}

void ProgressBarPainter::drawGradient(GdiSurface& s, std::uint32_t& c1, std::uint32_t& c2,
                                      int x1, int y1, int x2, int y2, bool vertical) {
    c1 = OleColors::translateBar(c1);
    c2 = OleColors::translateBar(c2);
    // Along the direction of the walk, x2 or y2 is a count and not an end coordinate. A negative
    // count draws nothing, but the callers' colours have been translated by then.
    const int n = vertical ? x2 : y2;
    if (n < 0) return;
    // Single precision steps: a step's rounding error decides which lines' channels round up
    // at a half, so the gradient's colours depend on it.
    auto step = [n](int a, int b) { return n == 0 ? 0.0f : float(b - a) / float(n); };
    // A count of 0 gives zero steps, so the single line is drawn in c1.
    const float sr = step(red(c1), red(c2)), sg = step(green(c1), green(c2)),
                sb = step(blue(c1), blue(c2));
    // Line i is column x1 + i (vertical) or row y1 + i; only those on the surface can draw
    // anything, so only they are walked, whatever the count. Each line's colour depends on i
    // alone, so the pixels drawn are the same as walking all n + 1.
    const long long start = vertical ? x1 : y1, extent = vertical ? s.width() : s.height();
    // Computed in 64 bits so that extreme starts and counts cannot overflow. With start -5, n 30
    // and an extent of 20, i runs from 5 to 24, which covers positions 0 to 19.
    const long long first = std::max(0LL, -start), last = std::min<long long>(n, extent - 1 - start);
    for (long long i = first; i <= last; ++i) {
        const std::uint32_t c = OleColors::rgb(channel(float(red(c1)) + float(i) * sr),
                                               channel(float(green(c1)) + float(i) * sg),
                                               channel(float(blue(c1)) + float(i) * sb));
        const int at = int(start + i);
        if (vertical)
            drawLine(s, at, y1, at, y2, c);
        else
            drawLine(s, x1, at, x2, at, c);
    }
}

// Takes the colours by value, so the write-back of drawGradient ends in these copies and results
// of lighten or blend can be passed directly.
void ProgressBarPainter::gradient(std::uint32_t c1, std::uint32_t c2, int x1, int y1, int x2,
                                  int y2, bool v) {
    drawGradient(s_, c1, c2, x1, y1, x2, y2, v);
}

// Divisor 101 leaves the bar slightly short of its span: with span 202 and left 0, 100 percent
// ends at 200. The percentage is used as given, without a limit at either end.
int ProgressBarPainter::barEndX(int divisor, int span) const {
    return roundEven(double(p_) / double(divisor) * double(span) + double(client_.left));
}

void ProgressBarPainter::paint() {
    s_.fillRect(client_, style_ == 6 ? 0x000000 : 0xFFFFFF);
    switch (style_) {
    case 3: paintStyle3(); break;
    case 4: paintStyle4(); break;
    case 5: paintStyle5(); break;
    case 6: paintStyle6(); break;
    case 7: paintStyle7(); break;
    case 8: paintStyle8(); break;
    case 9: paintStyle9(); break;
    default:
        // The gaps span the client's full height, so the frame has to follow them or they would
        // cut through its top and bottom lines.
        measureBar();
        paintBarFill();
        if (style_ == 0) paintSegmentGaps();
        paintBarFrame();
        break;
    }
    drawBarText();
}

void ProgressBarPainter::paintStyle3() {
    const std::uint32_t c = look_.color;
    s_.frameRect(client_, lighten(c, 100));
    const int x = barEndX(100, client_.right - client_.left);
    bar_ = {1, 1, x, client_.bottom - 1};
    s_.fillRect(bar_, OleColors::translateBar(lighten(c, 180)));
}

void ProgressBarPainter::paintStyle4() {
    const std::uint32_t c = look_.color;
    s_.edge(client_, GdiSurface::Edge::Etched);
    const int x = barEndX(100, client_.right - client_.left - 4);
    bar_.right = x;
    // Columns are walked here, so x acts as a count: in a client 104 wide, 100 percent gives x =
    // 100 and columns 2 to 102.
    gradient(lighten(c, 140), lighten(c, 200), 2, 2, x, client_.bottom - 3, true);
}

void ProgressBarPainter::paintStyle5() {
    const std::uint32_t c = look_.color;
    const int r = client_.right, b = client_.bottom;
    s_.frameRect(client_, lighten(c, 10));
    const int x = barEndX(101, r - client_.left);
    bar_.right = x;
    // Rows are walked here, so x is where the lines end and the height argument is a count. The
    // track covers rows 2 to b - 3 and the bar, painted over it, rows 3 to b - 3.
    gradient(c, lighten(c, 100), 2, 2, r - 2, b - 5, false);
    gradient(lighten(c, 250), c, 3, 3, x, b - 6, false);
    drawLine(s_, x, 2, x, b - 2, lighten(c, 25));
}

void ProgressBarPainter::paintStyle6() {
    const std::uint32_t c = look_.color;
    s_.frameRect(client_, blend(c, 0x000000, 200));
    // Darkens first, then lifts slightly: a channel of 255 becomes 100 in the blend and 106 after
    // lighten. The bar runs from black to this colour.
    const std::uint32_t t = lighten(blend(c, 0x000000, 100), 10);
    const int x = barEndX(100, client_.right - client_.left - 5);
    bar_.right = x;
    gradient(0x000000, t, 2, 2, x, client_.bottom - 2, true);
}

void ProgressBarPainter::paintStyle7() {
    const std::uint32_t c = look_.color;
    s_.edge(client_, GdiSurface::Edge::Bump);
    const int x = barEndX(101, client_.right - client_.left);
    bar_ = {2, 2, x, client_.bottom - 2};
    // Only the low 16 bits of brushStyle count, read as a signed number, so 65537 selects hatch 1.
    s_.hatchFill(bar_, int(std::int16_t(look_.brushStyle)), OleColors::translateBar(c),
                 lighten(c, 140));
}

void ProgressBarPainter::paintStyle8() {
    s_.edge(client_, GdiSurface::Edge::SunkenOuter);
    // Without an image the edge is still drawn and the text still follows; bar_ stays all zeros.
    if (look_.image.isNull()) return;
    const int x = barEndX(101, client_.right - client_.left);
    bar_.right = x;
    s_.patternFill({2, 2, 2 + x, 2 + client_.bottom - 4}, look_.image);
}

void ProgressBarPainter::paintStyle9() {
    const std::uint32_t c = look_.color;
    const int r = client_.right, b = client_.bottom;
    const int x = barEndX(100, r - client_.left - 4);
    bar_.right = x;
    // Used both as a row count and as the start of the lower band. With b = 23, h is 10: the upper
    // band covers rows 2 to 12 and the lower one, painted later, rows 10 to 20.
    const int h = roundEven(double(b - 3) / 2.0);
    gradient(0xFFFFFF, 0xC0C0C0, 2, 2, r - 3, h, false);
    gradient(blend(0xC0C0C0, 0x000000, 255), 0xC0C0C0, 2, h, r - 3, h, false);
    gradient(lighten(c, 150), blend(c, 0x000000, 180), 2, 2, x, h, false);
    gradient(blend(c, 0x000000, 190), c, 2, h, x, h, false);
    // Cancels the 3 that paintBarFrame subtracts, as measureBar does for the shared styles.
    client_.left += 3;
    paintBarFrame();
}

// Finds the bar's moving end and snaps its length to whole units of 8 pixels in style 0, or 2
// otherwise. The percentage is divided by 98, so the bar reaches full length at 98 percent, and a
// negative one counts as 0.
void ProgressBarPainter::measureBar() {
    segmentWidth_ = style_ == 0 ? 6 : 0;
    segmentGap_ = 2;
    const int u = segmentWidth_ + segmentGap_;
    client_.left += 3;
    bar_ = client_;
    fraction_ = std::max(double(p_) / 98.0, 0.0);
    const int l = client_.left, t = client_.top, r = client_.right, b = client_.bottom;
    if (look_.orientation == 0) {
        const int x = roundEven(double(r - l) * fraction_ + double(l));
        // With l = 3, r = 100 and 50 percent, x is 52; 49 % 8 is 1, so the bar ends at 51, six
        // units of 8 from the left.
        bar_.right = x - ((x - bar_.left) % u);  // C++ remainder keeps the dividend's sign
        if (bar_.right < l) bar_.right = l;
    } else {
        // A vertical bar grows upwards, so the fraction is turned round to give the distance of
        // its top from the client's top.
        fraction_ = 1.0 - fraction_;
        const int y = roundEven(double(b - t) * fraction_ + double(t));
        // The difference is negative, so subtracting its remainder moves the top down. With t = 0,
        // b = 100 and 49 percent in style 0, y = 50 becomes 52, leaving 48 pixels.
        bar_.top = y - ((y - bar_.bottom) % u);
        if (bar_.top > b) bar_.top = b;
    }
}

void ProgressBarPainter::paintBarFill() {
    const std::uint32_t c = look_.color;
    const int r = client_.right, b = client_.bottom;
    if (look_.orientation == 0) {
        // Sets a shortest bar, so even 0 percent shows a piece ending at 12.
        if (bar_.right < 15) bar_.right = 12;
        // Keeps the fill off the right frame: with r = 100, an end of 99 is drawn to 95.
        // bar_.right itself stays at 99 for the gap loop.
        const int e = bar_.right + 4 > r ? bar_.right - 4 : bar_.right;
        if (style_ != 2) {
            // The 6 is a row count. Rows 3 to 9 darken to the bar colour, the solid part starts at
            // row 8, and rows b - 10 to b - 4 lighten again.
            gradient(lighten(c, 150), c, 4, 3, e, 6, false);
            s_.fillRect({4, 8, e, b - 8}, OleColors::translateBar(c));
            gradient(c, lighten(c, 150), 4, b - 10, e, 6, false);
        } else {
            for (int i = 0; i < 3; ++i) {
                // Three blocks of ten columns, 12 pixels apart and each darker than the one
                // before. They sit 45 pixels further left at 0 percent and reach bar_.right
                // unshifted at 100.
                const int left = roundEven(double(bar_.right) + double((segmentGap_ + 10) * i) -
                                           double(100 - p_) / 100.0 * 45.0);
                gradient(lighten(c, 220 - 40 * i), lighten(c, 200 - 40 * i), left, 3, 9, b - 2,
                         true);
            }
        }
    } else {
        if (style_ != 2) {
            gradient(lighten(c, 150), c, 4, bar_.top, 4, b, true);
            s_.fillRect({9, bar_.top, r - 8, b}, OleColors::translateBar(c));
            gradient(c, lighten(c, 150), r - 8, bar_.top, 4, b, true);
        } else {
            for (int i = 0; i < 3; ++i) {
                // The vertical blocks start from bar_.top without the percentage shift, ten rows
                // each and 12 pixels apart.
                const int top = bar_.top + (segmentGap_ + 10) * i;
                gradient(lighten(c, 220 - 40 * i), lighten(c, 200 - 40 * i), r - 2, top, 2, 9,
                         false);
            }
        }
    }
}

void ProgressBarPainter::paintSegmentGaps() {
    const int u = segmentWidth_ + segmentGap_;
    GdiRect band = client_;
    if (look_.orientation == 0) {
        // With bar_.left = 3 the first gap covers columns 10 and 11 and the next 18 and 19,
        // leaving segments 6 pixels wide.
        for (int x = bar_.left + segmentWidth_; x <= bar_.right; x += u) {
            band.left = x + 1;
            band.right = x + 1 + segmentGap_;
            s_.fillRect(band, 0xFFFFFF);
        }
    } else {
        // Counted up from the bottom: with bar_.bottom = 100 the gaps are rows 98 and 99, then 90
        // and 91.
        for (int y = bar_.bottom; y >= bar_.top + segmentWidth_; y -= u) {
            band.top = y - 2;
            band.bottom = y - 2 + segmentGap_;
            s_.fillRect(band, 0xFFFFFF);
        }
    }
}

void ProgressBarPainter::paintBarFrame() {
    // Undoes the shift made by measureBar or paintStyle9, so the frame and the text see the whole
    // client rectangle.
    client_.left -= 3;
    const int r = client_.right, b = client_.bottom;
    drawLine(s_, 2, 1, r - 2, 1, 0xBEBEBE);
    drawLine(s_, 2, b - 2, r - 2, b - 2, 0xEFEFEF);
    drawLine(s_, 1, 2, 1, b - 2, 0xBEBEBE);
    drawLine(s_, 2, 2, 2, b - 2, 0xEFEFEF);
    drawLine(s_, 2, 2, r - 2, 2, 0xEFEFEF);
    drawLine(s_, r - 2, 2, r - 2, b - 2, 0xEFEFEF);
    s_.frameRect(client_, 0x686868);
    struct Dot { int x, y; std::uint32_t c; };
    const Dot dots[] = {
        {0, 0, 0xFFFFFF}, {0, 1, 0xA6ABAC}, {0, 2, 0x7D7E7F}, {1, 0, 0xA7ABAC},
        {1, 1, 0x777777}, {2, 0, 0x7D7E7F}, {2, 2, 0xBEBEBE}, {0, b - 1, 0xFFFFFF},
        {1, b - 1, 0xA6ABAC}, {2, b - 1, 0x7D7E7F}, {0, b - 3, 0x7D7E7F}, {0, b - 2, 0xA7ABAC},
        {1, b - 2, 0x777777}, {r - 1, 0, 0xFFFFFF}, {r - 1, 1, 0xBEBEBE}, {r - 1, 2, 0x7D7E7F},
        {r - 2, 2, 0xBEBEBE}, {r - 2, 1, 0x686868}, {r - 1, b - 1, 0xFFFFFF},
        {r - 1, b - 2, 0xBEBEBE}, {r - 1, b - 3, 0x7D7E7F}, {r - 2, b - 2, 0x777777},
        {r - 2, b - 1, 0xBEBEBE}, {r - 3, b - 1, 0x7D7E7F},
    };
    // The corner pixels come last because they replace parts of the lines and the frame to round
    // the corners off.
    for (const Dot& d : dots) s_.setPixel(d.x, d.y, OleColors::translateBar(d.c));
}

void ProgressBarPainter::drawBarText() {
    const bool special = style_ == 6 || style_ == 9;
    const QString text =
        style_ == 2 ? QStringLiteral("Searching..") : QString::number(p_) + QStringLiteral(" %");
    // With the text hidden, text_ keeps its zeros.
    if (!look_.showText) return;
    const std::uint32_t plain = style_ == 6 ? 0xC0C0C0 : 0x000000;
    const std::uint32_t over = style_ == 6 ? lighten(look_.color, 80) : 0xFFFFFF;
    const int r = client_.right, b = client_.bottom;
    const QSize ext = s_.textExtent(look_.font, text);
    text_.left = roundEven(double(r) / 2.0 - double(ext.width()) / 2.0);
    text_.top = roundEven(double(b) / 2.0 - double(ext.height()) / 2.0);
    text_.right = text_.left + ext.width();
    text_.bottom = text_.top + ext.height();
    const double barEnd = double(p_) / 100.0 * double(r);
    // Styles 6 and 9 draw the text in two colours split at the bar's end, so the plain copy is
    // skipped once the bar passes the whole text.
    if (!(special && barEnd > text_.right))
        s_.drawText(text_, look_.font, text, OleColors::translateBar(plain));
    if (special && barEnd >= text_.left) {
        // The left edge must be computed before text_.right is moved to the bar's end, which then
        // serves as the clip. With r = 200 and text from 80 to 120, 50 percent recolours only the
        // part up to 100. textRect() reports this changed rectangle afterwards.
        text_.left = roundEven(double(r) / 2.0 - double(text_.right - text_.left) / 2.0);
        text_.right = roundEven(double(p_) / 100.0 * double(r));
        s_.drawText(text_, look_.font, text, OleColors::translateBar(over));
    }
}

}  // namespace sv
