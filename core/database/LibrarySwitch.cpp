#include "core/database/LibrarySwitch.h"

#include <QWidget>

namespace sv {

LibrarySwitch& LibrarySwitch::instance() {
    static LibrarySwitch notifier;
    return notifier;
}

void LibrarySwitch::closeAtSwitch(QWidget* window) {
    // Bound to the window's life: a window deleted is not called.
    connect(&instance(), &LibrarySwitch::switching, window, &QWidget::close);
}

void LibrarySwitch::announce() { emit instance().switching(); }

}  // namespace sv
