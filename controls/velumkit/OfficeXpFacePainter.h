#pragma once
// The "Office XP" look: flat until the pointer is over it, then a light selection fill in a
// dark selection border.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class OfficeXpFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
