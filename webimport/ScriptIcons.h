#pragma once
// The pictures of the script lists: the tree's root and site nodes, one picture per quality
// 0 to 7 in a first-generation ("v") and a second-generation ("g") set, and the pictures of
// the batch window's toolbar. Drawn once, by one painter.

#include <QIcon>
#include <QString>

namespace sv {

class ScriptIcons {
public:
    // "root", "site", "g0".."g7", "v0".."v7"; any other quality ("g?", "v?") gets a blank page.
    static QIcon icon(const QString& key);
    static QIcon toolbarIcon(const QString& key);
};

}  // namespace sv
