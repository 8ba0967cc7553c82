#pragma once
// The "Oval Flat" look: an ellipse in the face colour, outlined while the pointer is over it.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class OvalFlatFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
