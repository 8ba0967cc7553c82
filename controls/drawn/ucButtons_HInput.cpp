// The drawn button's input and modes: the option group of its container, hover tracking,
// the mouse, the keyboard, access keys, Enter and Escape, and OLE drag and drop. Its
// interface, drawing and property bag are in ucButtons_H.cpp.

#include "controls/drawn/ucButtons_H.h"

#include "controls/drawn/DrawnButtonOptionGroup.h"
#include "controls/host/InputCodes.h"
#include "controls/host/OleDataObject.h"
#include "controls/host/OleDragDrop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QShortcutEvent>

namespace sv {

namespace {
bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }
}  // namespace

// ---- option groups -----------------------------------------------------------------------

bool ucButtons_H::optionToggle(int operation) {
    // Without a container there is no group, so nothing is cleared, joined or left, and the answer
    // to operation 2 is false.
    QObject* container = container_.data();
    if (!container) return false;
    const QList<QObject*> members = DrawnButtonOptionGroup::members(container);
    // This runs for whatever operation is asked: a button that is set clears the other members
    // first, while one that isn't set changes nobody. The list is held in a local, so the setValue
    // calls can't alter the sequence being walked.
    if ((operation == 1 || !members.isEmpty()) && s_.value) {
        for (QObject* m : members)
            if (m != this)
                if (auto* b = qobject_cast<ucButtons_H*>(m)) b->setValue(false);
    }
    switch (operation) {
    case -1: DrawnButtonOptionGroup::leave(container, this); return false;
    case 1: DrawnButtonOptionGroup::join(container, this); return false;
    // Tells whether a member is set, which focusInEvent needs before it picks a button by itself.
    // It is the one operation whose return value carries an answer.
    case 2:
        for (QObject* m : DrawnButtonOptionGroup::members(container))
            if (auto* b = qobject_cast<ucButtons_H*>(m); b && b->Value()) return true;
        return false;
    default: return false;
    }
}

// ---- input -------------------------------------------------------------------------------

bool ucButtons_H::underCursor(QPointF pos) const {
    // Rounds to the nearest pixel before testing: in a button 100 wide, x = 99.6 becomes 100 and
    // is already outside, since the last column is 99.
    const QPoint p = pos.toPoint();
    if (!rect().contains(p)) return false;
    // A widget without a mask reports an empty region, and then the whole rectangle counts as the
    // button.
    return mask().isEmpty() || mask().contains(p);
}

void ucButtons_H::startHover() {
    s_.set(DrawnButtonState::HotLook, true);
    bool on = true;
    // The handler runs before hovering is set. It gets the address of a local, and what it writes
    // there is not read back.
    emit MouseOnButton(&on);
    s_.hovering = true;
    delay_ = false;
    // A press dragged off the button and back looks held again: checkHoverLeave cleared heldDown,
    // but PressActive stays set until the release.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) s_.heldDown = true;
    redraw();
}

void ucButtons_H::checkHoverLeave() {
    s_.set(DrawnButtonState::HotLook, false);
    s_.hovering = false;
    delay_ = false;
    bool on = false;
    emit MouseOnButton(&on);
    s_.heldDown = false;
    redraw();
}

void ucButtons_H::enterEvent(QEnterEvent* e) {
    Control::enterEvent(e);
    // Entering the rectangle at a point the mask cuts away starts no hover; mouseMoveEvent starts
    // it once the pointer reaches the shape.
    if (!s_.hovering && underCursor(e->position())) startHover();
}

void ucButtons_H::leaveEvent(QEvent* e) {
    Control::leaveEvent(e);
    // The hover may have ended already in mouseMoveEvent, and the test keeps MouseOnButton(false)
    // from going out twice.
    if (s_.hovering) checkHoverLeave();
}

