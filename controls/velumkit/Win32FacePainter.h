#pragma once
// The "Windows 32-bit" look: the classic raised bevel; the default button gets a dark frame
// and the focus rectangle when focus marks are shown.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class Win32FacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
