/*
 * Paints the drawn button in the look chosen by its style number. Styles 2 and 7 have their own
 * routines, and the other supported styles share one routine driven by a table of ring colours. In
 * all three, the face colours are chosen first, then the background is drawn, which may change the
 * face colour and the look index and can end the paint with result 0. The caption follows, then
 * the bevel rings for shapes 0 to 3. Slots 1 to 12 of one colour array carry the rings, and slot
 * 12 also leaves as the outline colour in the outcome.
 */
#include "controls/drawn/DrawnButtonPainter.h"

#include "controls/drawn/DrawnButtonCanvas.h"
#include "controls/drawn/DrawnButtonColors.h"
#include "controls/drawn/DrawnButtonState.h"

namespace sv {

namespace {

// Colours here keep red in the lowest byte, as rgb() below packs them: rgb(0, 60, 115) is
// 0x733C00.
constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0;
constexpr std::int64_t kNone = DrawnButtonFace::kNone;

std::uint32_t shift(std::uint32_t c, int n, bool blue = false) { return DrawnButtonColors::shift(c, n, blue); }

// Ring colours of the bevel styles, resolved per paint.
enum class Tok : std::uint8_t { N, Grey, White, Black, C233, Face, Dark, Light, DefaultBlack };

// How a bevel style turns the face routine's look index (0 normal, 1 default, 2 pressed)
// into its column, and what the focus colour becomes.
enum class StateRule : std::uint8_t {
    Classic,   // checked: 3, black focus; else shaped ends darken the focus
    Raised,    // checked: 2, black focus; else shaped ends darken the focus, then at least 1
    Soft,      // checked: 1, black focus; else 1 pressed, 0 not; shaped ends darken the focus
    Etched,    // check and option: 2 checked, 3 not; then at least 1
    Flat,      // hot or set: 2 checked, then at least 1; at rest no border
};

}  // namespace

// One bevel style as data. The state index must stay within 0 to 3, because it picks a column of
// rings without a check.
struct DrawnButtonPainter::BevelRow {
    int style;
    StateRule rule;
    bool etchedFace;     // style 3's face, caption and focus frame
    bool flatFocus;      // style 5: focus from the container's colour, dotted at design time
    Tok rings[3][2][4];  // [inner, middle, outer][left and top, right and bottom][State]
};

namespace {
using R = DrawnButtonPainter::BevelRow;
constexpr Tok N = Tok::N, G = Tok::Grey, W = Tok::White, B = Tok::Black, C = Tok::C233, F = Tok::Face,
              D = Tok::Dark, L = Tok::Light, DB = Tok::DefaultBlack;

// Reading example: style 0 when checked uses column 3, so its outer ring is black at left and top
// and white at right and bottom, which looks sunken. Styles 1 and 4 reach only columns 1 and 2,
// because their rule lifts the state to at least 1.
constexpr R kBevelRows[] = {
    {0, StateRule::Classic, false, false,
     {{{N, C, N, N}, {N, G, N, N}}, {{C, W, N, N}, {G, B, G, C}}, {{DB, DB, DB, B}, {B, B, B, W}}}},
    {1, StateRule::Raised, false, false,
     {{{N, W, G, N}, {N, G, W, N}}, {{N, W, G, N}, {N, G, W, N}}, {{B, B, B, B}, {B, B, B, B}}}},
    {3, StateRule::Etched, true, false,
     {{{N, N, N, N}, {N, N, N, N}}, {{N, W, F, W}, {D, D, D, D}}, {{D, D, D, D}, {L, L, L, L}}}},
    {4, StateRule::Raised, false, false,
     {{{N, N, N, N}, {N, N, N, N}}, {{N, N, N, N}, {N, N, N, N}}, {{N, W, G, N}, {N, G, W, N}}}},
    {5, StateRule::Flat, false, true,
     {{{N, N, N, N}, {N, N, N, N}}, {{N, N, N, N}, {N, N, N, N}}, {{N, W, G, N}, {N, G, W, N}}}},
    {6, StateRule::Soft, false, false,
     {{{N, N, N, N}, {N, N, N, N}}, {{L, G, N, N}, {G, L, N, N}}, {{L, G, N, N}, {G, L, N, N}}}},
};

// Style 2's inner and middle rings, one colour per side: a shift of the face colour, or a
// fixed colour where shift is kFixed.
constexpr int kFixed = 1000;
// fixed is read only when shift equals kFixed, a value well outside the real shifts in the table,
// which run from -48 to 16.
struct Side2 {
    int shift;
    std::uint32_t fixed;
};
constexpr std::uint32_t rgb(int r, int g, int b) { return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16); }
// Row i supplies colour i + 1, so the first four rows are the inner ring and the last four the
// middle one. Columns are 0 normal, 1 default, 2 checked or pressed, 3 hot.
constexpr Side2 kStyle2Rings[8][4] = {
    {{-10, 0}, {kFixed, rgb(181, 209, 240)}, {-22, 0}, {kFixed, rgb(255, 203, 107)}},
    {{10, 0}, {kFixed, rgb(189, 215, 247)}, {-24, 0}, {kFixed, rgb(255, 219, 140)}},
    {{-24, 0}, {kFixed, rgb(181, 209, 240)}, {0, 0}, {kFixed, rgb(255, 203, 107)}},
    {{-32, 0}, {kFixed, rgb(140, 174, 231)}, {10, 0}, {kFixed, rgb(255, 178, 49)}},
    {{-5, 0}, {kFixed, rgb(140, 174, 231)}, {-32, 0}, {kFixed, rgb(255, 178, 49)}},
    {{16, 0}, {kFixed, rgb(191, 223, 255)}, {-32, 0}, {kFixed, rgb(255, 233, 166)}},
    {{-36, 0}, {kFixed, rgb(140, 174, 231)}, {5, 0}, {kFixed, rgb(255, 178, 49)}},
    {{-48, 0}, {kFixed, rgb(107, 130, 239)}, {16, 0}, {kFixed, rgb(231, 150, 0)}},
};
constexpr std::uint32_t kStyle2Frame = rgb(0, 60, 115);
// This and the hot outline repeat the last row of the ring table, so shapes drawn without rings
// still show the same default and hot colours. Change them together.
constexpr std::uint32_t kStyle2DefaultOutline = rgb(107, 130, 239);
constexpr std::uint32_t kStyle2HotOutline = rgb(231, 150, 0);
constexpr std::uint32_t kEtchedFocus = rgb(153, 153, 204);

}  // namespace

