#include "app/MenuCaption.h"

#include <QAction>
#include <QIcon>

namespace sv {

MenuCaption MenuCaption::parse(const QString& caption) {
    MenuCaption c;
    if (caption == QLatin1String("-")) {
        c.separator = true;
        return c;
    }
    // The text ends at the first marker; the help runs to the picture marker.
    const qsizetype helpAt = caption.indexOf(QLatin1String("|@"));
    const qsizetype keyAt = caption.indexOf(QLatin1String("|#"));
    qsizetype textEnd = caption.size();
    if (helpAt >= 0) textEnd = helpAt;
    if (keyAt >= 0 && keyAt < textEnd) textEnd = keyAt;
    c.text = caption.left(textEnd);
    if (helpAt >= 0) {
        const qsizetype from = helpAt + 2;
        const qsizetype to = (keyAt > helpAt) ? keyAt : caption.size();
        c.help = caption.mid(from, to - from);
    }
    if (keyAt >= 0) {
        const qsizetype from = keyAt + 2;
        const qsizetype to = (helpAt > keyAt) ? helpAt : caption.size();
        c.iconKey = caption.mid(from, to - from).trimmed();
    }
    return c;
}

void MenuCaption::applyTo(QAction& action,
                          const std::function<QIcon(const QString&)>& pictures) const {
    action.setSeparator(separator);
    if (separator) return;
    action.setText(text);
    action.setStatusTip(help);
    action.setIcon(iconKey.isEmpty() || !pictures ? QIcon() : pictures(iconKey));
    // Icons are part of the look of these menus, whatever the desktop's default.
    action.setIconVisibleInMenu(true);
}

}  // namespace sv