void ucButtons_H::mouseMoveEvent(QMouseEvent* e) {
    // The pointer may leave a shaped window's region without leaving its rectangle, and
    // while a button is held the window keeps the mouse, so both edges are checked here too.
    const bool over = underCursor(e->position());
    if (!s_.hovering && over) startHover();
    else if (s_.hovering && !over) checkHoverLeave();
    // A move reports all the buttons held at the moment, from buttons(), whereas press and release
    // report the single button that changed, from button().
    short button = InputCodes::buttonMask(e->buttons()), shift = InputCodes::shiftMask(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    emit MouseMove(&button, &shift, &x, &y);
}

void ucButtons_H::pressHandling(short button, short shift, QPointF pos) {
    // Stored before MouseDown goes out, so a handler that changes its button argument doesn't
    // change what clickHandling later tests.
    lastButton_ = button;
    if (button == 1) {
        s_.set(DrawnButtonState::PressActive, true);
        s_.heldDown = true;
        delay_ = false;
        redraw();
    }
    float x = float(pos.x()), y = float(pos.y());
    emit MouseDown(&button, &shift, &x, &y);
}

void ucButtons_H::mousePressEvent(QMouseEvent* e) {
    // A fresh press ends the effect of an earlier double click, so its own release can count as a
    // click again.
    afterDoubleClick_ = false;
    pressHandling(InputCodes::buttonMask(e->button()), InputCodes::shiftMask(e->modifiers()), e->position());
}

void ucButtons_H::mouseReleaseEvent(QMouseEvent* e) {
    short button = InputCodes::buttonMask(e->button()), shift = InputCodes::shiftMask(e->modifiers());
    s_.heldDown = false;
    if (button == 1) {
        s_.set(DrawnButtonState::PressActive, false);
        delay_ = false;
        if (s_.mode == 0) redraw();
    }
    float x = float(e->position().x()), y = float(e->position().y());
    emit MouseUp(&button, &shift, &x, &y);
    // MouseUp handlers receive button by address, so the value they leave decides whether this
    // release is a click: one that sets it to 0 stops it. lastButton_ is taken from the event
    // again, so a release of another button can't be turned into a click by writing 1, because
    // clickHandling still refuses it.
    lastButton_ = InputCodes::buttonMask(e->button());
    // A release over the button completes a click, except the release of a double click.
    const bool click = button == 1 && underCursor(e->position()) && !afterDoubleClick_;
    afterDoubleClick_ = false;
    if (click) clickHandling();
}

void ucButtons_H::mouseDoubleClickEvent(QMouseEvent* e) {
    // Qt delivers press, release, double click, release. The first release has already clicked,
    // and this flag keeps the second from clicking again.
    afterDoubleClick_ = true;
    short last = lastButton_;
    emit DoubleClick(&last);
    // lastButton_ still holds the button of the preceding click. After a left click the second
    // press gets the full pressed look; otherwise only MouseDown is raised and the state stays as
    // it is.
    if (lastButton_ == 1) {
        pressHandling(1, 0, e->position());
        // No button matches -1, so clickHandling does nothing until a later press, release or key
        // sets lastButton_ again.
        lastButton_ = -1;
    } else {
        short button = 1, shift = 0;
        float x = float(e->position().x()), y = float(e->position().y());
        emit MouseDown(&button, &shift, &x, &y);
    }
}

void ucButtons_H::clickHandling() {
    // Callers other than the mouse release set lastButton_ to 1 first; without that a key, focus
    // or shortcut click would be dropped here.
    if (lastButton_ != 1) return;
    // Modes 1 and 2 change the value before Click is raised, so a handler reads the new value.
    // Mode 1 flips it each time; mode 2 only ever sets it, and a click on a button already set
    // raises nothing.
    switch (s_.mode) {
    case 0: emit Click(); break;
    case 1:
        setValue(!s_.value);
        emit Click();
        break;
    case 2:
        if (s_.value) return;
        setValue(true);
        emit Click();
        break;
    default: break;
    }
}

void ucButtons_H::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (isArrow(key)) {
        // Arrow keys move between the container's controls; the container gets them.
        if (container_)
            QCoreApplication::postEvent(container_, new QKeyEvent(QEvent::KeyPress, key, e->modifiers()));
        // An arrow raises neither KeyDown nor KeyPress here, with or without a container. The
        // posted event belongs to Qt's queue and arrives after this handler has returned.
        return;
    }
    // A held Space presses the button once; its repeats still raise KeyDown and KeyPress below.
    if (key == Qt::Key_Space && !e->isAutoRepeat() && !s_.has(DrawnButtonState::PressActive)) {
        s_.set(DrawnButtonState::HotLook, true);
        s_.set(DrawnButtonState::PressActive, true);
        s_.heldDown = true;
        redraw();
        // The hot look was set for the redraw only. Away from the pointer it is taken back, so
        // that the flag agrees with hovering again.
        if (!s_.hovering) s_.set(DrawnButtonState::HotLook, false);
    }
    short code = InputCodes::keyCode(key), shift = InputCodes::shiftMask(e->modifiers());
    emit KeyDown(&code, &shift);
    // Keys that yield no text, such as F1, raise KeyDown alone. Of longer text only the first
    // UTF-16 unit is passed on.
    if (!e->text().isEmpty()) {
        short ascii = short(e->text().at(0).unicode());
        emit KeyPress(&ascii);
    }
}

