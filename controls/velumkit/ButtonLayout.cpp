/*
 * Places caption and picture inside the button. The caller fills in the button and picture sizes
 * first; computeLayout() then measures the text in the space beside the picture, centres it and
 * passes the finished text rectangle on to placePicture().
 */
#include "controls/velumkit/ButtonLayout.h"

namespace sv::velumkit {

void ButtonLayout::computeLayout(ButtonGeometry& g, int position, const QString& caption, bool hasPicture,
                                 const Measure& measure) {
    const int W = g.width, H = g.height;
    GdiRect start = g.textRect;
    switch (position) {
    case Left: start = {g.picWidth + 1, 1, W - 2, H - 2}; break;
    case Right: start = {1, 1, W - g.picWidth - 2, H - 2}; break;
    case Top: start = {1, g.picHeight + 1, W - 2, H - 2}; break;
    case Bottom: start = {1, 1, W - 2, H - g.picHeight - 2}; break;
    case Background: start = {1, 1, W - 2, H - 2}; break;
    default: break;  // other values keep the previous rectangle
    }
    const GdiRect measured = measure(start);
    g.textRect = measured;
    g.captionWidth = measured.width();
    g.captionHeight = measured.height();
    // For Left with W = 100, a 16-pixel picture and 30 pixels of text, the text measures 17 to 47
    // and moves by 26 to 43 to 73. The picture then starts at 43 - 16 - 4 = 23.
    int dx = (W - measured.right) / 2, dy = (H - measured.bottom) / 2;
    // Here the picture follows the text, so its width and the gap of 4 must be taken off before
    // centring.
    if (position == Right) dx = (W - measured.right - g.picWidth - 4) / 2;
    if (position == Bottom) dy = (H - measured.bottom - g.picHeight - 4) / 2;
    g.textRect = measured.moved(dx, dy);
    g.pressedTextRect = g.textRect.moved(1, 1);
    // Must come last, because the picture is positioned from the final text rectangle.
    if (hasPicture) placePicture(g, position, caption);
}

void ButtonLayout::placePicture(ButtonGeometry& g, int position, const QString& caption) {
    const int W = g.width, H = g.height;
    // With no visible text, or with the picture behind it, the picture is centred in the button.
    if (caption.trimmed().isEmpty() || position == Background) {
        g.picX = (W - g.picWidth) / 2;
        g.picY = (H - g.picHeight) / 2;
        return;
    }
    switch (position) {
    case Left: g.picX = g.textRect.left - g.picWidth - 4; g.picY = (H - g.picHeight) / 2; break;
    case Right: g.picX = g.textRect.right + 4; g.picY = (H - g.picHeight) / 2; break;
    case Top: g.picX = (W - g.picWidth) / 2; g.picY = g.textRect.top - g.picHeight - 2; break;
    case Bottom: g.picX = (W - g.picWidth) / 2; g.picY = g.textRect.bottom + 2; break;
    default: break;
    }
}

}  // namespace sv::velumkit
