#pragma once
// The program's library switch: New, Open and Save as make another file the library. A song
// ID, a lookup-list entry or a tree node read from the library before names another row, or
// none, in the new one. So every window that holds such rows binds itself here when it is made,
// and at each switch it closes as its Cancel (or Exit) closes it, before the new library is
// opened: nothing it shows is written into the new library, and opened again it reads the new
// one. A window that is gone is bound no more.

#include <QObject>

class QWidget;

namespace sv {

class LibrarySwitch : public QObject {
    Q_OBJECT

public:
    static LibrarySwitch& instance();

    // window->close() at every switch while the window lives.
    static void closeAtSwitch(QWidget* window);
    // Called by the library commands once the new file is chosen and ready, before it opens.
    static void announce();

signals:
    void switching();
};

}  // namespace sv
