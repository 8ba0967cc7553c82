#pragma once
// Where a window that the program opens stands: centred over the window it was opened from,
// not wherever the window manager drops a window without a place. Windows call centreOver()
// just before they show themselves.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace sv {

class WindowPlacement {
public:
    // The top-left corner of a window of `size` centred over `owner`, moved as little as
    // needed to stay inside `available` (the screen's usable area).
    static QPoint centredTopLeft(const QSize& size, const QRect& owner, const QRect& available);

    // Moves a hidden top-level window so that it stands centred over its owner's window;
    // owner nullptr means the program's main window. A window already on screen stays where
    // it is (the user may have moved it), and so does one without an owner to centre over.
    static void centreOver(QWidget* window, const QWidget* owner = nullptr);

    // Opens a modeless window the way the program's commands do: centred over its owner when
    // it is not on screen yet, then shown, raised and activated.
    static void showCentred(QWidget* window, const QWidget* owner = nullptr);

    // Gives a modeless window the window it is being opened from as its owner, so that the
    // window manager keeps it above that window (it stays modeless: both take input). The
    // owner is the program's main window, else the active window; a window that has neither
    // (or that would come to own itself) is left as it is. The window keeps its place.
    // Gives the owner (nullptr when there is none).
    static QWidget* keepAbove(QWidget* window);
    // The same with the owner named: `owner` (a window) owns `window` from now on. Nothing
    // happens when either is missing or the owner is owned by the window.
    static QWidget* keepAbove(QWidget* window, QWidget* owner);
};

}  // namespace sv
