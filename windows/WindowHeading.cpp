/*
 * Adds a picture and two lines of text to the top of a window, which owns the three labels as
 * their parent.
 */
#include "windows/WindowHeading.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace sv {

namespace {
QRect twips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }
}  // namespace

void WindowHeading::add(QWidget* window, const QPixmap& picture, const QString& title, const QString& subtitle,
                        int textWidthTwips) {
    auto* image3 = new QLabel(window);
    image3->setObjectName(QStringLiteral("Image3"));
    image3->setPixmap(picture);
    image3->setGeometry(twips(180, 120, 540, 540));
    auto* label16 = new QLabel(title, window);
    label16->setObjectName(QStringLiteral("Label16"));
    QFont heading = label16->font();
    heading.setBold(true);
    // Scales the window's own font, so a 10 point default gives a 13 point title.
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    label16->setFont(heading);
    label16->setGeometry(twips(840, 90, textWidthTwips, 330));
    auto* label17 = new QLabel(subtitle, window);
    label17->setObjectName(QStringLiteral("Label17"));
    // Starts at 420 / 15 = 28 pixels, exactly where the title's box (top 6, height 22) ends.
    label17->setGeometry(twips(840, 420, textWidthTwips, 270));
}

}  // namespace sv