void ucButtons_H::keyReleaseEvent(QKeyEvent* e) {
    // Auto-repeat sends releases while the key is still down; without this test a held Space would
    // click before it is let go.
    if (e->isAutoRepeat()) return;
    const int key = e->key();
    s_.heldDown = false;
    short code = InputCodes::keyCode(key), shift = InputCodes::shiftMask(e->modifiers());
    // Needs a press that is active here, so a Space pressed in another control and released in
    // this one doesn't click.
    if (key == Qt::Key_Space && s_.has(DrawnButtonState::PressActive)) {
        lastButton_ = 1;
        s_.set(DrawnButtonState::PressActive, false);
        // The order of events depends on the mode: Click comes before KeyUp in mode 0 and after it
        // in the others.
        if (s_.mode == 0) {
            redraw();
            clickHandling();
            emit KeyUp(&code, &shift);
        } else {
            emit KeyUp(&code, &shift);
            clickHandling();
        }
        return;
    }
    // The release goes to the control that has the focus by then, so an arrow that moved the focus
    // to an unset mode 2 button also chooses it. No KeyUp is raised for arrows.
    if (isArrow(key)) {
        if (s_.mode == 2 && !s_.value) {
            lastButton_ = 1;
            clickHandling();
        }
        return;
    }
    if (key == Qt::Key_Shift) return;
    emit KeyUp(&code, &shift);
}

void ucButtons_H::focusInEvent(QFocusEvent* e) {
    Control::focusInEvent(e);
    // Focus alone chooses a button only while its group has none set; tabbing into a group with a
    // choice leaves that choice alone.
    if (s_.mode == 2 && !s_.value && !optionToggle(2)) {
        lastButton_ = 1;
        clickHandling();
    }
}

bool ucButtons_H::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(e);
        const int id = se->shortcutId();
        // An id of 0 means the key isn't grabbed, so it must never match.
        if (id != 0 && (id == returnKeyId_ || id == enterKeyId_ || id == escapeKeyId_)) {
            // Enter for the default button, Escape for the cancel button: command mode only.
            if (s_.mode == 0) {
                lastButton_ = 1;
                clickHandling();
            }
            // The key counts as handled even in modes 1 and 2, where it does nothing.
            return true;
        }
        if (id == shortcutId_ && shortcutId_ != 0) {
            if (!s_.has(DrawnButtonState::DefaultLook)) redraw();
            lastButton_ = 1;
            clickHandling();
            return true;
        }
    }
    return Control::event(e);
}

void ucButtons_H::updateDefaultKeys() {
    const auto keep = [this](int& id, bool wanted, const QKeySequence& keys) {
        // Acts only on a change, so repeated calls don't grab a key twice: with id 0 and wanted
        // true it grabs, with id 5 and wanted true it returns.
        if (wanted == (id != 0)) return;
        if (wanted) {
            id = grabShortcut(keys);
        } else {
            releaseShortcut(id);
            id = 0;
        }
    };
    keep(returnKeyId_, site().displayAsDefault(), QKeySequence(Qt::Key_Return));
    keep(enterKeyId_, site().displayAsDefault(), QKeySequence(Qt::Key_Enter));
    keep(escapeKeyId_, site().displayAsCancel(), QKeySequence(Qt::Key_Escape));
}

