#pragma once
// The small pictures the Velumkit controls show: check-box and option glyphs, the combo
// box's drop button, the frame outline and the traffic-light lamps. Drawn in code so that
// no binary asset has to be shipped.

#include "controls/host/Picture.h"

#include <QImage>

namespace sv::velumkit {

class GlyphArt {
public:
    enum State { Normal = 0, Hot = 1, Pressed = 2, Disabled = 3 };
    enum DropButton { DropNormal, DropHot, DropPressed, DropDisabled };

    // index = 4 * value + state; value 0 unchecked, 1 checked, 2 mixed (16 x 16).
    static QImage checkBox(int index);
    // index = 4 * value + state; value 0 clear, 1 set (13 x 13).
    static QImage optionButton(int index);
    static QImage dropButton(DropButton kind);  // 17 x 17
    // 22 x 20 outline of the frame; piece rectangles are given by the frame control.
    static QImage framePicture();
    // 32 x 32 icon with a 16-pixel lamp: 1 red, 2 yellow, 3 green; null otherwise.
    static Picture trafficLight(int lamp);

    static constexpr QRgb kFrameOutline = 0xFFD0D0BF;  // RGB(208, 208, 191)
    static constexpr QRgb kFrameCorner = 0xFFD3D3C5;   // RGB(211, 211, 197)
};

}  // namespace sv::velumkit
