#pragma once
// The "Java metal" look: a flat light face with an etched edge, and a lilac frame around the
// caption of the focused button.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class JavaMetalFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
