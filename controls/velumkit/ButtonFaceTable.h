#pragma once
// Which painter draws which button type. Types without a painter draw only the face fill
// and the picture.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class ButtonFaceTable {
public:
    static const ButtonFacePainter* painter(int buttonType);
    static GdiRect focusRect(int buttonType, int w, int h);
    static QRegion region(int buttonType, int w, int h);
};

}  // namespace sv::velumkit
