#pragma once
// The "Mac" look: a light face inside a dark frame with rounded corners and soft inner edges;
// pressed, the face turns dark and the caption light.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class MacFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
