#pragma once
// The main window: a multiple-document frame holding the library window, with the menu bar
// (captions in the "text|@help|#picture" form, status help in the status bar), the toolbar,
// the library-file commands, PLAY_MP3 and the close sequence.

#include "app/DatabaseCommands.h"
#include "core/SongId.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <set>

class QAction;
class QMdiArea;
#include <QMenu>
class QToolBar;
class QToolButton;

namespace sv {

// What the main window asks of windows that other parts of the program build. A link that
// is not set falls back to what the main window can do alone (see each).
struct MainWindowLinks {
    // Creates the library window (shown inside the frame); none: the frame stays empty.
    std::function<QWidget*(QWidget* parent)> createLibraryWindow;
    // The library window's reload after the library file changed; none: the library
    // database is opened again directly.
    std::function<void()> reloadLibrary;
    // The song edit window for the selected song (clear, load, show not modal).
    std::function<void()> editSelectedSong;
    // The folder import window and the mass lyrics window, shown not modal.
    std::function<void()> showFolderImport;
    std::function<void()> showMassLyricsImport;
    // The batch web-import window, shown not modal.
    std::function<void()> showWebImport;
    // Asks a running folder scan to stop; the close sequence calls it before it saves.
    std::function<void()> stopFolderImport;
    // Whether a song's save is under way (it may wait for another program's write): the close
    // is put off until saveEnded(), so that the program does not end before the save nor
    // before its message has been seen. None: nothing is waited for.
    std::function<bool()> saveUnderWay;
};

class mMDIMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Sonavelle 0.2 Alpha";
    static constexpr const char* kNotReady =
        "Feature not ready yet, this is an ALPHA release of Sonavelle, STAY TUNED!";
    static constexpr const char* kSongGone = "Doesn't exist anymore this MP3 in database!";
    static constexpr const char* kWebsite = "https://sonavelle.example/";

    explicit mMDIMain(MainWindowLinks links = {}, QWidget* parent = nullptr);
    ~mMDIMain() override;

    // The single instance while it exists (nullptr before and after).
    static mMDIMain* instance();

    // Sets the captions of the whole menu tree and gives each item its picture and help.
    void MenuDesigner();
    // Opens the file of the song with that ID with the desktop's associated program.
    void PLAY_MP3(SongId id);

    // The toolbar's click: the button's index alone decides the command.
    void toolbarClick(int index);

    // The grid column items ("Select Grid Columns"): the library window's column menu, which
    // checks, shows and hides the columns itself.
    void attachColumnsMenu(QMenu* columns);
    QMenu* columnsMenu() const { return menu1Item_->menu(); }
    // The hidden song menu (Play, Edit) that the library grid pops up.
    QMenu* songPopup() const { return nascosto1_; }

    QWidget* libraryWindow() const { return library_; }
    // True from the close request on: the library window is going away with the program.
    bool isClosing() const { return closing_; }
    QMdiArea* mdiArea() const { return mdi_; }
    QToolBar* toolBar() const { return toolbar_; }
    QToolButton* toolbarButton(int index) const;
    QAction* menuItem(const QString& name) const;
    DatabaseCommands& databaseCommands() { return commands_; }

    // A long task that writes its results into the library by song ID (a folder scan, a
    // lyrics import, a web import batch) holds the library while it runs: New, Open and
    // Save-as database wait (their menu items and toolbar button are disabled and they do
    // nothing) until the last holder has let go. `source` tells its state through `changed`;
    // wired again, or telling the same state twice, it still counts once, and when it is
    // destroyed it lets go.
    template <class Source>
    void holdLibraryWhile(Source& source, void (Source::*changed)(bool), bool busyNow) {
        const QObject* key = &source;
        if (watchedSources_.insert(key).second) {
            connect(&source, changed, this, [this, key](bool busy) { setLibraryBusy(key, busy); });
            connect(&source, &QObject::destroyed, this, [this, key] {
                watchedSources_.erase(key);
                setLibraryBusy(key, false);
            });
        }
        setLibraryBusy(key, busyNow);
    }
    bool libraryBusy() const { return !busySources_.empty(); }

    // A song's save has ended: a close put off meanwhile goes on.
    void saveEnded();

    // The commands behind menus and buttons.
    void editSelectedSong();
    void playSelectedSong();
    void tellNoSong();
    void notReady();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMenu* addMenu(QMenu* parent, const QString& name);
    QAction* addItem(QMenu* menu, const QString& name, std::function<void()> command);
    void buildMenus();
    void buildToolbar();
    void showLibraryWindow();
    void reload();
    void unload();
    void databaseCommand(bool (DatabaseCommands::*command)());
    void setLibraryBusy(const QObject* source, bool busy);

    MainWindowLinks links_;
    DatabaseCommands commands_;
    QMdiArea* mdi_ = nullptr;
    QPointer<QWidget> library_;
    QToolBar* toolbar_ = nullptr;
    QMenu* menu1_ = nullptr;
    QAction* menu1Item_ = nullptr;
    QMenu* nascosto1_ = nullptr;
    std::map<QString, QMenu*> menus_;
    std::map<QString, QAction*> items_;
    std::map<int, QToolButton*> buttons_;
    bool unloaded_ = false;
    std::set<const QObject*> watchedSources_;
    std::set<const QObject*> busySources_;
    bool closing_ = false;
    bool closeAfterSave_ = false;
};

// True once the main window has handed its menus to the menu layer (set at load, never
// cleared).
bool menuLibraryActive();

}  // namespace sv
