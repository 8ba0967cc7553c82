#pragma once
// Unit conversions of the control surface: 15 twips per screen pixel (96 dots per inch)
// and HIMETRIC (hundredths of a millimetre) for picture sizes.

#include "controls/host/Rounding.h"

#include <QRect>

namespace sv {

class Twips {
public:
    static constexpr int kPerPixel = 15;
    static constexpr double kHimetricPerInch = 2540.0;
    static constexpr double kPixelsPerInch = 96.0;

    static int toPixels(double twips) { return static_cast<int>(roundHalfEven(twips / kPerPixel)); }
    static int fromPixels(int pixels) { return pixels * kPerPixel; }
    // A window's design rectangle, given in twips, in pixels.
    static QRect toPixels(int left, int top, int width, int height) {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    }
    static double himetricFromPixels(int pixels) { return pixels * kHimetricPerInch / kPixelsPerInch; }
    static int pixelsFromHimetric(double himetric) {
        return static_cast<int>(roundHalfEven(himetric * kPixelsPerInch / kHimetricPerInch));
    }
};

}  // namespace sv
