#pragma once
// The "Netscape 6" look: a double bevel of light and shadow with no dark edge.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class NetscapeFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
