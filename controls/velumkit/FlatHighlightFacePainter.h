#pragma once
// The "Flat Highlight" look: flat until the pointer is over it, then a single thin raised bevel.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class FlatHighlightFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
