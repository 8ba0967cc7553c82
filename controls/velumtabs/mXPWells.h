#pragma once
// The drawing primitives of the tab strip on a GDI-like canvas: pen lines that leave out their
// end point, filled or framed rectangles, the banded gradient, colour shifting with a clamp,
// the access-key rule of captions, and caption measuring and drawing with formatted-text flags
// whose numbers callers pass and combine. Colours going in are OLE colours unless a parameter
// says RGB; they are resolved against the given system-colour table.

#include "controls/host/GdiCanvas.h"
#include "controls/host/SystemColors.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <cstdint>

class QWidget;

namespace sv::velumtabs {

// Left, top, right, bottom with right and bottom exclusive, as the layout and painting
// rules write rectangles.
struct TabRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const TabRect&) const = default;
};

// A caption's measured extent, kept with the text (a shared copy, not a second one) and the
// font it was measured in; it answers again only for that text in that font.
struct MeasuredCaption {
    QString text;
    QFont font;
    QSize size;
    bool valid = false;
};

class mXPWells {
public:
    struct CursorPosition {
        QPoint screenPos;         // the cursor on the screen
        bool overWindow = false;  // the widget under the cursor is the window itself (not a child)
    };
    // Formatted-text flags the strip uses; callers combine them with "|", so each keeps its bit.
    static constexpr int DT_CENTER = 0x1;
    static constexpr int DT_VCENTER = 0x4;
    static constexpr int DT_WORDBREAK = 0x10;
    static constexpr int DT_WORD_ELLIPSIS = 0x40000;

    // A one-pixel solid line from (x1, y1) to (x2, y2), the end point left out.
    static void PenLine(GdiCanvas& canvas, int x1, int y1, int x2, int y2, std::uint32_t rgb);
    static void SetPixelV(GdiCanvas& canvas, int x, int y, std::uint32_t rgb) { canvas.setPixel(x, y, rgb); }
    // Fills the rectangle, or frames it with a one-pixel border, in the resolved colour.
    static void BrushRect(GdiCanvas& canvas, const TabRect& r, std::uint32_t oleColor, bool fill,
                          const SystemColors& system);
    // Bands of `step` rows (or columns, sideways) from the rectangle's bottom (right) edge toward
    // its top (left), from the second colour toward the first. The rectangle is moved along as
    // the bands are painted. A height below 1 paints nothing.
    static void BandGradient(GdiCanvas& canvas, std::uint32_t firstOle, std::uint32_t secondOle, TabRect& r,
                             int height, bool sideways, const SystemColors& system);
    // The resolved colour with shift added to each channel, each clamped to 0..255.
    static std::uint32_t ShiftedColor(std::uint32_t oleColor, int shift, const SystemColors& system);
    // The caption's access-key character in lower case, or the empty text.
    static QString CaptionAccessKey(const QString& caption);
    // The text's extent from the rectangle's left and top ('&' marks an access key and is
    // not counted; "&&" is one ampersand).
    static TabRect MeasureCaption(const QFont& font, const QString& text, const TabRect& r);
    // The same, a long caption measured once into memo and answered from it while the text and
    // the font stay (a tab keeps its own memo: a strip measures each caption once, however
    // many tabs it has).
    static TabRect MeasureCaption(const QFont& font, const QString& text, const TabRect& r, MeasuredCaption& memo);
    // The shortest start (end) of the caption, cut between whole characters and never between
    // an access-key marker and its character, that drawn covers room pixels and a little
    // more; the whole caption when it is not that wide.
    static QString LeadingCaption(const QFont& font, const QString& text, qreal room);
    static QString TrailingCaption(const QFont& font, const QString& text, qreal room);
    // How many characters the caption primitives above have handed to the text layout in this
    // process: what a caption costs grows with this count, on any machine.
    static qint64 LaidOutCharacters();
    // Where the cursor is and whether the widget under it is this window.
    static CursorPosition CursorOverWindow(const QWidget* window);
    // Cuts the window to a rounded rectangle from (left, top - 1) to (right + 1, bottom + 1) of
    // its client rectangle, corners of cornerSize x cornerSize, and repaints it; returns the
    // region (the strip itself does not use it).
    static QRegion RoundWindowRegion(QWidget* window, int cornerSize);
    // Tab (or, backwards, Shift+Tab) to the focused control of the active window, as the user
    // would press it: the focus moves to the next (previous) control. False when no window
    // of the program is active.
    static bool SendTabKey(bool backwards);
    // Draws the text in the rectangle with the given DT_ flags; no background is filled.
    static void DrawCaptionText(GdiCanvas& canvas, const QFont& font, const QString& text, const TabRect& r,
                                int format, std::uint32_t rgb);
};

}  // namespace sv::velumtabs
