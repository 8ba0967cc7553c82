#pragma once
// Two ways the tests drive the program's event loop as a user's desktop does.
//
// BusyEventLoop: an event loop as busy as the user may meet it. Every round of the windows'
// events takes `round` longer, by the clock that the waits of an action read (WaitBound); what
// the user waits is that clock's time, and no test waits it in real time.
//
// queueClick: a left click as the window system hands it to the program: queued, and delivered
// by the next event loop that takes user input. QTest delivers its clicks at once, past that
// queue, so a loop that leaves user input for later cannot be seen through it. The queue is
// reached through the entry Qt's platform plugins use (Qt's platform interface, whose headers
// come with Qt's private ones).

#include "core/WaitBound.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QPointF>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>

namespace svtest {

struct BusyEventLoop {
    explicit BusyEventLoop(std::chrono::milliseconds round) {
        sv::WaitBound::setClock([this] { return now(); });
        awake = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                 [this, round] { busy += round; });
    }
    ~BusyEventLoop() {
        QObject::disconnect(awake);
        sv::WaitBound::setClock({});
    }
    BusyEventLoop(const BusyEventLoop&) = delete;
    BusyEventLoop& operator=(const BusyEventLoop&) = delete;
    sv::WaitBound::Clock::time_point now() const { return sv::WaitBound::Clock::now() + busy; }
    sv::WaitBound::Clock::duration busy{};
    QMetaObject::Connection awake;
};

// Queues a press and a release of the left button at pos of widget (in its coordinates) in the
// window system's queue of its window.
inline void queueClick(QWidget* widget, QPoint pos) {
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF local = widget->mapTo(top, pos);
    const QPointF global = widget->mapToGlobal(pos);
    using Platform = QWindowSystemInterface;
    Platform::handleMouseEvent<Platform::AsynchronousDelivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                               QEvent::MouseButtonPress, Qt::NoModifier,
                                                               Qt::MouseEventNotSynthesized);
    Platform::handleMouseEvent<Platform::AsynchronousDelivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                               QEvent::MouseButtonRelease, Qt::NoModifier,
                                                               Qt::MouseEventNotSynthesized);
}

}  // namespace svtest
