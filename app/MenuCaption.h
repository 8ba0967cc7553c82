#pragma once
// Menu captions in the three-part form the main window writes: the visible text, then "|@"
// and a status help text, then "|#" and the key of a picture ("Open Database|@Open a Music
// Database|#s_Key1"). Either part may be missing; "-" alone is a separator.

#include <QString>
#include <functional>

class QAction;
class QIcon;

namespace sv {

struct MenuCaption {
    QString text;     // with its "&" mnemonic, as Qt shows it
    QString help;     // status help; empty when the caption has none
    QString iconKey;  // picture key; empty when the caption has none
    bool separator = false;

    static MenuCaption parse(const QString& caption);

    // Gives the action its text, status tip and picture (looked up by key; a key without a
    // picture leaves the action without one) or makes it a separator.
    void applyTo(QAction& action, const std::function<QIcon(const QString&)>& pictures) const;
};

}  // namespace sv
