#pragma once
// Where the balloon message box puts its controls for each of its three calls, without a
// window: the frame of the call's layout, and inside it the title, icon, message, check box,
// text box, buttons and close button, from the height the message takes. Everything is in
// pixels; the arithmetic follows the window's twips design (15 twips a pixel).

#include <QList>
#include <QRect>
#include <climits>

namespace sv {

class BalloonLayout {
public:
    enum Mode { Message = 0, Input = 1, AutoClose = 2 };
    // The window's inner width (5385 twips) and its design height (3375 twips).
    static constexpr int kWindowWidth = 359;
    static constexpr int kDesignHeight = 225;

    // The frames' width in twips, which the message box buttons are spread across.
    static double frameWidthTwips();
    // The width the message is wrapped to.
    static int messageWidth();
    // Lays the mode's frame out for a message messageHeight pixels high. buttonLefts are the
    // message box buttons' left edges in twips, by position (BalloonButtons::lefts).
    // The window is never taller than maxWindowHeight (the screen's height): a longer message
    // gets a shorter box and scrolls (messageScrolls; fullMessageHeight keeps its own height).
    static BalloonLayout compute(Mode mode, int messageHeight, bool hasIcon, bool hasCheck,
                                 const QList<double>& buttonLefts = {}, int maxWindowHeight = INT_MAX);

    // The least of a message a shortened box still shows (a few lines).
    static constexpr int kMinShownMessage = 40;

    Mode mode = Message;
    // The frame in window pixels; every other rectangle in frame pixels.
    QRect frame;
    QRect title;
    QRect icon;
    QRect message;
    QRect check;
    QRect text;                // input box
    QList<QRect> buttons;      // message box: by position; input box: Cancel, OK
    QRect close;               // auto-closing message
    int windowHeight = kDesignHeight;
    bool messageScrolls = false;
    int fullMessageHeight = 0;

private:
    static BalloonLayout layOut(Mode mode, int messageHeight, bool hasIcon, bool hasCheck,
                                const QList<double>& buttonLefts);
};

}  // namespace sv
