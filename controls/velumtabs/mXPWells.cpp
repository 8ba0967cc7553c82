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

// Captions longer than this are laid out only as far as they can show, and measured once for
// each font into their tab's memo: measuring or drawing one lays out the whole text.
constexpr qsizetype kLongCaption = 256;

qint64& laidOutCharacters() {
    static qint64 count = 0;
    return count;
}

// The text, counted as handed to the text layout.
const QString& laidOut(const QString& text) {
    laidOutCharacters() += text.size();
    return text;
}

bool joinsPrevious(QChar c) { return c.isLowSurrogate() || c.isMark(); }

// The number of '&' right before position at.
qsizetype ampersandsBefore(const QString& text, qsizetype at) {
    qsizetype n = 0;
    while (n < at && text[at - 1 - n] == QLatin1Char('&')) ++n;
    return n;
}

// A cut at position at that keeps whole characters together and an access-key marker with the
// character it marks ("&&" stays a pair): moved forward, or backward.
qsizetype cutForward(const QString& text, qsizetype at) {
    while (at < text.size() && joinsPrevious(text[at])) ++at;
    if (ampersandsBefore(text, at) % 2 == 1 && at < text.size()) {
        ++at;
        while (at < text.size() && joinsPrevious(text[at])) ++at;
    }
    return at;
}

qsizetype cutBackward(const QString& text, qsizetype at) {
    while (at > 0 && joinsPrevious(text[at])) --at;
    if (ampersandsBefore(text, at) % 2 == 1) --at;
    return at;
}

// The shortest start (leading) or end (trailing) of the caption, taken in doubling steps,
// whose drawn width covers room pixels and a margin for overhanging glyphs; the whole
// caption when it is not wider.
QString captionPart(const QFont& font, const QString& text, qreal room, bool leading) {
    const QFontMetricsF fm(font);
    const qreal need = room + 2 * fm.height();
    for (qsizetype n = 64; n < text.size(); n *= 2) {
        const QString part = leading ? text.left(cutForward(text, n)) : text.mid(cutBackward(text, text.size() - n));
        if (fm.size(Qt::TextShowMnemonic, laidOut(part)).width() >= need) return part;
    }
    return text;
}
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
    const QSize size = GdiCanvas::measureText(font, QRect(0, 0, 1, 1), laidOut(text), GdiCanvas::Mnemonic).size();
    return {r.left, r.top, r.left + size.width(), r.top + size.height()};
}

TabRect mXPWells::MeasureCaption(const QFont& font, const QString& text, const TabRect& r, MeasuredCaption& memo) {
    if (text.size() <= kLongCaption) return MeasureCaption(font, text, r);
    // The tab's caption and its memo share their characters until the caption changes, so
    // the comparison of a caption measured before ends at its address.
    const bool same = memo.valid && memo.text.size() == text.size() &&
                      (memo.text.constData() == text.constData() || memo.text == text) && memo.font == font;
    if (!same) {
        const TabRect measured = MeasureCaption(font, text, {});
        memo = {text, font, QSize(measured.right, measured.bottom), true};
    }
    return {r.left, r.top, r.left + memo.size.width(), r.top + memo.size.height()};
}

QString mXPWells::LeadingCaption(const QFont& font, const QString& text, qreal room) {
    return captionPart(font, text, room, true);
}

QString mXPWells::TrailingCaption(const QFont& font, const QString& text, qreal room) {
    return captionPart(font, text, room, false);
}

void mXPWells::DrawCaptionText(GdiCanvas& canvas, const QFont& font, const QString& text, const TabRect& r,
                               int format, std::uint32_t rgb) {
    const QRect box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (box.width() <= 0 || box.height() <= 0) return;
    const bool longCaption = text.size() > kLongCaption;
    if (format & DT_WORD_ELLIPSIS) {
        // Where the caption is cut depends only on its start as wide as the box.
        const QString start = longCaption ? LeadingCaption(font, text, box.width()) : text;
        const QString shown =
            QFontMetrics(font).elidedText(laidOut(start), Qt::ElideRight, box.width(), Qt::TextShowMnemonic);
        canvas.drawText(font, box, laidOut(shown), rgb, GdiCanvas::Mnemonic);
        return;
    }
    int flags = GdiCanvas::Mnemonic;
    if (format & DT_CENTER) flags |= GdiCanvas::Center;
    if (format & DT_WORDBREAK) flags |= GdiCanvas::WordWrap;
    // A long caption of one line whose box (as wide as the caption) reaches past the surface:
    // only the characters that can reach the surface are laid out, held to the box's edge that
    // lies on the surface.
    if (longCaption && !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator)) {
        const qint64 left = box.left(), right = qint64(box.left()) + box.width();
        const int oneLine = flags & ~(GdiCanvas::Center | GdiCanvas::WordWrap);
        if (left >= 0 && right > canvas.width()) {
            canvas.drawText(font, box, laidOut(LeadingCaption(font, text, qreal(canvas.width() - left))), rgb, oneLine);
            return;
        }
        if (left < 0 && right <= canvas.width()) {
            canvas.drawText(font, box, laidOut(TrailingCaption(font, text, qreal(right))), rgb,
                            oneLine | GdiCanvas::Right);
            return;
        }
    }
    // DT_VCENTER centres single-line text only, and the strip never asks for single-line text
    // here: the flag is left out, so a caption keeps to its box's top as the faces expect.
    canvas.drawText(font, box, laidOut(text), rgb, flags);
}

qint64 mXPWells::LaidOutCharacters() { return laidOutCharacters(); }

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
