#pragma once
// The looks of one button type: the drawing steps of its up, down and disabled faces. The
// per-type data the rest of the button needs (focus rectangle inset, window region) stands in
// the type's row of ButtonFaceTable. A new type is one more painter and one more row there.

#include "controls/velumkit/ButtonFace.h"

namespace sv::velumkit {

class ButtonFacePainter {
public:
    virtual ~ButtonFacePainter() = default;
    virtual void up(ButtonFace& face) const = 0;
    virtual void down(ButtonFace& face) const = 0;
    virtual void disabled(ButtonFace& face) const = 0;
};

}  // namespace sv::velumkit
