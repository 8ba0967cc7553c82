#pragma once
// The "KDE 2" look: a vertical gradient from the highlight colour, a dark frame with a light
// inner edge at the top and left; the default button shows its caption in bold.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class KdeFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
