/*
 * Turns the Buttons number and the custom captions into a list of buttons, then answers questions
 * about that list. buttonSet comes first, since layoutCount, focusSlot and closeValue all read the
 * list it returns; layoutCount gives the count that lefts takes, and defaultButton the number that
 * focusSlot takes. No state is kept here, so the caller has to hold the previous default itself.
 */
#include "controls/drawn/BalloonButtons.h"

#include <QtGlobal>
#include <climits>

namespace sv {

namespace {
QString caption(int code) {
    switch (code) {
    case BalloonButtons::Ok: return QStringLiteral("OK");
    case BalloonButtons::Cancel: return QStringLiteral("Cancel");
    case BalloonButtons::Abort: return QStringLiteral("Abort");
    case BalloonButtons::Retry: return QStringLiteral("Retry");
    case BalloonButtons::Ignore: return QStringLiteral("Ignore");
    case BalloonButtons::Yes: return QStringLiteral("Yes");
    case BalloonButtons::No: return QStringLiteral("No");
    default: return {};
    }
}

QList<BalloonButton> standard(std::initializer_list<int> codes) {
    QList<BalloonButton> set;
    // The button is built before it is appended, so size() is still its own index: Retry and
    // Cancel get slots 0 and 1.
    for (int code : codes) set.append({caption(code), code, int(set.size())});
    return set;
}
}  // namespace

QList<BalloonButton> BalloonButtons::buttonSet(int buttons, const QString& caption1, const QString& caption2,
                                               const QString& caption3) {
    switch (buttons & 7) {
    case SetOkCancel: return standard({Ok, Cancel});
    case SetAbortRetryIgnore: return standard({Abort, Retry, Ignore});
    case SetYesNoCancel: return standard({Yes, No, Cancel});
    case SetYesNo: return standard({Yes, No});
    case SetRetryCancel: return standard({Retry, Cancel});
    case SetCustom: {
        QList<BalloonButton> set;
        const QString captions[3] = {caption1, caption2, caption3};
        // Captions "A", "" and "C" give slots 0 and 2 with codes 1 and 3; the gap in the middle
        // stays.
        for (int i = 0; i < 3; ++i)
            if (!captions[i].isEmpty()) set.append({captions[i], i + 1, i});
        if (!set.isEmpty()) return set;
        break;
    }
    default: break;
    }
    return standard({Ok});
}

int BalloonButtons::layoutCount(const QList<BalloonButton>& set) {
    // Relies on the slots rising through the list. With slots 0 and 2 the size is 2 but the count
    // is 3, so that slot 2 still has a left edge.
    return set.isEmpty() ? 0 : set.last().slot + 1;
}

QList<double> BalloonButtons::lefts(int count, double frameWidth) {
    const double w = kButtonWidth;
    switch (count) {
    case 1: return {(frameWidth - w) / 2};
    case 2: {
        // In a frame 4935 twips wide the edges are 1645 - 600 = 1045 and 4935 - 1045 - 1200 =
        // 2690.
        const double first = frameWidth / 3 - w / 2;
        return {first, frameWidth - first - w};
    }
    case 3: {
        // The first is centred in the space left of the middle button's design place.
        const double first = (kMiddleDesignLeft - w) / 2;
        return {first, (frameWidth - w) / 2, frameWidth - w - first};
    }
    default: return {};
    }
}

int BalloonButtons::defaultButton(int buttons, int previous) {
    switch (buttons & 0x300) {
    case 0x000: return 1;
    case 0x100: return 2;
    case 0x200: return 3;
    default: return previous;
    }
}

int BalloonButtons::focusSlot(int defaultButton, const QList<BalloonButton>& set) {
    if (defaultButton <= 0 || set.isEmpty()) return -1;
    for (const BalloonButton& b : set)
        if (b.slot == defaultButton - 1) return b.slot;
    return set.first().slot;
}

int BalloonButtons::iconCell(int buttons) {
    // Other bits may be set too: 52 is 48 + 4, so the mask leaves 48 and the cell is 2.
    switch (buttons & 0x70) {
    case 16: return 1;
    case 32: return 4;
    case 48: return 2;
    case 64: return 3;
    case 80: return 5;
    case 96: return 6;
    case 112: return 7;
    default: return 0;
    }
}

int BalloonButtons::closeValue(const QList<BalloonButton>& set) {
    if (set.isEmpty()) return Cancel;
    bool custom = false;
    for (const BalloonButton& b : set) {
        // Custom codes 1 to 3 coincide with Ok, Cancel and Abort, so the code alone cannot tell
        // the sets apart; the caption does. "Save" and "Discard" count as custom and return 2, the
        // last code.
        if (b.caption != caption(b.code)) custom = true;
    }
    if (!custom) {
        for (const BalloonButton& b : set)
            if (b.code == Cancel) return Cancel;
        if (set.first().code == Abort) return Abort;
    }
    return set.last().code;
}

QString BalloonButtons::inputResult(const QString& text, bool checked, bool cancelled) {
    if (cancelled) return {};
    return checked ? QStringLiteral("\u00AC") + text : text;
}

int BalloonButtons::autoCloseInterval(int seconds) {
    if (seconds <= 0) return 0;
    const qint64 ms = qint64(seconds) * 1000;
    // From 2147484 seconds on the product passes INT_MAX, and the interval stays at 2147483647.
    return ms > INT_MAX ? INT_MAX : int(ms);
}

}  // namespace sv
