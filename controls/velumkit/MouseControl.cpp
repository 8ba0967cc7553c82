/*
 * Translates Qt mouse events into the MouseDown, MouseMove and MouseUp signals. relayChildMouse()
 * does this for a child widget and also recognises clicks, remembering the press in the caller's
 * ChildClicks between calls.
 */
#include "controls/velumkit/MouseControl.h"

#include "controls/host/InputCodes.h"

#include <QMouseEvent>

namespace sv::velumkit {

void MouseControl::raiseMouse(Mouse kind, const QMouseEvent* e, QPointF position) {
    // For a move, Qt's button() is NoButton, so the held buttons are used instead.
    short button = InputCodes::buttonMask(kind == Mouse::Move ? e->buttons() : Qt::MouseButtons(e->button()));
    short shift = InputCodes::shiftMask(e->modifiers());
    float x = float(position.x()), y = float(position.y());
    switch (kind) {
    // The arguments point to locals, so they are valid only during the emit: receivers need a
    // direct connection, and what they write back is dropped.
    case Mouse::Down: emit MouseDown(&button, &shift, &x, &y); break;
    case Mouse::Move: emit MouseMove(&button, &shift, &x, &y); break;
    case Mouse::Up: emit MouseUp(&button, &shift, &x, &y); break;
    }
}

void MouseControl::raiseMouse(Mouse kind, const QMouseEvent* e) { raiseMouse(kind, e, e->position()); }

bool MouseControl::relayChildMouse(QWidget* child, QEvent* event, ChildClicks& state,
                                   const std::function<void()>& onClick, const std::function<void()>& onDoubleClick) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        state.pressed = e->button() == Qt::LeftButton;
        raiseMouse(Mouse::Down, e);
        return true;
    }
    case QEvent::MouseMove:
        raiseMouse(Mouse::Move, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        raiseMouse(Mouse::Up, e);
        // Both callbacks may be empty. The position is in the child's coordinates, hence the
        // child's rect.
        if (state.pressed && child->rect().contains(e->position().toPoint()) && onClick) onClick();
        state.pressed = false;
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Raises no MouseDown and does not set pressed, so the release that follows raises MouseUp
        // without a second onClick.
        if (onDoubleClick) onDoubleClick();
        return true;
    default:
        return false;
    }
}

}  // namespace sv::velumkit
