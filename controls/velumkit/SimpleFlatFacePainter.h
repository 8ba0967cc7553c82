#pragma once
// The "Simple Flat" look: a single thin bevel, raised or sunken.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class SimpleFlatFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
