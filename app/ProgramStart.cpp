#include "app/ProgramStart.h"

#include "app/InstanceGuard.h"
#include "app/Main.h"
#include "app/mMDIMain.h"
#include "controls/host/ControlRegistry.h"
#include "core/Error.h"
#include "core/Globale.h"
#include "core/LyricsLookup.h"
#include "core/Services.h"
#include "core/WindowPlacement.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/LibrarySwitch.h"
#include "library/FrmGriglia.h"
#include "songs/FrmEditMP3.h"
#include "songs/FrmImportMP3.h"
#include "webimport/FrmImportEngine.h"
#include "webimport/FrmImportLyrics.h"
#include "webimport/ImportRunner.h"
#include "webimport/FrmMassLyricsImport.h"
#include "webimport/FrmWebImport.h"
#include "windows/FrmExit.h"

#include <QApplication>
#include <QPointer>

namespace sv {

namespace {

// The main window's library window, if both exist.
FrmGriglia* libraryWindow() {
    auto* main = mMDIMain::instance();
    return main ? qobject_cast<FrmGriglia*>(main->libraryWindow()) : nullptr;
}

void reloadLibraryWindow() {
    auto* main = mMDIMain::instance();
    // A scan that the program's close stopped ends after the library window has gone (or is
    // being taken down while the reload lets events run): nothing to reload then.
    if (main && main->isClosing()) return;
    if (auto* griglia = libraryWindow()) griglia->LOADING_THE_WHOLE_DB();
}

// New, Open and Save as: every window that holds rows of the library before (the song edit
// window, the lookup-list editor, the mass lyrics and batch import windows) closes as its
// Cancel closes it, so that nothing it shows is written into the new library's rows with the
// same IDs; then the library window forgets the song chosen in the library before and loads
// the one now chosen.
void switchLibraryWindow() {
    LibrarySwitch::announce();
    if (auto* griglia = libraryWindow()) {
        griglia->forgetSelectedSong();
        griglia->LOADING_THE_WHOLE_DB();
    }
}

// While a window's task writes into the library by song ID (a folder scan, a lyrics import, a
// web import batch), the main window's library-file commands wait.
template <class Source>
void holdLibraryWhile(Source& source, void (Source::*changed)(bool), bool busyNow) {
    if (mMDIMain* main = mMDIMain::instance()) main->holdLibraryWhile(source, changed, busyNow);
}

void wireToMainWindow(FrmImportMP3& import) {
    holdLibraryWhile(import, &FrmImportMP3::scanningChanged, import.isScanning());
}

// The one way to the import window, shared by the library window's icon bar and the main
// window's menu (it reports a window that cannot be made and then gives nullptr).
QWidget* folderImportWindow() {
    const auto& open = FrmGriglia::hooks().folderImportWindow;
    return open ? open() : nullptr;
}

// A save of the song edit window is under way (it may wait for another program's write of the
// library or the song): the program's end, however it is asked for, waits until the save has
// ended and its messages have been seen.
bool saveUnderWay() {
    const FrmEditMP3* edit = FrmEditMP3::existing();
    return edit && edit->isSaving();
}

// Every way of ending the program goes through the main window's close, the one place that
// puts the end off while a save is under way. Asked by the library window's close: true when
// that close may go on (the main window's own close is closing it), false when it waits for
// the main window's close, which comes next and closes it.
bool endProgram() {
    mMDIMain* main = mMDIMain::instance();
    if (!main) {
        FrmExit::showShutdown();
        return true;
    }
    if (main->isClosing()) return true;
    // Not from inside the library window's close: the main window would close (and, closed,
    // delete) the window whose close is still under way.
    QMetaObject::invokeMethod(main, [main = QPointer<mMDIMain>(main)] {
        if (main) main->close();
    }, Qt::QueuedConnection);
    return false;
}

}  // namespace

MainWindowLinks ProgramStart::links() {
    MainWindowLinks links;
    links.createLibraryWindow = [](QWidget* parent) -> QWidget* { return new FrmGriglia(parent); };
    links.reloadLibrary = switchLibraryWindow;
    links.showFolderImport = [] {
        WindowPlacement::showCentred(folderImportWindow());
    };
    // The Edit menu item, the song menu's Edit and the toolbar's Edit button.
    links.editSelectedSong = &FrmEditMP3::editSelectedSong;
    links.showMassLyricsImport = [] {
        FrmMassLyricsImport& lyrics = FrmMassLyricsImport::opened();
        holdLibraryWhile(lyrics, &FrmMassLyricsImport::runningChanged, lyrics.isRunning());
        WindowPlacement::showCentred(&lyrics);
    };
    // The toolbar's web-import button opens the batch import window as the library
    // window's "Web Import" icon does.
    links.showWebImport = [] {
        const auto& open = FrmGriglia::hooks().webImportWindow;
        WindowPlacement::showCentred(open ? open() : nullptr);
    };
    links.stopFolderImport = [] {
        if (FrmImportMP3::hasInstance()) FrmImportMP3::instance().stopScan();
    };
    links.saveUnderWay = saveUnderWay;
    // Closing the library window ends the program as the main window's close does.
    FrmGriglia::hooks().shutdown = endProgram;
    // A save begun while the shutdown window shows is let end, and be told, before the program.
    FrmExit::setEndPutOff(saveUnderWay);
    // The grid's right button pops up the main window's song menu.
    FrmGriglia::hooks().songMenu = [](const QPoint& globalPos) {
        if (auto* main = mMDIMain::instance()) main->songPopup()->popup(globalPos);
    };
    return links;
}

void ProgramStart::attachLibraryWindow(mMDIMain& main) {
    if (auto* griglia = qobject_cast<FrmGriglia*>(main.libraryWindow()))
        main.attachColumnsMenu(griglia->columnsMenu());
}

void ProgramStart::attachFolderImport() {
    FrmImportMP3::setLibraryReload(reloadLibraryWindow);
    FrmImportMP3::attachToLibraryWindow();
    // However the window is first made, it is wired to the main window as it is handed out.
    FrmGriglia::hooks().folderImportWindow = [open = FrmGriglia::hooks().folderImportWindow]() -> QWidget* {
        QWidget* w = open ? open() : nullptr;
        if (auto* import = qobject_cast<FrmImportMP3*>(w)) wireToMainWindow(*import);
        return w;
    };
}

void ProgramStart::attachWebImport() {
    FrmWebImport::attachToLibraryWindow();
    // Several batch windows' runners may run at once: each holds the library for its batch.
    FrmImportEngine::setOnCreated([](FrmImportEngine& runner) {
        holdLibraryWhile(runner, &FrmImportEngine::batchRunning, runner.runner().batchRunning());
    });
}

void ProgramStart::attachSongEdit() {
    FrmEditMP3::attachToLibraryWindow();
    FrmEditMP3::setPlayer([](SongId id) {
        if (auto* main = mMDIMain::instance()) main->PLAY_MP3(id);
    });
    FrmEditMP3::setAfterSave([](SongId id) {
        if (auto* griglia = libraryWindow()) griglia->LOAD_MP3_AFTER_EDIT(id);
    });
    FrmEditMP3::setWhenSaveEnded([] {
        if (auto* main = mMDIMain::instance()) main->saveEnded();
    });
}

bool ProgramStart::registerControls(const QString& appFolder) {
    try {
        ControlRegistry::registerLibrary(appFolder + QStringLiteral("/libvelumkit.so"));
        return true;
    } catch (const Error& e) {
        services().message(QString::number(e.number()) + QString::fromStdString(e.description()));
        return false;
    }
}

int ProgramStart::guarded(const std::function<int()>& body) {
    QString why;
    try {
        return body();
    } catch (const Error& e) {
        why = QString::number(e.number()) + QLatin1Char(' ') + QString::fromStdString(e.description());
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    }
    services().message(QString::fromLatin1(kStartFailed) + QStringLiteral("\r\n\r\n") + why, MsgButtons::Ok,
                       MsgIcon::Critical);
    return 1;
}

int ProgramStart::run() { return run(QCoreApplication::applicationDirPath()); }

int ProgramStart::run(const QString& appFolder) {
    InstanceGuard guard;
    const int code = guarded([&guard, &appFolder] {
        if (!Main::start(appFolder, guard)) return 0;
        // Before any window creates a control.
        registerControls(globale().appFolder);
        installLyricsFetcher(&FrmImportLyrics::ImportLyrics);
        auto* main = new mMDIMain(links());
        attachLibraryWindow(*main);
        attachFolderImport();
        attachSongEdit();
        attachWebImport();
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        return QApplication::exec();
    });
    // The library is closed while this instance still holds the single-instance lock, so a
    // program started next never meets it still open (and being checkpointed) by this one.
    libraryDatabase().release();
    return code;
}

}  // namespace sv
