/*
 * Draws the bar and turns mouse events into signals, accepting each event so it does not go on to
 * the parent widget.
 */
#include "library/SplitterBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace sv {

SplitterBar::SplitterBar(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {
    // A vertical bar is dragged sideways.
    setCursor(orientation == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    // paintEvent() fills the whole rectangle, so Qt need not erase the background first; a paint
    // that left pixels uncovered would show garbage there.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplitterBar::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    event->accept();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
    emit moved(event->position().toPoint());
    event->accept();
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
    emit released();
    event->accept();
}

void SplitterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(64, 64, 64));
    // A few grip dots in the middle of the bar.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 140, 140));
    const QPoint c = rect().center();
    // Offsets -10, -5, 0, 5 and 10 pixels from the centre, along the bar's length.
    for (int i = -2; i <= 2; ++i) {
        const QPoint d = orientation_ == Qt::Vertical ? QPoint(c.x(), c.y() + i * 5) : QPoint(c.x() + i * 5, c.y());
        p.drawEllipse(d, 1, 1);
    }
}

}  // namespace sv
