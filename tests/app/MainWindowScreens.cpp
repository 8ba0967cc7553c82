// Draws the main window, its menus and the small windows into PNG files of a folder, for a
// look at them (under Xvfb or offscreen): mainwin_screens <folder> [program folder], or
// mainwin_screens --screen <file> for the whole screen.
#include "app/ProgramStart.h"
#include "app/mMDIMain.h"
#include "controls/drawn/ImageSurface.h"
#include "controls/drawn/ProgressBarPainter.h"
#include "controls/drawn/XPContainer.h"
#include "controls/drawn/ucProgressBar.h"
#include "core/Artwork.h"
#include "core/Globale.h"
#include "core/Settings.h"
#include "windows/FrmAbout.h"
#include "windows/FrmCProperties.h"
#include "windows/FrmConfiguration.h"
#include "windows/FrmShowMonitor.h"
#include "windows/FrmWait.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// Shows the widget and runs the event loop five times before grabbing it, so that pending layout
// and paint events are handled first. The widget is still visible afterwards; a caller that wants
// it gone has to hide it.
void save(QWidget& w, const QString& file) {
    w.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    w.grab().save(file);
}

QImage iconSheet(qreal dpr) {
    const QStringList names = sv::Artwork::names();
    const int cell = 40, cols = 10;
    // Rounds up so that a partly filled last row gets its space: 21 names give (21 + 9) / 10 = 3
    // rows, while 20 names still give 2.
    const int rows = int((names.size() + cols - 1) / cols);
    // The buffer is sized in device pixels, but the ratio set next lets the painter keep working
    // in logical units. With 3 rows at ratio 2 the image is 800 x 240 pixels and is painted as 400
    // x 120.
    QImage sheet(QSize(cols * cell, rows * cell) * dpr, QImage::Format_ARGB32);
    sheet.setDevicePixelRatio(dpr);
    sheet.fill(QColor(0xF4, 0xF4, 0xF4));
    QPainter p(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        // The offset of 4 centres a 32-pixel picture in its 40-pixel cell. Picture 23 goes to
        // column 3, row 2, at (124, 84).
        const QPoint at((i % cols) * cell + 4, (i / cols) * cell + 4);
        p.drawPixmap(at, sv::Artwork::pixmap(names[i], QSize(32, 32), dpr));
    }
    return sheet;
}

QImage barSheet() {
    QImage sheet = sv::ImageSurface::makeBuffer(640, 10 * 26 + 4, 0xF0F0F0);
    for (int style = 0; style <= 9; ++style) {
        for (int k = 0; k < 3; ++k) {
            QImage bar = sv::ImageSurface::makeBuffer(200, 20);
            sv::ImageSurface s(bar);
            sv::ProgressBarLook look;
            look.scrolling = style;
            look.color = 0xC56A31;
            look.showText = true;
            look.brushStyle = 4;
            look.font = QFont("DejaVu Sans");
            look.font.setPointSizeF(8.25);
            // The three columns show the values 5, 50 and 95, so one row compares a style at
            // different fill levels.
            sv::ProgressBarPainter(s, look, k * 45 + 5, {0, 0, 200, 20}).paint();
            QPainter p(&sheet);
            p.drawImage(QPoint(8 + k * 210, 4 + style * 26), bar);
        }
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // "--screen <file>": a picture of the whole screen (another program's windows included).
    if (argc > 2 && QString::fromLocal8Bit(argv[1]) == "--screen") {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QDir().mkpath(out);
    sv::globale().appFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(SV_APP_DIR);
    // Both paths must be set before attachLibraryWindow(), which opens the library.
    sv::globale().databasePath = sv::globale().appFolder + "/database/example.mdb";

    sv::mMDIMain main(sv::ProgramStart::links());
    sv::ProgramStart::attachLibraryWindow(main);
    main.resize(1100, 760);
    save(main, out + "/mainwindow.png");
    QMenu* file = main.menuBar()->actions().first()->menu();
    // popup() returns at once, where exec() would block until the menu closes, so the code can go
    // on to grab it.
    file->popup(main.mapToGlobal(QPoint(0, 0)));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    file->grab().save(out + "/filemenu.png");
    file->hide();

    sv::FrmWait& wait = sv::FrmWait::instance();
    wait.Label1->setText("Loading songs...");
    wait.ProgressBar1->setMax(40);
    wait.ProgressBar1->setValue(26);
    save(wait, out + "/wait.png");

    sv::FrmAbout about;
    save(about, out + "/about.png");
    sv::FrmCProperties props;
    save(props, out + "/cproperties.png");
    sv::FrmShowMonitor monitor;
    monitor.Text1->setText("http://example.invalid/page");
    save(monitor, out + "/monitor.png");
    save(sv::FrmConfiguration::instance(), out + "/options.png");

    iconSheet(1).save(out + "/icons1x.png");
    iconSheet(2).save(out + "/icons2x.png");
    barSheet().save(out + "/bars.png");
    sv::XPContainer panel;
    panel.resize(240, 140);
    panel.setCaption("XPContainer");
    QImage themes(4 * 250, 3 * 150, QImage::Format_RGB32);
    themes.fill(Qt::white);
    // Four themes to a row: theme 6 is drawn at (500, 150). Each 250 x 150 cell leaves 10 pixels
    // beside and below the 240 x 140 panel.
    for (int t = 0; t < 12; ++t) {
        panel.setTheme(t);
        // The temporary painter ends with this statement, so none is still active on the image
        // when it is saved.
        QPainter(&themes).drawImage(QPoint((t % 4) * 250, (t / 4) * 150), panel.surface());
    }
    themes.save(out + "/themes.png");
    return 0;
}
