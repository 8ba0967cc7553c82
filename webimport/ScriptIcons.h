#pragma once
// The pictures of the script lists: the tree's root and site nodes, one picture per quality
// 0 to 7 in a first-generation ("v") and a second-generation ("g") set, drawn once by one
// painter, and the pictures of the batch window's toolbar, drawn with the program's artwork.

#include <QIcon>
#include <QString>

namespace sv {

class ScriptIcons {
public:
    // "root", "site", "g0".."g7", "v0".."v7"; any other quality ("g?", "v?") gets a blank page.
    static QIcon icon(const QString& key);
    // "edit", "check", "info", "refresh", "manager", "default", "help"; a null icon otherwise.
    static QIcon toolbarIcon(const QString& key);
};

}  // namespace sv
