/*
 * Builds a fixed-size window from pictures and texts placed by twip rectangles, then adds the
 * sparkle. showWindow() keeps one instance and brings it to the front on later calls. That
 * instance deletes itself when closed, which empties the guarded pointer, so the next call builds
 * a new window.
 */
#include "windows/FrmAbout.h"

#include "core/AboutParts.h"
#include "core/WindowPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace sv {

namespace {

// Becomes null by itself when the window is destroyed; a plain pointer would dangle after the
// first close.
QPointer<FrmAbout> g_about;

// Counts 15 twips to a pixel: the side band of 1500 by 5250 becomes 100 by 350 pixels, and the
// window, 342 high, cuts off its last 8.
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

}  // namespace

FrmAbout::FrmAbout(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(8535 / 15, 5130 / 15);

    using about::picture;
    using about::tahoma;
    using about::text;
    picture(this, QStringLiteral("Image1"), twips(0, 0, 1500, 5250), QStringLiteral("about_band"));
    picture(this, QStringLiteral("Image2"), twips(240, 180, 1050, 1050), QStringLiteral("logo"));
    text(this, QStringLiteral("Label1"), twips(1830, 150, 7635, 675), QStringLiteral("Sonavelle"),
         tahoma(24, true), QColor(0, 0, 128), Qt::AlignLeft);
    text(this, QStringLiteral("Label3"), twips(2460, 960, 5265, 285),
         QStringLiteral("Alpha Release ! Stay Tuned !"), tahoma(8.25, true), QColor(192, 0, 0),
         Qt::AlignHCenter);
    text(this, QStringLiteral("Label4"), twips(2430, 1410, 5325, 345),
         QStringLiteral("Copyright \u00a9 The Sonavelle developers. All rights reserved."),
         tahoma(8.25, false), QColor(64, 64, 64), Qt::AlignHCenter);
    text(this, QStringLiteral("Label2"), twips(90, 1380, 1305, 465), QStringLiteral("0.2 Alpha"),
         tahoma(8.25, true), Qt::white, Qt::AlignHCenter);
    QLabel* hat = picture(this, QStringLiteral("Image3"), twips(570, 4200, 480, 480), QStringLiteral("hat"));
    hat->setToolTip(QStringLiteral("Quillscript Technology of Second Generation"));
    text(this, QStringLiteral("Label11"), twips(90, 4770, 1395, 345), QStringLiteral("Quillscript [2.0]"),
         tahoma(8.25, false), Qt::white, Qt::AlignHCenter);
    sparkle_ = new SparklePictures(this);

    // The size was fixed above, so rect() already has its final centre here. Without a screen the
    // position is left to the system.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

FrmAbout* FrmAbout::instance() { return g_about; }

FrmAbout* FrmAbout::showWindow() {
    if (!g_about) {
        g_about = new FrmAbout;
        // Set here and not in the constructor: a window built directly is not deleted by closing
        // it.
        g_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    WindowPlacement::centreOver(g_about);
    g_about->show();
    // show() does nothing for a window that is already visible, so raising and activating bring it
    // forward.
    g_about->raise();
    g_about->activateWindow();
    return g_about;
}

}  // namespace sv