// The face helper keeps references to the state and the canvas, so both must outlive the painter.
DrawnButtonPainter::DrawnButtonPainter(DrawnButtonState& s, DrawnButtonCanvas& canvas, std::function<bool()> nudge)
    : s_(s), c_(canvas), face_(s, canvas, std::move(nudge)) {}

// A style number found in neither the switch nor the table draws nothing and returns a default
// outcome.
DrawnButtonPainter::Outcome DrawnButtonPainter::paint() {
    switch (s_.buttonStyle) {
    case 2: return paintStyle2();
    case 7: return paintStyle7();
    default:
        for (const BevelRow& row : kBevelRows)
            if (row.style == s_.buttonStyle) return paintBevel(row);
        return {};
    }
}

// Either sets result 1 or turns slot 12 black for the caller to pass on as the outline. Shape 6
// gets the black outline only while hovered or pressed. It runs after the rings are drawn, so the
// change to slot 12 does not recolour them.
void DrawnButtonPainter::requestOutline(Outcome& out, Colours& colours) const {
    const int shape = s_.buttonShape;
    if (shape <= 5 || (shape == 6 && !s_.hovering && !s_.pressedLook()))
        out.result = 1;
    else
        colours[12] = kBlack;
}

// Paints one table row. Shapes 0 to 3 get rings from the table; higher shapes skip that block and
// keep the ring slots empty, apart from what requestOutline puts in slot 12.
DrawnButtonPainter::Outcome DrawnButtonPainter::paintBevel(const BevelRow& row) {
    Outcome out;
    Colours colours;
    colours.fill(kNone);
    Points points{};
    const bool pressed = s_.pressedLook();
    const bool checked = s_.checkedLook();
    const int shape = s_.buttonShape;

    std::uint32_t face = (s_.mode != 0 && s_.value) ? s_.accentColor : s_.faceColor;
    if (row.etchedFace && s_.mode == 0 && pressed) face = s_.shadowColor;
    std::int64_t gradientEnd = s_.rgb(s_.gradientColor);
    std::int64_t focus = kBlack;
    // The container's colour is used only for shaped buttons that are not a set check or option;
    // the others keep black.
    if (row.flatFocus && !(s_.mode != 0 && s_.value) && shape > 0) focus = shift(s_.ambientBackRGB, -32);

    int state = 0;
    std::int64_t hoverFace = s_.hoverFaceColor;
    // face and state go in by reference, so the ring colours and table column below must be worked
    // out after this call.
    face_.drawBackground(face, state, out.result, gradientEnd, hoverFace);
    if (out.result == 0) return out;

    std::int64_t caption = (!s_.enabled && s_.mode > 0) ? std::int64_t(kGrey) : kNone;
    if (row.etchedFace) caption = s_.enabled ? kGrey : shift(kGrey, -16);
    if (row.etchedFace)
        face_.drawCaption(face, caption, false, true);
    else
        face_.drawCaption(face, caption, s_.value, s_.mode > 0);
    // This replaces the initial black for styles other than 5. The rules below may then replace it
    // again, but only for shapes 0 to 3.
    if (!row.flatFocus) focus = caption;

    const bool design = !s_.userMode;
    if (row.flatFocus && design && shape >= 4 && shape <= 6) {
        // The dotted ellipse runs along the full bounds, so the clip is lifted for it and then set
        // to the inset region for the drawing that follows.
        c_.clearClip();
        c_.selectPen(shift(s_.ambientBackRGB, -32), DrawnButtonCanvas::Dot);
        c_.ellipseOutline(0, 0, s_.width - 1, s_.height - 1);
        c_.setClip(s_.regionInset1);
    }

    if (shape <= 3) {
        const bool slanted = shape >= 1;
        const std::int64_t darker = shift(face, -48);
        bool atRest = false;
        switch (row.rule) {
        case StateRule::Classic:
            if (checked) { state = 3; focus = kBlack; }
            else if (slanted) focus = darker;
            break;
        case StateRule::Raised:
            if (checked) { focus = kBlack; state = 2; }
            else {
                if (slanted) focus = darker;
                if (state < 2) state = 1;
            }
            break;
        case StateRule::Soft:
            if (checked) { focus = kBlack; state = 1; }
            else {
                // Pressed is read afresh instead of using the background's index, because style 6
                // has colours only in columns 0 and 1; an index of 2 would leave it without rings.
                state = pressed ? 1 : 0;
                if (slanted) focus = darker;
            }
            break;
        case StateRule::Etched:
            // A check or option that is off takes column 3, which in the etched row holds the same
            // colours as column 1, so it looks like an ordinary raised button.
            if (s_.mode > 0) state = checked ? 2 : 3;
            if (state < 2) state = 1;
            break;
        case StateRule::Flat:
            atRest = !s_.has(DrawnButtonState::HotLook) && !s_.value;
            if (!atRest) {
                if (checked) state = 2;
                if (state < 2) state = 1;
            }
            break;
        }
        const std::uint32_t dark = shift(kGrey, -26);
        const std::uint32_t light = row.style == 6 ? shift(rgb(223, 223, 223), 8) : kWhite;
        auto resolve = [&](Tok t) -> std::int64_t {
            switch (t) {
            case Tok::N: return kNone;
            case Tok::Grey: return kGrey;
            case Tok::White: return kWhite;
            case Tok::Black: return kBlack;
            case Tok::C233: return rgb(233, 233, 233);
            case Tok::Face: return face;
            case Tok::Dark: return dark;
            case Tok::Light: return light;
            case Tok::DefaultBlack: return s_.has(DrawnButtonState::DefaultLook) ? kBlack : kWhite;
            }
            return kNone;
        };
        // Ring 2, for example, fills slots 9 and 10 with the left and top colour and 11 and 12
        // with the right and bottom colour.
        for (int ring = 0; ring < 3; ++ring) {
            const std::int64_t lt = resolve(row.rings[ring][0][state]);
            const std::int64_t rb = resolve(row.rings[ring][1][state]);
            colours[std::size_t(ring * 4 + 1)] = colours[std::size_t(ring * 4 + 2)] = lt;
            colours[std::size_t(ring * 4 + 3)] = colours[std::size_t(ring * 4 + 4)] = rb;
        }
        if (row.etchedFace && !s_.enabled && s_.mode == 0) {
            // A disabled command button: the rings sink into the face, a dark edge around.
            for (int i = 1; i <= 8; ++i) colours[std::size_t(i)] = face;
            for (int i = 9; i <= 12; ++i) colours[std::size_t(i)] = dark;
        }
        // At run time a resting flat button has no edge. At design time it gets one derived from
        // the container, and a result of black is swapped for white so that it shows on a dark
        // container.
        if (atRest) {
            std::int64_t edge = kNone;
            if (design) {
                edge = shift(s_.ambientBackRGB, -64);
                if (edge == kBlack) edge = kWhite;
            }
            for (int i = 9; i <= 12; ++i) colours[std::size_t(i)] = edge;
        }
        const int outerStyle = row.flatFocus ? (design ? DrawnButtonCanvas::Dot : DrawnButtonCanvas::Solid) : -1;
        face_.drawBevelBorders(points, colours, outerStyle);
    }
    requestOutline(out, colours);
    if (row.etchedFace) {
        // A local copy is needed because the focus routine takes its colour by non-const
        // reference.
        std::int64_t etched = kEtchedFocus;
        face_.drawFocusFrame(etched, true, true, points);
    } else {
        face_.drawFocusFrame(focus, s_.value, false, points);
    }
    out.outline = colours[12];
    return out;
}

