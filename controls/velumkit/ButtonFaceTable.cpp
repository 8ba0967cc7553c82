/*
 * Maps a button type number to its painter, window outline and focus rectangle. The painters are
 * constant objects shared by all buttons, and the rows point to them. painter(), focusRect() and
 * region() all go through row(), and each has its own answer for a type without a row: a null
 * painter, an inset of 4, or the full rectangle.
 */
#include "controls/velumkit/ButtonFaceTable.h"

#include "controls/velumkit/FlatHighlightFacePainter.h"
#include "controls/velumkit/HoverFacePainter.h"
#include "controls/velumkit/JavaMetalFacePainter.h"
#include "controls/velumkit/KdeFacePainter.h"
#include "controls/velumkit/MacFacePainter.h"
#include "controls/velumkit/NetscapeFacePainter.h"
#include "controls/velumkit/OfficeXpFacePainter.h"
#include "controls/velumkit/OvalFlatFacePainter.h"
#include "controls/velumkit/SimpleFlatFacePainter.h"
#include "controls/velumkit/ToolBarFacePainter.h"
#include "controls/velumkit/TransparentFacePainter.h"
#include "controls/velumkit/Win16FacePainter.h"
#include "controls/velumkit/Win32FacePainter.h"
#include "controls/velumkit/XpFacePainter.h"

#include <QPoint>

namespace sv::velumkit {

namespace {
using Shape = ButtonFaceTable::Shape;

// One instance serves every button of a type, which works because the painter methods are const
// and receive the ButtonFace to draw on as an argument.
const Win16FacePainter kWin16;
const Win32FacePainter kWin32;
const XpFacePainter kXp;
const MacFacePainter kMac;
const JavaMetalFacePainter kMetal;
const NetscapeFacePainter kNetscape;
const SimpleFlatFacePainter kSimpleFlat;
const FlatHighlightFacePainter kFlatHighlight;
const OfficeXpFacePainter kOfficeXp;
const TransparentFacePainter kTransparent;
const HoverFacePainter kHover3d;
const OvalFlatFacePainter kOvalFlat;
const KdeFacePainter kKde;
const ToolBarFacePainter kToolBar;

// Columns are type, painter, shape, focus inset and focus shift. Lookup compares the type field,
// so row order is free and gaps in the numbering are allowed, but of two rows with the same type
// only the first would be found.
const ButtonFaceTable::Row kRows[] = {
    {1, &kWin16, Shape::FourCorners, 4, 0},
    {2, &kWin32, Shape::Rectangle, 4, 0},
    {3, &kXp, Shape::RoundedEnds, 4, 0},
    {4, &kMac, Shape::RoundedEnds, 4, 0},
    {5, &kMetal, Shape::TwoCorners, 4, 0},
    {6, &kNetscape, Shape::Rectangle, 4, 0},
    {7, &kSimpleFlat, Shape::Rectangle, 3, 0},
    {8, &kFlatHighlight, Shape::Rectangle, 3, 0},
    {9, &kOfficeXp, Shape::Rectangle, 3, 0},
    {11, &kTransparent, Shape::Rectangle, 3, 0},
    {12, &kHover3d, Shape::Rectangle, 3, 0},
    {13, &kOvalFlat, Shape::Ellipse, 3, 0},
    {14, &kKde, Shape::FourCorners, 5, 1},
    {15, &kToolBar, Shape::Rectangle, 4, 0},
};

// Subtracting a pixel that is already outside the region has no effect, so repeated coordinates on
// very small buttons do no harm.
void cut(QRegion& r, std::initializer_list<QPoint> pixels) {
    for (const QPoint& p : pixels) r -= QRegion(p.x(), p.y(), 1, 1);
}
}  // namespace

// The result points into the static table, so callers neither own nor free it, but they must
// handle null.
const ButtonFaceTable::Row* ButtonFaceTable::row(int buttonType) {
    for (const Row& r : kRows)
        if (r.type == buttonType) return &r;
    return nullptr;
}

const ButtonFacePainter* ButtonFaceTable::painter(int buttonType) {
    const Row* r = row(buttonType);
    return r ? r->painter : nullptr;
}

GdiRect ButtonFaceTable::focusRect(int buttonType, int w, int h) {
    const Row* r = row(buttonType);
    const int inset = r ? r->focusInset : 4, shift = r ? r->focusShift : 0;
    // Type 14 at 80 x 24 gives 5, 5, 75, 19 from its inset of 5, then 6, 6, 76, 20 after the shift
    // of 1.
    return GdiRect{inset, inset, w - inset, h - inset}.moved(shift, shift);
}

QRegion ButtonFaceTable::region(int buttonType, int w, int h) {
    QRegion r(0, 0, w, h);
    // The local variable hides the function of the same name, hence the qualified call.
    const Row* row = ButtonFaceTable::row(buttonType);
    switch (row ? row->shape : Shape::Rectangle) {
    case Shape::Rectangle: break;
    case Shape::FourCorners: cut(r, {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}); break;
    case Shape::TwoCorners: cut(r, {{w - 1, 0}, {0, h - 1}}); break;
    case Shape::RoundedEnds:
        cut(r, {{0, 0}, {1, 0}, {w - 2, 0}, {w - 1, 0}, {0, h - 1}, {1, h - 1}, {w - 2, h - 1}, {w - 1, h - 1},
                {0, 1}, {w - 1, 1}, {0, h - 2}, {w - 1, h - 2}});
        break;
    // The ellipse replaces the rectangle as a whole instead of being cut out of it pixel by pixel.
    case Shape::Ellipse: r = QRegion(0, 0, w, h, QRegion::Ellipse); break;
    }
    return r;
}

}  // namespace sv::velumkit
