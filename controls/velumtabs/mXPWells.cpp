#include "controls/velumtabs/mXPWells.h"

#include "controls/host/Rounding.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace sv::velumtabs {

namespace {
int channel(std::uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }
}  // namespace

void mXPWells::PenLine(GdiCanvas& canvas, int x1, int y1, int x2, int y2, std::uint32_t rgb) {
    canvas.line(x1, y1, x2, y2, rgb);
}

void mXPWells::BrushRect(GdiCanvas& canvas, const TabRect& r, std::uint32_t oleColor, bool fill,
                         const SystemColors& system) {
    const std::uint32_t rgb = ShiftedColor(oleColor, 0, system);
    if (fill)
        canvas.fillBox(r.left, r.top, r.right - r.left, r.bottom - r.top, rgb);
    else
        canvas.frameBox(r.left, r.top, r.right - r.left, r.bottom - r.top, rgb);
}

void mXPWells::BandGradient(GdiCanvas& canvas, std::uint32_t firstOle, std::uint32_t secondOle, TabRect& r,
                            int height, bool sideways, const SystemColors& system) {
    // The colour of a band is interpolated over the height, so a height of 0 has no bands.
    if (height < 1) return;
    const std::uint32_t first = system.translate(firstOle), second = system.translate(secondOle);
    const int step = std::max(1, height / 255);
    std::uint32_t current = second;
    for (int y = height; y >= 0; y -= step) {
        if (sideways) {
            r.left = r.right - step;
            canvas.fillBox(r.left, r.top, step, r.bottom - r.top, current);
            r.right = r.left;
        } else {
            r.top = r.bottom - step;
            canvas.fillBox(r.left, r.top, r.right - r.left, step, current);
            r.bottom = r.top;
        }
        int c[3];
        for (int k = 0; k < 3; ++k) {
            const int a = channel(first, 8 * k), b = channel(second, 8 * k);
            c[k] = int(roundHalfEven(b + double(a - b) * (height - y) / height));
        }
        current = SystemColors::bgr(c[0], c[1], c[2]);
    }
}

std::uint32_t mXPWells::ShiftedColor(std::uint32_t oleColor, int shift, const SystemColors& system) {
    const std::uint32_t rgb = system.translate(oleColor);
    const auto moved = [&](int k) { return std::clamp(channel(rgb, 8 * k) + shift, 0, 255); };
    return SystemColors::bgr(moved(0), moved(1), moved(2));
}

QString mXPWells::CaptionAccessKey(const QString& caption) {
    if (caption.isEmpty()) return {};
    const int first = int(caption.indexOf('&'));
    if (first < 0 || first == caption.size() - 1) return {};
    if (caption[first + 1] != '&') return caption.mid(first + 1, 1).toLower();
    // "&&" is a literal ampersand: only the next marker after it counts.
    const int next = int(caption.indexOf('&', first + 2));
    if (next < 0 || next == caption.size() - 1 || caption[next + 1] == '&') return {};
    return caption.mid(next + 1, 1).toLower();
}

TabRect mXPWells::MeasureCaption(const QFont& font, const QString& text, const TabRect& r) {
    const QRect m = GdiCanvas::measureText(font, QRect(r.left, r.top, 1, 1), text, GdiCanvas::Mnemonic);
    return {r.left, r.top, r.left + m.width(), r.top + m.height()};
}

void mXPWells::DrawCaptionText(GdiCanvas& canvas, const QFont& font, const QString& text, const TabRect& r,
                               int format, std::uint32_t rgb) {
    const QRect box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (box.width() <= 0 || box.height() <= 0) return;
    if (format & DT_WORD_ELLIPSIS) {
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width(), Qt::TextShowMnemonic);
        canvas.drawText(font, box, shown, rgb, GdiCanvas::Mnemonic);
        return;
    }
    int flags = GdiCanvas::Mnemonic;
    if (format & DT_CENTER) flags |= GdiCanvas::Center;
    if (format & DT_WORDBREAK) flags |= GdiCanvas::WordWrap;
    // The platform centres vertically only single-line text, which the strip never asks for.
    canvas.drawText(font, box, text, rgb, flags);
}

mXPWells::CursorPosition mXPWells::CursorOverWindow(const QWidget* window) {
    CursorPosition at;
    at.screenPos = QCursor::pos();
    at.overWindow = window && window->isVisible() && QApplication::widgetAt(at.screenPos) == window;
    return at;
}

QRegion mXPWells::RoundWindowRegion(QWidget* window, int cornerSize) {
    if (!window) return {};
    const QRect client = window->rect();
    const QRegion region = GdiCanvas::roundRectRegion(client.left(), client.top() - 1, client.left() + client.width() + 1,
                                                      client.top() + client.height() + 1, cornerSize, cornerSize);
    window->setMask(region);
    window->update();
    return region;
}

bool mXPWells::SendTabKey(bool backwards) {
    QWidget* active = QApplication::activeWindow();
    if (!active) return false;
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : active;
    const int key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
    const Qt::KeyboardModifiers modifiers = backwards ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : active, &release);
    return true;
}

}  // namespace sv::velumtabs