// Keeps two face colours: drawing is what gets painted and may be changed by the background, while
// face stays the base for the frame and ring shifts. Pressing or disabling the button therefore
// does not shift the rings twice.
DrawnButtonPainter::Outcome DrawnButtonPainter::paintStyle2() {
    Outcome out;
    Colours colours;
    colours.fill(kNone);
    Points points{};
    const bool pressed = s_.pressedLook();
    const std::uint32_t face = (s_.mode != 0 && s_.value) ? s_.accentColor : s_.faceColor;
    std::uint32_t drawing = face;
    if (s_.mode == 0) {
        if (pressed && s_.gradientMode == 0) drawing = s_.shadowColor;
        else if (!s_.enabled) drawing = shift(face, -24, true);
    }
    const std::int64_t caption = s_.enabled ? std::int64_t(kBlack) : shift(drawing, -104, true);
    // Without a gradient both ends are the same colour.
    std::int64_t gradientEnd = s_.gradientMode != 0 ? shift(s_.rgb(s_.gradientColor), 48, true) : drawing;
    int state = 0;
    std::int64_t hoverFace = s_.hoverFaceColor;
    face_.drawBackground(drawing, state, out.result, gradientEnd, hoverFace);
    if (out.result == 0) return out;
    face_.drawCaption(drawing, caption, s_.value, true);

    // Shapes from 4 up get an outline instead of rings. Hovering wins over the default look, and
    // with neither the outline stays kNone and result becomes 1.
    if (s_.buttonShape >= 4) {
        if (s_.has(DrawnButtonState::DefaultLook) && !s_.hovering) colours[12] = kStyle2DefaultOutline;
        else if (s_.hovering) colours[12] = kStyle2HotOutline;
        else out.result = 1;
        out.outline = colours[12];
        return out;
    }
    std::uint32_t frame = kStyle2Frame;
    if (!s_.enabled) {
        frame = shift(face, -84, true);
    } else {
        // The order sets the priority. Hot without an active press overrides checked; otherwise a
        // default column falls back to 0 when focus is not to be shown. A checked default button
        // with showFocusRect off thus goes from 1 to 0.
        if (s_.checkedLook()) state = s_.has(DrawnButtonState::DefaultLook) ? 1 : 2;
        if (s_.has(DrawnButtonState::HotLook) && !s_.has(DrawnButtonState::PressActive)) state = 3;
        else if (state == 1 && !s_.showFocusRect) state = 0;
        for (int i = 0; i < 8; ++i) {
            // For example, state 0 in the last row gives slot 8 the face colour shifted by -48,
            // while state 3 gives it the fixed hot colour.
            const Side2& side = kStyle2Rings[i][state];
            colours[std::size_t(i + 1)] = side.shift == kFixed ? side.fixed : shift(face, side.shift, true);
        }
    }
    for (int i = 9; i <= 12; ++i) colours[std::size_t(i)] = frame;
    face_.drawBevelBorders(points, colours, -1);
    const int W = s_.width, H = s_.height;
    // Frame-coloured pixels one step in from the corners soften them. They are set only where that
    // end is straight: an inset of 0 on the left, an edge at the full width on the right.
    if (s_.shapeLeftInset == 0) {
        c_.setPixel(1, H - 2, frame);
        c_.setPixel(1, 1, frame);
    }
    if (s_.shapeRightEdge == W) {
        c_.setPixel(W - 2, H - 2, frame);
        c_.setPixel(W - 2, 1, frame);
    }
    out.outline = colours[12];
    return out;
}

