#pragma once
// One row per button type: the painter of its faces, the pixels its window region loses and
// how far its focus rectangle lies inside the client rectangle. Types without a row (10, or
// anything outside 1 to 15) draw only the face fill and the picture in a plain rectangle.

#include "controls/velumkit/ButtonFacePainter.h"

#include <QRegion>

namespace sv::velumkit {

class ButtonFaceTable {
public:
    enum class Shape {
        Rectangle,     // the full client rectangle
        FourCorners,   // the four corner pixels cut
        TwoCorners,    // the top-right and bottom-left corner pixels cut
        RoundedEnds,   // two pixels at each end of the first and last row, one of the second rows
        Ellipse,       // the ellipse inscribed in the client rectangle
    };
    struct Row {
        int type;
        const ButtonFacePainter* painter;
        Shape shape;
        int focusInset;  // pixels on every side
        int focusShift;  // then moved right and down by this much
    };

    static const Row* row(int buttonType);
    static const ButtonFacePainter* painter(int buttonType);
    static GdiRect focusRect(int buttonType, int w, int h);
    static QRegion region(int buttonType, int w, int h);
};

}  // namespace sv::velumkit
