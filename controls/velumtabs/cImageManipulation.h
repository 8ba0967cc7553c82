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
    // A bitmap is copied from (xSrc, ySrc); an icon is first drawn at its own size over the
    // mask colour, so its transparent parts stay transparent too. No picture, or a picture of
    // another kind, draws nothing. maskRgb is a resolved RGB value.
    static void PaintTransparentPicture(GdiCanvas& dest, const Picture& source, int xDest, int yDest, int width,
                                        int height, int xSrc, int ySrc, std::uint32_t maskRgb);
    static void PaintTransparentDC(GdiCanvas& dest, int xDest, int yDest, int width, int height, const QImage& source,
                                   int xSrc, int ySrc, std::uint32_t maskRgb);
};

}  // namespace sv::velumtabs
