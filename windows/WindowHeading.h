#pragma once
// The band at the top of the program's tool windows (folder import, mass lyrics import): the
// window's picture ("Image3"), its bold title ("Label16") and the line under it ("Label17"),
// placed as the windows' designs place them.

#include <QString>

class QPixmap;
class QWidget;

namespace sv {

class WindowHeading {
public:
    // textWidthTwips: how wide the title and the line under it run.
    static void add(QWidget* window, const QPixmap& picture, const QString& title, const QString& subtitle,
                    int textWidthTwips);
};

}  // namespace sv
