/*
 * Places the balloon's parts by working in twips and converting each rectangle to pixels as it is
 * stored. compute runs layOut once for the full message and, while the window comes out too tall,
 * again with a shorter one. layOut stacks the parts downwards from the message, so the message
 * height decides where the controls below it go and how high the frame and window become.
 */
#include "controls/drawn/BalloonLayout.h"

#include "controls/drawn/BalloonButtons.h"
#include "controls/host/Twips.h"

#include <algorithm>

namespace sv {

namespace {
constexpr int kFrameLeft = 8;
constexpr int kFrameTop = 30;
// 359 - 30 = 329 pixels, which is 4935 twips.
constexpr int kFrameWidth = BalloonLayout::kWindowWidth - 30;

int px(double twips) { return Twips::toPixels(twips); }
QRect tw(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}
}  // namespace

double BalloonLayout::frameWidthTwips() { return double(Twips::kPerPixel) * kFrameWidth; }

int BalloonLayout::messageWidth() {
    // 4805 twips, the same width layOut gives the message box. Change both together, or the height
    // measured for the wrapped text no longer fits the box.
    return px(double(Twips::kPerPixel) * kFrameWidth - 130);
}

BalloonLayout BalloonLayout::compute(Mode mode, int messageHeight, bool hasIcon, bool hasCheck,
                                     const QList<double>& buttonLefts, int maxWindowHeight) {
    BalloonLayout l = layOut(mode, messageHeight, hasIcon, hasCheck, buttonLefts);
    l.fullMessageHeight = messageHeight;
    // Shorten the message by what the window is too tall (twips rounding may leave a pixel
    // over, hence the loop), down to one line's worth of room at least.
    int shown = messageHeight;
    // A message of 100 pixels gives a window of 255; with a limit of 235 the next pass shows 80
    // and fits. Each pass shortens the message by at least a pixel, so the loop ends, at the
    // latest at kMinShownMessage, even if the window is still above the limit.
    while (l.windowHeight > maxWindowHeight && shown > kMinShownMessage) {
        shown = std::max(kMinShownMessage, shown - (l.windowHeight - maxWindowHeight));
        l = layOut(mode, shown, hasIcon, hasCheck, buttonLefts);
        // layOut returns a fresh object, so these two fields must be set again after each pass.
        l.fullMessageHeight = messageHeight;
        l.messageScrolls = true;
    }
    return l;
}

BalloonLayout BalloonLayout::layOut(Mode mode, int messageHeight, bool hasIcon, bool hasCheck,
                                    const QList<double>& buttonLefts) {
    BalloonLayout l;
    l.mode = mode;
    const double tp = Twips::kPerPixel;
    const double frameWidthTw = tp * kFrameWidth;
    const double msgW = tp * kFrameWidth - 130;
    const double msgH = tp * messageHeight;
    const double msgLeft = 75;
    const double msgTop = mode == Message ? 450 : 465;
    l.message = tw(msgLeft, msgTop, msgW, msgH);
    l.icon = tw(45, 30, 240, 240);
    const double titleLeft = mode == AutoClose ? 420 : 375;
    const double titleWidth = mode == AutoClose ? 3855 : 4215;
    // Without an icon the title starts where the message does.
    l.title = tw(hasIcon ? titleLeft : msgLeft, 45, titleWidth, 225);

    double frameHeight = 0;  // pixels
    switch (mode) {
    case Message: {
        frameHeight = (msgTop + msgH + 900) / tp;
        if (hasCheck) l.check = tw(msgLeft, msgTop + msgH + 70, 4470, 255);
        // Measured up from the frame's bottom, this is 425 twips below the message; the check box
        // ends at 325, so the two do not overlap.
        const double top = tp * frameHeight - BalloonButtons::kButtonHeight - 100;
        for (double left : buttonLefts)
            l.buttons.append(tw(left, top, BalloonButtons::kButtonWidth, BalloonButtons::kButtonHeight));
        // frameHeight is already in pixels, so the 65 is too: kFrameTop above the frame and 35
        // below it.
        l.windowHeight = px(tp * (frameHeight + 65));
        break;
    }
    case Input: {
        const double textTop = msgTop + msgH + 300;
        l.text = tw(msgLeft, textTop, msgW, 315);
        const double buttonTop = textTop + 315 + 70;
        // OK ends flush with the message's right edge: 75 + 4805 - 915 = 3965. Cancel then starts
        // at 2980, and the check box gets what is left of it.
        const double okLeft = msgLeft + msgW - 915;
        const double cancelLeft = okLeft - 915 - 70;
        l.buttons = {tw(cancelLeft, buttonTop, 915, 360), tw(okLeft, buttonTop, 915, 360)};
        if (hasCheck) l.check = tw(msgLeft, buttonTop, cancelLeft - msgLeft - 10, 465);
        frameHeight = (buttonTop + 360 + 115) / tp;
        l.windowHeight = px(tp * (frameHeight + 65));
        break;
    }
    case AutoClose: {
        frameHeight = (msgTop + msgH + 300) / tp;
        l.close = tw(frameWidthTw - 240 - 50, 30, 240, 240);
        l.windowHeight = px(tp * (kFrameTop + frameHeight + 40));
        break;
    }
    }
    l.frame = QRect(kFrameLeft, kFrameTop, kFrameWidth, px(tp * frameHeight));
    return l;
}

}  // namespace sv