// Paints style 7, whose rings are computed from the face colour instead of read from a table. The
// background may change face, so the caption and ring shades are derived after it.
DrawnButtonPainter::Outcome DrawnButtonPainter::paintStyle7() {
    Outcome out;
    Colours colours;
    colours.fill(kNone);
    Points points{};
    const bool pressed = s_.pressedLook();
    std::int64_t focus = kBlack;
    std::uint32_t face = s_.faceColor;
    if (s_.mode == 0) {
        face = pressed ? s_.shadowColor : s_.faceColor;
        if (s_.buttonShape >= 1) focus = shift(face, -64);
    } else if (s_.value) {
        face = s_.accentColor;
        focus = shift(kGrey, -32);
    }
    std::int64_t gradientEnd = face;
    // With a gradient, a pressed command button goes back to the plain face colour as its start
    // instead of the shadow colour. A set button skips the gradient end and keeps both ends equal.
    if (s_.gradientMode != 0 && !s_.value) {
        gradientEnd = shift(s_.rgb(s_.gradientColor), 31);
        if (pressed) face = s_.faceColor;
    }
    int state = 0;
    std::int64_t hoverFace = s_.hoverFaceColor;
    face_.drawBackground(face, state, out.result, gradientEnd, hoverFace);
    if (out.result == 0) return out;

    std::int64_t caption;
    // A pressed command button or a set check or option writes its caption in the face colour,
    // since its background has moved to the shadow or accent colour. A disabled set one uses a
    // shade of its own background instead.
    if ((pressed && s_.mode == 0) || s_.value)
        caption = (!s_.enabled && s_.value) ? shift(face, -32, true) : s_.faceColor;
    else if (!s_.enabled && !s_.value && s_.mode > 0)
        caption = kGrey;
    else if (s_.enabled)
        caption = s_.rgb(s_.foreColor);
    else
        caption = kNone;
    // The caption keeps its colour under the cursor when no own hover colour is set.
    if (s_.foreColor == s_.hoverForeColor || s_.value) face_.overrideHoverFore(caption);
    face_.drawCaption(face, caption, s_.value, s_.mode > 0);
    // The override stays in the face helper until cleared, so leaving it set would carry this
    // caption colour into a later paint.
    face_.overrideHoverFore(kNone);

    if (s_.buttonShape <= 3) {
        if (s_.checkedLook()) state = s_.value ? 2 : 0;
        std::uint32_t light = shift(face, 31, true), dark = shift(face, -64, true), edge = kWhite;
        // The set look reverses the bevel: the middle ring's left and top take the darkest shade,
        // -64, against -16 at right and bottom. face is overwritten too, because the inner ring
        // and the corner pixels below use it.
        if (state == 2) {
            const std::uint32_t base = s_.gradientMode != 0 ? s_.faceColor : kGrey;
            face = base;
            edge = shift(base, -32);
            light = shift(base, -64);
            dark = shift(base, -16);
        }
        colours[1] = colours[2] = edge;
        colours[3] = colours[4] = face;
        colours[5] = colours[6] = light;
        colours[7] = colours[8] = dark;
        for (int i = 9; i <= 12; ++i) colours[std::size_t(i)] = kBlack;
        face_.drawBevelBorders(points, colours, -1);
        const int W = s_.width, H = s_.height;
        // These pixels patch the corners where the rings meet, at fixed offsets from the button's
        // edge, so they must follow any change in ring geometry. A slanted end skips its half.
        if (s_.shapeLeftInset == 0) {
            c_.setPixel(3, 3, edge);
            c_.setPixel(1, H - 3, face);
            c_.setPixel(2, 2, light);
            c_.setPixel(1, H - 2, kBlack);
            c_.setPixel(1, 1, kBlack);
        }
        if (s_.shapeRightEdge == W) {
            c_.setPixel(W - 4, H - 4, face);
            c_.setPixel(W - 3, 1, face);
            c_.setPixel(W - 3, H - 3, dark);
            c_.setPixel(W - 2, H - 2, kBlack);
            c_.setPixel(W - 2, 1, kBlack);
        }
    }
    requestOutline(out, colours);
    face_.drawFocusFrame(focus, s_.value, true, points);
    out.outline = colours[12];
    return out;
}

}  // namespace sv
