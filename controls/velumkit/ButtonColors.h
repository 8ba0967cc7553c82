#pragma once
// The colour arithmetic and the eleven-colour palette of the XP push button. Colours are
// plain RGB values written 0xBBGGRR; scheme inputs are OLE colours.

#include "controls/host/SystemColors.h"

#include <cstdint>

namespace sv::velumkit {

struct ButtonPalette {
    std::uint32_t face = 0, text = 0, hoverText = 0, shadow = 0, darkShadow = 0, light = 0, highlight = 0,
                  selBorder = 0, selFill = 0, mask = 0, xpFace = 0;
};

class ButtonColors {
public:
    enum Scheme { UseWindows = 1, Custom = 2, ForceStandard = 3, UseContainer = 4 };

    struct Inputs {
        int scheme = UseWindows;
        int buttonType = 3;
        bool softBevel = false;
        std::uint32_t backColor = 0, foreColor = 0, foreOver = 0, maskColor = 0xC0C0C0;  // OLE
        std::uint32_t containerBack = 0, containerText = 0;                               // RGB
    };

    // Moves each channel by d (halved toward zero with soft bevel); the proportional shift
    // moves blue by d * blue / 192 instead. Channels clamp on the side d moves to.
    static std::uint32_t offset(std::uint32_t color, int d, bool proportional, bool softBevel);
    // Moves each channel toward white by a.
    static std::uint32_t tint(std::uint32_t color, int a);
    static ButtonPalette palette(const Inputs& in, const SystemColors& system);
};

}  // namespace sv::velumkit
