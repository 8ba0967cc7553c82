/*
 * Derives the shades of a push button from a colour scheme. palette() first settles the face and
 * text colours, then fills the bevel and selection colours, either by shifting the face with
 * offset() or by reading system colours, and last adds the mask and the XP face. offset() darkens
 * or lightens a colour and tint() pales it toward white. No state is kept between calls, so the
 * result depends on the arguments alone.
 */
#include "controls/velumkit/ButtonColors.h"

#include <algorithm>

namespace sv::velumkit {

std::uint32_t ButtonColors::offset(std::uint32_t color, int d, bool proportional, bool softBevel) {
    if (softBevel) d /= 2;  // integer division truncates toward zero
    int red = int(color & 0xFF) + d;
    int green = int((color >> 8) & 0xFF) + d;
    const int blue0 = int((color >> 16) & 0xFF);
    // With d = 48, a blue of 192 gains 48 but a blue of 96 only 24, so a weak blue moves less than
    // red and green do.
    int blue = proportional ? blue0 + d * blue0 / 192 : blue0 + d;
    // Channels start within 0 to 255, so a shift can only leave the range on the side d points to,
    // and d == 0 changes nothing.
    auto clamp = [d](int& c) {
        if (d > 0 && c > 255) c = 255;
        if (d < 0 && c < 0) c = 0;
    };
    clamp(red);
    clamp(green);
    clamp(blue);
    // The sum packs correctly only because each channel is already clamped; a larger one would
    // carry into its neighbour.
    return std::uint32_t(red) + 256u * std::uint32_t(green) + 65536u * std::uint32_t(blue);
}

std::uint32_t ButtonColors::tint(std::uint32_t color, int a) {
    // Black becomes a and white stays 255. With a = 176, a channel of 128 gives 176 + 128 * 79 /
    // 255 = 215.
    auto channel = [a](int c) { return std::min(255, a + c * (255 - a) / 255); };
    return std::uint32_t(channel(int(color & 0xFF))) | (std::uint32_t(channel(int((color >> 8) & 0xFF))) << 8) |
           (std::uint32_t(channel(int((color >> 16) & 0xFF))) << 16);
}

ButtonPalette ButtonColors::palette(const Inputs& in, const SystemColors& system) {
    ButtonPalette p;
    auto shift = [&in](std::uint32_t c, int d) { return offset(c, d, false, in.softBevel); };
    switch (in.scheme) {
    case Custom:
        p.face = system.translate(in.backColor);
        p.text = system.translate(in.foreColor);
        p.hoverText = system.translate(in.foreOver);
        p.shadow = shift(p.face, -64);
        p.light = shift(p.face, 31);
        p.highlight = shift(p.face, 47);
        p.darkShadow = shift(p.face, -192);
        p.selBorder = shift(p.face, -128);
        p.selFill = p.face;
        break;
    case ForceStandard:
        p.face = 0xC0C0C0;
        p.text = 0;
        p.hoverText = 0;
        p.shadow = 0x808080;
        p.light = 0xDFDFDF;
        p.highlight = 0xFFFFFF;
        p.darkShadow = 0;
        p.selBorder = 0x800000;
        p.selFill = 0xD1ADAD;
        break;
    case UseContainer:
        p.face = in.containerBack;
        p.text = in.containerText;
        p.hoverText = p.text;
        p.shadow = shift(p.face, -64);
        p.light = shift(p.face, 31);
        p.highlight = shift(p.face, 47);
        p.darkShadow = shift(p.face, -192);
        p.selBorder = system.rgb(SystemColors::Highlight);
        p.selFill = tint(p.selBorder, 176);
        break;
    // Any scheme value other than the three above falls back to the system colours.
    default:
        p.face = system.rgb(SystemColors::ButtonFace);
        p.text = system.rgb(SystemColors::ButtonText);
        p.hoverText = p.text;
        p.shadow = system.rgb(SystemColors::ButtonShadow);
        p.light = system.rgb(SystemColors::Light3D);
        p.highlight = system.rgb(SystemColors::ButtonHighlight);
        p.darkShadow = system.rgb(SystemColors::DarkShadow3D);
        p.selBorder = system.rgb(SystemColors::Highlight);
        p.selFill = tint(p.selBorder, 176);
        break;
    }
    p.mask = system.translate(in.maskColor);
    // Comes after the switch because it needs the final face. A face of 0xC0C0C0 gives 0xF0F0F0,
    // or 0xD8D8D8 with soft bevel, where 48 is halved to 24.
    p.xpFace = offset(p.face, 48, in.buttonType == 3, in.softBevel);
    return p;
}

}  // namespace sv::velumkit
