#include "core/WindowPlacement.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace sv {

namespace {

// The program's main window: the shown top-level main window.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return nullptr;
}

bool ownedBy(const QWidget* window, const QWidget* owner) {
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == owner) return true;
    return false;
}

}  // namespace

QPoint WindowPlacement::centredTopLeft(const QSize& size, const QRect& owner, const QRect& available) {
    QPoint p(owner.x() + (owner.width() - size.width()) / 2, owner.y() + (owner.height() - size.height()) / 2);
    if (available.isValid()) {
        // Right and bottom edges first, so that a window larger than the screen keeps its
        // top-left corner (and its title bar) on it.
        p.setX(std::min(p.x(), available.right() + 1 - size.width()));
        p.setY(std::min(p.y(), available.bottom() + 1 - size.height()));
        p.setX(std::max(p.x(), available.left()));
        p.setY(std::max(p.y(), available.top()));
    }
    return p;
}

void WindowPlacement::centreOver(QWidget* window, const QWidget* owner) {
    if (!window || window->isVisible()) return;
    const QWidget* over = owner ? owner->window() : mainWindow();
    if (!over || over == window || !over->isVisible()) return;
    const QRect ownerFrame = over->frameGeometry();
    const QScreen* screen = over->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // Before its first showing a window knows no frame yet: its own size stands for it.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(centredTopLeft(size, ownerFrame, available));
}

void WindowPlacement::showCentred(QWidget* window, const QWidget* owner) {
    if (!window) return;
    centreOver(window, owner);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* WindowPlacement::keepAbove(QWidget* window) {
    if (!window) return nullptr;
    // Owned windows go with their owner. The program's windows are opened from the main window
    // (the library window lies inside it), which lives as long as the program; the active
    // window may be a passing one (a fetch's progress window), which would take the window
    // and what was typed into it along when it goes.
    QWidget* owner = mainWindow();
    if (!owner || ownedBy(owner, window)) owner = QApplication::activeWindow();
    return keepAbove(window, owner);
}

QWidget* WindowPlacement::keepAbove(QWidget* window, QWidget* owner) {
    if (!window || !owner || ownedBy(owner, window)) return nullptr;
    if (window->parentWidget() == owner) return owner;
    const bool shown = window->isVisible();
    const QPoint at = window->pos();
    // A top-level window with a parent is a window of its own that its parent owns; the dialog
    // type is what makes the window system keep it above its owner (an X11 window manager
    // reads the owner only from a dialog's WM_TRANSIENT_FOR). Modality stays as it was.
    window->setParent(owner, (window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    window->move(at);
    if (shown) window->show();
    return owner;
}

}  // namespace sv
