// Draws the library window on the example library into a PNG, for a person to look at:
//   library_window_shot out.png [node key] [row] [vertical bar] [horizontal bar]
// Without a display it draws offscreen; under Xvfb it shows the real window first.

#include "LibraryWindowFixture.h"
#include "core/Globale.h"
#include "library/FrmGriglia.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("library-window.png");
    const QString key = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("#H#/home/user/Music/");
    const int row = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 1;

    svtest::LibraryFolder folder;
    if (argc > 5) {
        sv::globale().splitterV = QString::fromLocal8Bit(argv[4]).toInt();
        sv::globale().splitterH = QString::fromLocal8Bit(argv[5]).toInt();
    }
    sv::FrmGriglia window;
    window.resize(1280, 800);
    window.show();
    window.treeView()->expandAll();
    window.nodeClick(key);
    if (row >= 1 && row <= window.gridModel().rowTotal()) {
        window.gridView()->selectRow(row - 1);
        window.gridMouseButton(Qt::LeftButton, {});
    }
    QTimer::singleShot(300, [&] {
        window.grab().save(out);
        app.quit();
    });
    return app.exec();
}
