// Draws the web-import windows into PNG files for a person to look at:
//   webimport_window_shot <output folder>
// It copies the example library and the sample scripts into a temporary program folder, points
// the scripts at the loopback fixture site, opens the batch import window, runs one song to
// its candidate list and then to its values, and opens the script library manager. Under Xvfb
// the windows stay on screen for a few seconds after the last picture.

#include "FixtureServer.h"
#include "controls/host/ControlRegistry.h"
#include "core/Globale.h"
#include "core/database/LibraryDatabase.h"
#include "webimport/FrmImportEngine.h"
#include "webimport/FrmScriptManager.h"
#include "webimport/FrmWebImport.h"
#include "webimport/ImportRunner.h"
#include "webimport/WebImportState.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Copies each file to the same relative path below the target, so from/a/b.txt becomes to/a/b.txt.
// Only files are listed, so an empty folder is not recreated, and a file that cannot be opened on
// either side is skipped without a message.
void copyTree(const QString& from, const QString& to, const QByteArray& site) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        // Opening a file for writing does not create its folder, so the folder has to exist first.
        QDir().mkpath(QFileInfo(target).path());
        QFile in(file);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) continue;
        QByteArray bytes = in.readAll();
        // An empty site leaves the bytes as they are; otherwise every occurrence of the fixture
        // host is replaced, whatever the kind of file.
        if (!site.isEmpty()) bytes.replace("http://songs.sonavelle.example", site);
        out.write(bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir data;
    // Set before anything asks Qt for a settings or data path, so the run keeps out of the user's
    // own folders.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    // Read after QApplication is built, because it takes the options it knows out of argc and
    // argv; the folder is then argv[1] even when a -platform option came before it.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    sv::ControlRegistry::registerLibrary(QStringLiteral(SV_APP_DIR "/libvelumkit.so"));

    QTemporaryDir site;
    copyTree(QStringLiteral(SV_FIXTURES_DIR "/engine/site"), site.path(), {});
    sv::test::FixtureServer server(site.path().toStdString());

    QTemporaryDir folder;
    for (const char* sub : {"TempDir", "covers", "download", "WavFiles", "help", "database"})
        QDir(folder.path()).mkpath(QString::fromLatin1(sub));
    // The server has to exist by now, since its address is written into the scripts as they are
    // copied.
    copyTree(QStringLiteral(SV_SOURCE_DIR "/runtime/scripts"), folder.path() + "/scripts",
             QByteArray::fromStdString(server.url("")));
    QDir(folder.path()).mkpath("scripts/obsolete");
    QFile::copy(QStringLiteral(SV_APP_DIR "/database/example.mdb"), folder.path() + "/database/example.mdb");
    // QFile::copy carries the permissions over, so a read-only example would give a read-only
    // copy.
    QFile(folder.path() + "/database/example.mdb").setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    sv::Globale& g = sv::globale();
    g.appFolder = folder.path();
    g.scriptsSubfolder = QStringLiteral("/scripts/");
    g.coverFolder = folder.path() + "/covers/";
    g.databasePath = folder.path() + "/database/example.mdb";
    g.libraryNodeKey = QStringLiteral("ROOT");
    sv::libraryDatabase().open();

    auto* batch = new sv::FrmWebImport();
    batch->move(20, 20);
    batch->show();
    batch->scriptTree()->expandAll();
    // Only row 1 ends up ticked: one song makes the runner wait at its candidate list, where two
    // or more would save by themselves.
    for (int i = 0; i < 3 && i < batch->songTree()->topLevelItemCount(); ++i)
        batch->songTree()->topLevelItem(i)->setCheckState(0, i == 1 ? Qt::Checked : Qt::Unchecked);

    int step = 0;
    QTimer timer;
    timer.setInterval(800);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // One case per tick: case n comes about (n + 1) * 0.8 seconds after the start, so case 4
        // at 4 seconds. A window changed in one case is pictured in the next, which gives the
        // event loop time to paint it.
        switch (step++) {
        case 0:
            batch->grab().save(out + "/webimport-batch.png");
            batch->tabs()->setCurrentIndex(1);
            break;
        case 1: {
            batch->grab().save(out + "/webimport-options.png");
            batch->tabs()->setCurrentIndex(0);
            const auto found = batch->scriptTree()->findItems("Sonavelle Songs - Search List.txt",
                                                              Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty()) batch->scriptNodeClicked(found.first());
            // Queued so that this tick's handler returns before the import begins.
            QTimer::singleShot(0, [batch] { batch->IMPORT_NORMAL_SCRIPT(); });
            break;
        }
        case 2: {
            sv::FrmImportEngine& runner = batch->runnerWindow();
            runner.move(120, 80);
            runner.grab().save(out + "/webimport-candidates.png");
            // An empty candidate list gives null here; the click is then left out and the next
            // picture shows the runner as it stands.
            if (QListWidgetItem* first = runner.candidateList()->item(0))
                QTimer::singleShot(0, [&runner, first] { runner.runner().candidateDoubleClick(first->text()); });
            break;
        }
        case 3:
            batch->runnerWindow().grab().save(out + "/webimport-results.png");
            sv::webImportState().scriptFolderMode = 1;
            sv::FrmScriptManager::instance().load();
            static_cast<QWidget&>(sv::FrmScriptManager::instance()).move(700, 60);
            sv::FrmScriptManager::instance().show();
            break;
        case 4:
            sv::FrmScriptManager::instance().grab().save(out + "/webimport-manager.png");
            break;
        // Ticks 5 to 15 fall to the default case and only wait, about 9.6 seconds from the last
        // picture to the end.
        case 16:
            app.quit();
            break;
        default:
            break;
        }
    });
    timer.start();
    const int code = app.exec();
    // Released before main returns, because the temporary folder holding the database is deleted
    // as the locals go.
    sv::libraryDatabase().release();
    return code;
}
