#pragma once
// The "ToolBar" look: flat until the pointer is over it, then the XP gradient in a rounded
// grey outline; pressed, the XP pressed face in a rounded dark blue outline.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class ToolBarFacePainter : public ButtonFacePainter {
public:
    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;
};

}  // namespace sv::velumkit
