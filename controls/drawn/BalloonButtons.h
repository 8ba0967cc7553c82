#pragma once
// What the balloon message box's Buttons value means, without a window: the button set and its
// result codes, where the buttons sit, which one has the focus, which icon shows, and what
// each call returns. Buttons follows the system message box: bits 0-2 the set, bits 4-6 the
// icon, bits 8-9 the default button.

#include <QList>
#include <QString>
#include <cstdint>

namespace sv {

struct BalloonButton {
    QString caption;
    int code = 0;  // result code the button returns
    int slot = 0;  // position 0 to 2 from the left
    bool operator==(const BalloonButton&) const = default;
};

class BalloonButtons {
public:
    enum Code { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
    enum Set { SetOk = 0, SetOkCancel = 1, SetAbortRetryIgnore = 2, SetYesNoCancel = 3, SetYesNo = 4,
               SetRetryCancel = 5, SetCustom = 6 };
    // Button sizes and the middle button's design place, in twips.
    static constexpr int kButtonWidth = 1200;
    static constexpr int kButtonHeight = 375;
    static constexpr int kMiddleDesignLeft = 1815;
    static constexpr std::uint32_t kPaleYellow = 0xCCFFFF;  // RGB(255, 255, 204)

    // The buttons shown, left to right. The custom set gives each non-empty caption its own
    // position and returns that position (1 to 3); a custom set without any caption, like an
    // unknown set, shows OK.
    static QList<BalloonButton> buttonSet(int buttons, const QString& caption1 = {},
                                          const QString& caption2 = {}, const QString& caption3 = {});
    // How many positions the horizontal layout spreads: the last position used, plus one.
    static int layoutCount(const QList<BalloonButton>& set);
    // Left edges in twips of the positions 0 .. count - 1 across a frame frameWidth twips wide.
    static QList<double> lefts(int count, double frameWidth);

    // The default button 1 to 3 named by bits 8-9; 768 keeps the previous one.
    static int defaultButton(int buttons, int previous);
    // The position (0 to 2) that takes the focus: the default button's when it is shown, else
    // the first button shown; -1 when no default is set.
    static int focusSlot(int defaultButton, const QList<BalloonButton>& set);

    // The icon strip cell for bits 4-6; 0 for none.
    static int iconCell(int buttons);

    // What the box returns when it is closed without one of its buttons: Cancel when the set
    // has it, Abort for Abort/Retry/Ignore, otherwise the rightmost button (OK, No, or the
    // last custom caption).
    static int closeValue(const QList<BalloonButton>& set);
    // The message box's result: the button's code, plus 100 with the check box ticked.
    static int messageResult(int code, bool checked) { return code + (checked ? 100 : 0); }
    // The input box's result: empty on Cancel, else the text, after "¬" when the box is ticked.
    static QString inputResult(const QString& text, bool checked, bool cancelled);
    // The auto-closing message's timer interval in milliseconds; 0 (never closes by itself)
    // for zero or negative seconds. Computed wide, so long waits do not wrap around.
    static int autoCloseInterval(int seconds);
    // The balloon colour: the caller's colour, or pale yellow for 0.
    static std::uint32_t balloonColor(std::uint32_t backColor) { return backColor ? backColor : kPaleYellow; }
};

}  // namespace sv
