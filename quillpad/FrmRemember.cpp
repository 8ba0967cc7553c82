/*
 * Lays out one row for each string of a static list, a warning icon beside wrapped text, so a
 * string added there gets its row without other changes, though the window's height stays fixed.
 */
#include "quillpad/FrmRemember.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

namespace sv::quillpad {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QStringList& FrmRemember::rules() {
    static const QStringList r = {
        QStringLiteral("You Can't Put an  #IF#  statement inside another  #IF# statement..."),
        QStringLiteral("You Can't Put an  #REPEAT#  statement inside another  #REPEAT# statement..."),
        QStringLiteral("You Can't Put an  #OPENNEWWEB#  instruction inside another  #OPENNEWWEB# instruction...")};
    return r;
}

FrmRemember::FrmRemember(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmRemember"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Integer division, exact here: 498 by 200 pixels.
    setFixedSize(7470 / 15, 3000 / 15);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    int n = 0;
    for (const QString& rule : rules()) {
        auto* row = new QHBoxLayout;
        auto* picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(24, 24));
        row->addWidget(picture);
        auto* text = new QLabel(rule, this);
        // The increment comes first, so the names run from Label1 to Label3.
        text->setObjectName(QStringLiteral("Label%1").arg(++n));
        text->setWordWrap(true);
        QPalette p = text->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        text->setPalette(p);
        row->addWidget(text, 1);
        layout->addLayout(row);
    }
    // Subtracting the window's own centre puts its middle, not its corner, at the middle of the
    // available area; without a screen the position is left alone.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

}  // namespace sv::quillpad
