#include "quillpad/StretchedFrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>

#include <functional>
#include <vector>

namespace sv::quillpad {

namespace {

// Pixels kept as they are at each end of a stretched side: the style's edge lines lie within
// two of the edge.
constexpr int kBorder = 4;

// Where the pixels of a copy go along one side: each pixel to its start and length in the real
// rectangle. A stretched side keeps kBorder pixels at each end and spreads the middle one.
struct Run { int source, start, length; };

std::vector<Run> runs(int size, bool stretch) {
    std::vector<Run> r;
    if (!stretch) {
        for (int i = 0; i < size; ++i) r.push_back({i, i, 1});
        return r;
    }
    for (int i = 0; i < kBorder; ++i) r.push_back({i, i, 1});
    r.push_back({kBorder, kBorder, size - 2 * kBorder});
    for (int i = 0; i < kBorder; ++i) r.push_back({kBorder + 1 + i, size - kBorder + i, 1});
    return r;
}

// Whether the painter draws straight onto its pixels as the copy was drawn.
bool plainPainter(const QPainter* p) {
    return p->deviceTransform().type() <= QTransform::TxTranslate && p->opacity() == 1.0 &&
           p->compositionMode() == QPainter::CompositionMode_SourceOver && p->device() &&
           p->device()->devicePixelRatio() == 1.0;
}

// Draws what `draw` draws into `rect` from a copy drawn small, stretched along the sides named.
void drawStretched(QPainter* painter, const QRect& rect, bool acrossX, bool acrossY,
                   const std::function<void(QPainter*, const QRect&)>& draw) {
    const QSize small(acrossX ? 2 * kBorder + 1 : rect.width(), acrossY ? 2 * kBorder + 1 : rect.height());
    QImage copy(small, QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    {
        QPainter p(&copy);
        p.setFont(painter->font());
        draw(&p, QRect(QPoint(0, 0), small));
    }
    const std::vector<Run> xs = runs(rect.width(), acrossX);
    const std::vector<Run> ys = runs(rect.height(), acrossY);
    for (const Run& y : ys) {
        const QRgb* line = reinterpret_cast<const QRgb*>(copy.constScanLine(y.source));
        // Neighbouring pixels of one colour are laid in one go.
        for (std::size_t i = 0; i < xs.size();) {
            const QRgb pixel = line[xs[i].source];
            std::size_t j = i + 1;
            int length = xs[i].length;
            while (j < xs.size() && line[xs[j].source] == pixel) length += xs[j++].length;
            const QRect target(rect.x() + xs[i].start, rect.y() + y.start, length, y.length);
            if (qAlpha(pixel) == 255)
                painter->fillRect(target, QColor::fromRgb(pixel));
            else if (qAlpha(pixel) != 0)
                for (std::size_t k = i; k < j; ++k)
                    painter->drawImage(QRect(rect.x() + xs[k].start, target.y(), xs[k].length, y.length), copy,
                                       QRect(xs[k].source, y.source, 1, 1));
            i = j;
        }
    }
}

}  // namespace

StretchedFrameStyle::StretchedFrameStyle(const QString& baseKey)
    : QProxyStyle(baseKey), stretches_(baseKey.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

QStyle* StretchedFrameStyle::forWindows() {
    // Kept for the program's life, as the application's own style is.
    static auto* style = new StretchedFrameStyle(QApplication::style()->name());
    return style;
}

void StretchedFrameStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
    if (element == CE_ToolBar && stretches_ && bar && (option->state & State_Horizontal) &&
        option->rect.width() > 2 * kBorder + 1 && plainPainter(painter)) {
        drawStretched(painter, option->rect, true, false, [&](QPainter* p, const QRect& r) {
            QStyleOptionToolBar o = *bar;
            o.rect = r;
            QProxyStyle::drawControl(element, &o, p, widget);
        });
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void StretchedFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                        const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    if (element == PE_FrameTabWidget && stretches_ && frame && frame->shape == QTabBar::RoundedNorth &&
        option->rect.width() > 2 * kBorder + 1 && option->rect.height() > 2 * kBorder + 1 && plainPainter(painter)) {
        drawStretched(painter, option->rect, true, true, [&](QPainter* p, const QRect& r) {
            QStyleOptionTabWidgetFrame o = *frame;
            o.rect = r;
            QProxyStyle::drawPrimitive(element, &o, p, widget);
        });
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace sv::quillpad
