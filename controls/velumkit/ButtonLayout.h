#pragma once
// Caption and picture placement of the XP push button (pixels). Right and bottom of a
// rectangle are one past its last pixel.

#include <QString>
#include <functional>

namespace sv::velumkit {

struct GdiRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    GdiRect moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const GdiRect&) const = default;
};

struct ButtonGeometry {
    int width = 0, height = 0;
    GdiRect textRect, pressedTextRect, focusRect;
    int captionWidth = 0, captionHeight = 0;
    int picX = 0, picY = 0, picWidth = 0, picHeight = 0;
};

class ButtonLayout {
public:
    enum PicturePosition { Left = 0, Right = 1, Top = 2, Bottom = 3, Background = 4 };
    // Measures text word-wrapped at the given rectangle's width: returns the rectangle with
    // the same left and top and the text's right and bottom.
    using Measure = std::function<GdiRect(const GdiRect& bounds)>;

    static void computeLayout(ButtonGeometry& g, int picturePosition, const QString& caption, bool hasPicture,
                              const Measure& measure);
    static void placePicture(ButtonGeometry& g, int picturePosition, const QString& caption);
};

}  // namespace sv::velumkit
