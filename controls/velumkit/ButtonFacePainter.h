#pragma once
// The looks of one button type: the drawing steps of its up, down and disabled faces, and
// the per-type data the rest of the button needs (focus rectangle inset, window region).
// A new type is one more painter and one more row in ButtonFaceTable.

#include "controls/velumkit/ButtonFace.h"

#include <QPoint>
#include <QRegion>
#include <vector>

namespace sv::velumkit {

class ButtonFacePainter {
public:
    virtual ~ButtonFacePainter() = default;
    virtual void up(ButtonFace& face) const = 0;
    virtual void down(ButtonFace& face) const = 0;
    virtual void disabled(ButtonFace& face) const = 0;

    // Focus rectangle of a W x H button: the client rectangle shrunk by 4 pixels.
    virtual GdiRect focusRect(int w, int h) const { return {4, 4, w - 4, h - 4}; }
    // Window region of a W x H button.
    virtual QRegion region(int w, int h) const { return QRegion(0, 0, w, h); }
};

}  // namespace sv::velumkit
