#pragma once
// The texts a window shows cut off at its own font: a label, check box, button, Velumkit
// button or frame caption, read-only box or table header whose text does not fit in one line
// of its place. Each entry names the control, its text and the pixels it lacks. Hidden controls
// count too: a frame shown later shows its texts as they are laid out now.

#include "controls/host/LateBound.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QTableWidget>
#include <QWidget>

#include <string>

namespace sv::test {

inline QStringList clippedTextList(const QWidget* root) {
    QStringList out;
    const auto check = [&out](const QWidget* w, QString text, int room) {
        text.remove(QLatin1Char('&'));  // access-key marks are not drawn
        if (text.trimmed().isEmpty()) return;
        const int need = w->fontMetrics().horizontalAdvance(text);
        if (need > room)
            out << QStringLiteral("%1 \"%2\": %3 px short").arg(w->objectName(), text).arg(need - room);
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        const QByteArray cls = w->metaObject()->className();
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (!label->wordWrap() && label->pixmap().isNull())
                check(w, label->text(), label->contentsRect().width() - 2 * label->margin() - label->indent());
        } else if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
            // A box the user cannot scroll by typing shows only what fits: frame and margins off.
            if (line->isReadOnly()) check(w, line->text(), line->width() - 8);
        } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            check(w, box->title(), box->width() - 16);
        } else if (const auto* table = qobject_cast<const QTableWidget*>(w)) {
            // What shows without scrolling sideways, beside a vertical scroll bar.
            const int visible = table->width() - 2 * table->frameWidth() -
                                table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
            for (int c = 0; c < table->columnCount(); ++c) {
                const int end = table->horizontalHeader()->sectionPosition(c) + table->columnWidth(c);
                if (end > visible)
                    out << QStringLiteral("%1 column %2: ends %3 px past the visible width")
                               .arg(table->objectName())
                               .arg(c)
                               .arg(end - visible);
                const QTableWidgetItem* head = table->horizontalHeaderItem(c);
                // A column of a pixel or two carries a value unseen; its header is not meant to show.
                if (head && table->columnWidth(c) > 2)
                    check(table->horizontalHeader(), head->text(), table->columnWidth(c) - 8);
            }
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // A picture-only button (the tab bar's scroll arrows) carries no text to read.
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                out << QStringLiteral("%1 \"%2\": %3 px short")
                           .arg(w->objectName(), button->text())
                           .arg(button->sizeHint().width() - button->width());
        } else if (cls.endsWith("XpCommandButton") || cls.endsWith("XpFrame")) {
            // Velumkit draws its captions itself: one line inside the border, or wrapped.
            check(w, LateBound::get(const_cast<QWidget*>(w), QStringLiteral("Caption")).toString(),
                  w->width() - (cls.endsWith("XpFrame") ? 24 : 6));
        }
    }
    return out;
}

// The same, one entry a line, for a test's message.
inline std::string clippedTexts(const QWidget* root) { return clippedTextList(root).join(u'\n').toStdString(); }

}  // namespace sv::test
