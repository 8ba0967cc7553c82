#pragma once
// The "3D Hover" look: flat until the pointer is over it, then the full raised bevel.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class HoverFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
