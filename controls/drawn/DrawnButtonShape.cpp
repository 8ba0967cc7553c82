/*
 * Works out the button window's outline and the regions that follow from it, leaving the results
 * in the DrawnButtonState passed in. The size from requiredSize has to be in the state before
 * build runs, because build takes width and height as they stand. For picture shapes build hands
 * its region to copyPicture, which carves the background out of it. paintRing then uses the
 * regions build left, both to draw the edge and to clip later painting.
 */
#include "controls/drawn/DrawnButtonShape.h"

#include "controls/drawn/DrawnButtonCanvas.h"
#include "controls/drawn/DrawnButtonColors.h"
#include "controls/drawn/DrawnButtonFace.h"
#include "controls/drawn/DrawnButtonState.h"

#include <QPolygon>
#include <cstdlib>

namespace sv {

namespace {

QRegion pixelAt(int x, int y) { return QRegion(x, y, 1, 1); }

QRegion triangle(QPoint a, QPoint b, QPoint c) {
    return QRegion(QPolygon({a, b, c}), Qt::WindingFill);
}

// Style 3 loses the lower left pixel here and the upper right one in rightPixels, so its cut
// corners lie diagonally opposite; style 1 loses all four.
QRegion leftPixels(const DrawnButtonState& s, int h) {
    if (s.buttonStyle == 3) return pixelAt(0, h - 1);
    return pixelAt(0, 0) | pixelAt(0, h - 1);
}
QRegion rightPixels(const DrawnButtonState& s, int w, int h) {
    if (s.buttonStyle == 3) return pixelAt(w - 1, 0);
    return pixelAt(w - 1, h - 1) | pixelAt(w - 1, 0);
}
QRegion leftTriangles(int h) {
    return triangle({0, 0}, {2, 0}, {0, 2}) | triangle({0, h}, {3, h}, {0, h - 3});
}
QRegion rightTriangles(int w, int h) {
    return triangle({w, 0}, {w - 2, 0}, {w, 2}) | triangle({w, h}, {w - 3, h}, {w, h - 3});
}

// Styles whose window loses single corner pixels (3 only while enabled) or corner triangles.
bool trimsPixels(const DrawnButtonState& s) { return s.buttonStyle == 1 || (s.buttonStyle == 3 && s.enabled); }
bool trimsTriangles(const DrawnButtonState& s) { return s.buttonStyle == 2 || s.buttonStyle == 7; }

// Equals the height of the region polygon, so a slanted end runs at 45 degrees: height 20 gives a
// polygon 21 high and a slant 21 wide.
int slantK(int height) { return height + 1; }

}  // namespace

QPoint DrawnButtonShape::clickOffset(int customClick) {
    static const QPoint kOffsets[9] = {{0, 0}, {0, -1}, {1, -1}, {-1, -1}, {1, 1},
                                       {-1, 1}, {1, 0},  {0, 1},   {-1, 0}};
    return customClick >= 1 && customClick <= 8 ? kOffsets[customClick] : QPoint();
}

QSize DrawnButtonShape::requiredSize(const DrawnButtonState& s) {
    const QSize now(s.width, s.height);
    if (s.buttonShape >= 1 && s.buttonShape <= 3) {
        const int k = slantK(s.height);
        // At height 20 k is 21, so a width of 18 grows through 23 to 28, where 28 - 21 = 7 ends
        // the loop.
        int n = s.width;
        while (n - k < 5) n += 5;
        return QSize(n, s.height);
    }
    if (s.buttonShape >= 7 && s.pictureWidth > 0 && s.pictureHeight > 0)
        return DrawnButtonColors::fit(QSize(s.pictureWidth, s.pictureHeight), s.width, s.height);
    return now;
}

void DrawnButtonShape::build(DrawnButtonState& s) {
    const int w = s.width, h = s.height;
    s.shapeLeftInset = 0;
    s.shapeRightEdge = w;
    s.regionInset1 = QRegion();
    s.regionInset2 = QRegion();
    QRegion region;
    switch (s.buttonShape) {
    case 1: case 2: case 3: {
        const int k = slantK(h);
        const int d = w - k;
        // Corners run top left, bottom left, bottom right, top right. Shape 1 moves the second,
        // shape 2 the fourth, shape 3 both: 60 x 20 in shape 3 gives (0,0), (21,21), (61,21),
        // (40,0).
        QPolygon poly({{0, 0}, {0, h + 1}, {w + 1, h + 1}, {w + 1, 0}});
        if (s.buttonShape != 2) {
            poly[1] = QPoint(k, h + 1);
            s.shapeLeftInset = k;
        }
        if (s.buttonShape != 1) {
            poly[3] = QPoint(d + 1, 0);
            s.shapeRightEdge = d;
        }
        region = QRegion(poly, Qt::WindingFill);
        // Only a straight end is trimmed, so shape 3, slanted at both ends, keeps its whole
        // polygon.
        if (trimsPixels(s)) {
            if (s.buttonShape == 2) region -= leftPixels(s, h);
            if (s.buttonShape == 1) region -= rightPixels(s, w, h);
        } else if (trimsTriangles(s)) {
            if (s.buttonShape == 2) region -= leftTriangles(h);
            if (s.buttonShape == 1) region -= rightTriangles(w, h);
        }
        break;
    }
    case 4: case 5: case 6:
        region = QRegion(0, 0, w, h, QRegion::Ellipse);
        s.regionInset1 = QRegion(1, 1, w - 2, h - 2, QRegion::Ellipse);
        s.regionInset2 = QRegion(2, 2, w - 4, h - 4, QRegion::Ellipse);
        break;
    case 7: case 8: {
        // Only windowRegion survives this return; the inner regions and the inset values were
        // already reset above.
        if (s.pictureWidth == 0 || s.pictureHeight == 0) return;  // keeps its region
        region = QRegion(0, 0, w, h);
        copyPicture(s, w, h, &region);
        // Still empty when copyPicture stopped before carving, as it does for an icon. Otherwise
        // the shifts put the inner bounding boxes 1 and 2 pixels inside the region's top left: if
        // both boxes start at column 0, the first inner region moves right by 1.
        if (!s.regionInset1.isEmpty()) {
            const QRect b = region.boundingRect();
            const QRect b1 = s.regionInset1.boundingRect();
            s.regionInset1.translate(b.left() - b1.left() + 1, b.top() - b1.top() + 1);
            const QRect b2 = s.regionInset2.boundingRect();
            s.regionInset2.translate(b.left() - b2.left() + 2, b.top() - b2.top() + 2);
        }
        break;
    }
    default:
        region = QRegion(0, 0, w + 1, h + 1);
        if (trimsPixels(s))
            region -= leftPixels(s, h) | rightPixels(s, w, h);
        else if (trimsTriangles(s))
            region -= leftTriangles(h) | rightTriangles(w, h);
        break;
    }
    s.windowRegion = region;
    if (s.shapeRightEdge == 0) s.shapeRightEdge = w;
}

void DrawnButtonShape::verticalRing(DrawnButtonState& s, DrawnButtonCanvas& canvas, std::uint32_t top,
                                    std::uint32_t bottom) {
    const int kept = s.gradientMode;
    // fillGradient is passed only the two colours, so mode 3 is lent to the state for this call
    // and the stored property put back afterwards.
    s.gradientMode = 3;
    DrawnButtonFace(s, canvas).fillGradient(top, bottom);
    s.gradientMode = kept;
}

void DrawnButtonShape::paintRing(DrawnButtonState& s, DrawnButtonCanvas& canvas) {
    if (s.buttonShape >= 4 && s.buttonShape <= 6) {
        if (s.buttonStyle == 5) return;
        if (s.buttonShape == 6)
            canvas.frameRegion(s.windowRegion, 0);
        else
            verticalRing(s, canvas, 0xFFFFFF, 0x808080);
        // Set after the ring is drawn, so that the face painted next cannot cover the outer pixel.
        canvas.setClip(s.regionInset1);
    } else if (s.buttonShape >= 7 && !s.windowRegion.isEmpty() && s.pictureWidth > 0) {
        if (s.buttonShape == 8)
            verticalRing(s, canvas, 0xFFFFFF, 0x808080);
        else
            canvas.frameRegion(s.windowRegion, s.rgb(s.backColor));
        canvas.setClip(s.regionInset1);
    }
}

void DrawnButtonShape::copyPicture(DrawnButtonState& s, int width, int height, QRegion* carve) {
    if (s.picture.isNull()) return;
    s.pictureCopy = QImage();
    if (s.pictureIsIcon) return;
    if (width <= 0 || height <= 0) return;
    // Smoothing would blend background into neighbouring pixels and push them outside the
    // tolerance of 3.
    QImage copy = s.picture.convertToFormat(QImage::Format_RGB32)
                      .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QRgb key = copy.pixel(0, 0);
    if (carve) {
        s.regionInset1 = QRegion(0, 0, s.width, s.height);
        s.regionInset2 = QRegion(0, 0, s.width, s.height);
    }
    auto near = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(key)) <= 3 && std::abs(qGreen(p) - qGreen(key)) <= 3 &&
               std::abs(qBlue(p) - qBlue(key)) <= 3;
    };
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
        int start = -1;
        // The extra step at x == width never matches and reads no pixel; it closes a run that
        // reaches the right edge.
        for (int x = 0; x <= width; ++x) {
            const bool match = x < width && near(row[x]);
            if (match) {
                row[x] = key;
                if (start < 0) start = x;
            } else if (start >= 0) {
                if (carve) {
                    const QRect run(start, y, x - start, 1);
                    *carve -= QRegion(run);
                    // Growing each run insets the shape on all sides: background at columns 4 to 6
                    // of row 10 removes columns 3 to 7 of rows 9 to 11 here, and columns 2 to 8 of
                    // rows 8 to 12 below.
                    s.regionInset1 -= QRegion(run.adjusted(-1, -1, 1, 1));
                    s.regionInset2 -= QRegion(run.adjusted(-2, -2, 2, 2));
                }
                start = -1;
            }
        }
    }
    s.pictureCopy = copy;
}

}  // namespace sv
