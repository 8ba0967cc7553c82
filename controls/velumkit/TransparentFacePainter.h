#pragma once
// The "Transparent" look: what lies under the button, with the caption on it.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class TransparentFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
