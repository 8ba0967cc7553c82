#pragma once
// The library window's pictures, drawn rather than shipped: the tree's picture list (23
// pictures, also the grid's cell pictures), the tree-type chooser's three, the icon bar's
// ten and the header strip's bitmap.

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace sv {

class LibraryIcons {
public:
    enum class Bar { Mp3, CdDvd, GridView, HtmlView, ScanFolder, TagRename, WebImport, Find, Organize, Help };

    static QList<QIcon> treePictures();  // numbered from 1 in the tree, from 0 in the grid
    static QList<QIcon> chooserPictures();
    static QPixmap barIcon(Bar which);   // 32 x 32
    static QPixmap headerBitmap();       // 90 x 52
};

}  // namespace sv
