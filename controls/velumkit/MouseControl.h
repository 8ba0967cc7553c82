#pragma once
// A control that raises the mouse events of its interface (button, shift, x, y, each passed
// by reference), from its own surface or from a child that stands for it.

#include "controls/host/Control.h"

#include <QPointF>
#include <functional>

class QMouseEvent;

namespace sv::velumkit {

class MouseControl : public Control {
    Q_OBJECT
public:
    using Control::Control;

signals:
    void MouseDown(short* Button, short* Shift, float* X, float* Y);
    void MouseMove(short* Button, short* Shift, float* X, float* Y);
    void MouseUp(short* Button, short* Shift, float* X, float* Y);

protected:
    enum class Mouse { Down, Move, Up };
    // Raises the event; the button mask comes from the pressed button (down, up) or the held
    // buttons (move).
    void raiseMouse(Mouse kind, const QMouseEvent* event, QPointF position);
    void raiseMouse(Mouse kind, const QMouseEvent* event);

    // Mouse handling of a caption child that stands for the control: raises the mouse events
    // and reports a completed left click and a double click. Returns true when it took the event.
    struct ChildClicks {
        bool pressed = false;
    };
    bool relayChildMouse(QWidget* child, QEvent* event, ChildClicks& state, const std::function<void()>& onClick,
                         const std::function<void()>& onDoubleClick);
};

}  // namespace sv::velumkit
