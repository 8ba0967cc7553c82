#pragma once
// The main program's own pictures, drawn as vector shapes so they are sharp at any size and
// device pixel ratio: the menu and toolbar pictures, keyed as the menus name them ("s_Key1"
// ...), and the pictures of the About box, the download monitor and the collection
// properties window.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace sv {

class Artwork {
public:
    // The size of the pictures of the program's toolbars (the main window's and the web import
    // window's script toolbar), in logical pixels.
    static constexpr int kToolbarPictureSize = 24;

    // A picture by name; a null icon for a name that has none.
    static QIcon icon(const QString& name);
    // Every name that has a picture.
    static QStringList names();
    // The picture at a logical size for a device pixel ratio.
    static QPixmap pixmap(const QString& name, QSize logicalSize, qreal devicePixelRatio = 1.0);
};

}  // namespace sv
