#pragma once
// The "Windows XP" look: a vertical gradient face, a dark blue frame with softened corners,
// and edge lines that turn orange under the pointer and blue on the focused or default button.

#include "controls/velumkit/ButtonFacePainter.h"

namespace sv::velumkit {

class XpFacePainter : public ButtonFacePainter {
public:
    static constexpr std::uint32_t kFrame = 0x733C00;   // RGB(0, 60, 115)
    static constexpr std::uint32_t kCorner = 0x7B4D10;  // RGB(16, 77, 123)

    void up(ButtonFace& face) const override;
    void down(ButtonFace& face) const override;
    void disabled(ButtonFace& face) const override;

    // The pressed edge lines, shared with the toolbar look.
    static void downLines(ButtonFace& face, std::uint32_t m);
};

}  // namespace sv::velumkit
