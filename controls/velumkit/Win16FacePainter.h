#pragma once
// The "Windows 16-bit" look: a double bevel one pixel inside a dark frame.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class Win16FacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