// ---- OLE drag and drop -------------------------------------------------------------------

void ucButtons_H::dragOver(QDropEvent* e, short state) {
    // Without a handler the host takes no drops, so no source is told its data moved.
    const bool drop = state < 0;
    const QMetaMethod event = drop ? QMetaMethod::fromSignal(&ucButtons_H::OLEDragDrop)
                                   : QMetaMethod::fromSignal(&ucButtons_H::OLEDragOver);
    if (!isSignalConnected(event)) {
        e->ignore();
        return;
    }
    // Kept as a member because a leave event carries no data of its own; dragLeaveEvent hands this
    // pointer on and then clears it.
    dragData_ = const_cast<QMimeData*>(e->mimeData());
    int effect = OleDragDrop::effectsOf(e->possibleActions());
    short button = InputCodes::buttonMask(e->buttons()), shift = InputCodes::shiftMask(e->modifiers());
    float x = float(e->position().x()), y = float(e->position().y());
    if (drop)
        emit OLEDragDrop(dragData_, &effect, &button, &shift, &x, &y);
    else
        emit OLEDragOver(dragData_, &effect, &button, &shift, &x, &y, &state);
    const Qt::DropAction action = OleDragDrop::actionOf(effect);
    // The handler may leave an effect the source didn't offer, for example move when only copy is
    // possible; that is refused like no effect at all.
    if (action == Qt::IgnoreAction || !(e->possibleActions() & action)) {
        e->ignore();
        return;
    }
    e->setDropAction(action);
    e->accept();
}

void ucButtons_H::dragEnterEvent(QDragEnterEvent* e) { dragOver(e, OleDragDrop::Enter); }

void ucButtons_H::dragMoveEvent(QDragMoveEvent* e) { dragOver(e, OleDragDrop::Over); }

void ucButtons_H::dragLeaveEvent(QDragLeaveEvent* e) {
    e->accept();
    if (!isSignalConnected(QMetaMethod::fromSignal(&ucButtons_H::OLEDragOver))) return;
    // A leave event has no position, buttons or modifiers, so they are read from the application
    // as they are now.
    int effect = OleDragDrop::EffectNone;
    short button = InputCodes::buttonMask(QGuiApplication::mouseButtons());
    short shift = InputCodes::shiftMask(QGuiApplication::keyboardModifiers()), state = OleDragDrop::Leave;
    const QPointF at = mapFromGlobal(QCursor::pos());
    float x = float(at.x()), y = float(at.y());
    emit OLEDragOver(dragData_, &effect, &button, &shift, &x, &y, &state);
    dragData_ = nullptr;
}

void ucButtons_H::dropEvent(QDropEvent* e) {
    dragOver(e, -1);
    dragData_ = nullptr;
}

void ucButtons_H::OLEDrag() {
    auto* data = new OleDataObject;
    int allowed = OleDragDrop::EffectCopy | OleDragDrop::EffectMove;
    emit OLEStartDrag(data, &allowed);
    const Qt::DropActions actions = OleDragDrop::actionsOf(allowed);
    // No QDrag owns the data object yet, so it has to be deleted here when the handlers allow no
    // effect.
    if (!actions) {
        delete data;
        return;
    }
    data->onMissing = [this, data](const QString& format) {
        short clipboardFormat = OleDragDrop::formatOf(format);
        emit OLESetData(data, &clipboardFormat);
    };
    QDrag drag(this);
    drag.setMimeData(data);  // the drag owns it
    connect(&drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
        int effect = OleDragDrop::effectsOf(action);
        bool defaultCursors = true;
        emit OLEGiveFeedback(&effect, &defaultCursors);
    });
    // The call returns when the drag is over, so OLECompleteDrag comes last and reports the action
    // that was carried out. A dragRunner_, when set, takes the place of exec.
    const Qt::DropAction done = dragRunner_ ? dragRunner_(drag, actions) : drag.exec(actions);
    int effect = OleDragDrop::effectsOf(done);
    emit OLECompleteDrag(&effect);
}

}  // namespace sv
