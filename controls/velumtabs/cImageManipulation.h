#pragma once
// Paints a picture, or an area of another image, with one colour left transparent: the pixels
// of the mask colour keep what the destination showed.

#include "controls/host/GdiCanvas.h"
#include "controls/host/Picture.h"
#include "controls/host/SystemColors.h"

#include <cstdint>

namespace sv::velumtabs {

class cImageManipulation {
public:
    // hPal names the palette the colours are resolved with, 0 for the halftone palette each
    // instance once made for a 256-colour screen. Every surface here is 32-bit true colour
    // (the window system reduces colours for a deeper-less screen itself), and on true colour a
    // palette resolves each colour to that very colour: any hPal paints the same pixels.
    //
    // A bitmap is copied from (xSrc, ySrc); an icon is first drawn at its own size over the
    // mask colour, so its transparent parts stay transparent too. No picture, or a picture of
    // another kind, draws nothing. maskRgb is a resolved RGB value.
    static void PaintTransparentPicture(GdiCanvas& dest, const Picture& source, int xDest, int yDest, int width,
                                        int height, int xSrc, int ySrc, std::uint32_t maskRgb, qintptr hPal = 0);
    static void PaintTransparentDC(GdiCanvas& dest, int xDest, int yDest, int width, int height, const QImage& source,
                                   int xSrc, int ySrc, std::uint32_t maskRgb, qintptr hPal = 0);
};

}  // namespace sv::velumtabs
