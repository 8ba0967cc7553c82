/*
 * Builds the main window, with an MDI area for the library window, and sends menu and toolbar
 * clicks to DatabaseCommands, to the functions in links_ or to its own methods. Menus are created
 * without text and get their captions afterwards from one table, matched by object name. A
 * function in links_ may be null, so it is tested before it is called. Song commands act on
 * globale().selectedSongID, where 0 means no song. While a source is registered as busy with the
 * library, the file commands are disabled. A close asked for during a save is put off, and
 * saveEnded() asks for it again.
 */
#include "app/mMDIMain.h"

#include "app/MenuCaption.h"
#include "core/Artwork.h"
#include "core/Error.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/Recordset.h"
#include "windows/FrmAbout.h"
#include "windows/FrmExit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace sv {

namespace {

mMDIMain* g_instance = nullptr;
// Raised by the constructor before the menus are built; nothing here lowers it again.
bool g_menuLibraryActive = false;

// The caption of every menu and item, set again at load, in the order of the menu tree.
struct Caption {
    // The object name given in buildMenus(), by which MenuDesigner() finds the menu or item. The
    // two spellings must agree: a name found in neither map is skipped without a message, and its
    // item stays without text.
    const char* name;
    const char* caption;
};
constexpr Caption kCaptions[] = {
    {"mnuFile", "&File"},
    {"mnuFileNewDatabase", "New Database|@Create a new database|#s_Key8"},
    {"mnuFileOpenDatabase", "Open Database|@Open a Music Database|#s_Key1"},
    {"mnuFileSaveDatabase", "Save Database as...|@Save Current Database|#s_Key6"},
    {"mnuFileSep1", "-"},
    {"mnuFileImport", "Import...|@Import from others databases|#s_Key4"},
    {"mnuFileExport", "Export...|@Export this database in others formats|#s_Key5"},
    {"mnuFilePrint", "Print...|#s_Key27"},
    {"mnuFileSep2", "-"},
    {"mnuFileDatabaseProperties", "Database Properties|#s_Key10"},
    {"mnuFileSep3", "-"},
    {"mnuFileExit", "Exit|@Close Sonavelle|#s_Key41"},
    {"mnuEdit", "&Edit"},
    {"mnuEditEditProperties", "Edit Properties|#s_Key16"},
    {"mnuMP3", "&MP3"},
    {"mnuMP3AddVolume", "Add/Scan Folders|#s_Key59"},
    {"mnuMP3LocateMovedMissingTracks", "Locate Moved/Missing Tracks|#s_Key7"},
    {"mnuTools", "&Tools"},
    {"mnuToolsAutoTagfromFilenames", "Auto-Tag from Filenames...|#s_Key21"},
    {"mnuToolsAutoRenameFiles", "Auto Rename Files...|#s_Key19"},
    {"mnuToolsSep1", "-"},
    {"mnuToolsOptions", "Options...|#s_Key55"},
    {"mnuGridOptions", "&Grid Options"},
    {"Menu1", "Select Grid Columns|#s_Key12"},
    {"mnuHelp", "&Help"},
    {"mnuHelpHelp", "Help|#s_Key28"},
    {"mnuHelpOfficialWebsite", "Official Website|#s_Key9"},
    {"mnuHelpSep1", "-"},
    {"mnuHelpAbout", "About...|#s_Key54"},
    {"mnuNascosto1", "Nascosto1"},
    {"mnuNascosto1Play", "Play"},
    {"mnuNascosto1Edit", "Edit"},
};

struct ToolbarButton {
    // What toolbarClick() switches on and the key in buttons_, not the position: the buttons stand
    // in the order of the rows below, so Edit with index 4 comes second.
    int index;
    int left;  // twips
    const char* caption;
    const char* toolTip;
    const char* picture;
};
constexpr ToolbarButton kButtons[] = {
    {0, 60, "Open", "Open Database", "s_Key1"},
    {4, 720, "Edit", "Edit Current MP3", "s_Key16"},
    {1, 1380, "Play", "Play Song", "play"},
    {2, 2040, "WWW", "Import MP3 Informations from Internet with Quillscript", "www"},
    {3, 2700, "Lyrics", "Import Lyrics from Internet", "lyrics"},
    {13, 3360, "Help", "Online Help", "s_Key28"},
    {14, 4020, "Info", "Show Informations...", "s_Key54"},
    {21, 4680, "Exit", "Close Sonavelle", "s_Key41"},
};

QIcon picture(const QString& key) { return Artwork::icon(key); }

}  // namespace

bool menuLibraryActive() { return g_menuLibraryActive; }

mMDIMain* mMDIMain::instance() { return g_instance; }

// The order matters. g_instance is set first, so that code run while the library window is being
// made can already reach this window through instance(). MenuDesigner() needs the menus that
// buildMenus() creates. The callback given to commands_ only captures this and runs later, after a
// library switch.
mMDIMain::mMDIMain(MainWindowLinks links, QWidget* parent)
    : QMainWindow(parent), links_(std::move(links)), commands_([this] { reload(); }) {
    g_instance = this;
    setObjectName(QStringLiteral("mMDIMain"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(Artwork::icon(QStringLiteral("logo")));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    mdi_->setBackground(QColor(0xAB, 0xAB, 0xAB));
    setCentralWidget(mdi_);
    statusBar()->setObjectName(QStringLiteral("MenuHelp"));
    resize(1000, 720);

    // Load: menus, then the library window.
    g_menuLibraryActive = true;
    buildMenus();
    buildToolbar();
    MenuDesigner();
    showLibraryWindow();
}

// Clears the pointer only if it is still this window's, so that destroying an older window does
// not hide a newer one.
mMDIMain::~mMDIMain() {
    if (g_instance == this) g_instance = nullptr;
}

// Without a parent the menu belongs to the window but is shown nowhere yet: the caller puts it on
// the menu bar or pops it up itself. The name goes to the menu's action too, as that is the object
// a parent menu or the menu bar displays.
QMenu* mMDIMain::addMenu(QMenu* parent, const QString& name) {
    QMenu* m = parent ? parent->addMenu(QString()) : new QMenu(this);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m->setToolTipsVisible(false);
    menus_[name] = m;
    return m;
}

// A null command leaves the item unconnected, so it can be clicked but does nothing.
QAction* mMDIMain::addItem(QMenu* menu, const QString& name, std::function<void()> command) {
    QAction* a = menu->addAction(QString());
    a->setObjectName(name);
    if (command) connect(a, &QAction::triggered, this, [command] { command(); });
    items_[name] = a;
    return a;
}

void mMDIMain::buildMenus() {
    auto top = [this](const QString& name) {
        QMenu* m = addMenu(nullptr, name);
        menuBar()->addMenu(m);
        return m;
    };
    auto sep = [this](QMenu* m, const QString& name) { items_[name] = m->addSeparator(); };
    auto notReadyCmd = [this] { notReady(); };

    QMenu* file = top(QStringLiteral("mnuFile"));
    addItem(file, "mnuFileNewDatabase", [this] { databaseCommand(&DatabaseCommands::newDatabase); });
    addItem(file, "mnuFileOpenDatabase", [this] { databaseCommand(&DatabaseCommands::openDatabase); });
    addItem(file, "mnuFileSaveDatabase", [this] { databaseCommand(&DatabaseCommands::saveDatabaseAs); });
    sep(file, "mnuFileSep1");
    addItem(file, "mnuFileImport", notReadyCmd);
    addItem(file, "mnuFileExport", notReadyCmd);
    addItem(file, "mnuFilePrint", notReadyCmd);
    sep(file, "mnuFileSep2");
    addItem(file, "mnuFileDatabaseProperties", notReadyCmd);
    sep(file, "mnuFileSep3");
    addItem(file, "mnuFileExit", [this] { close(); });

    QMenu* edit = top(QStringLiteral("mnuEdit"));
    addItem(edit, "mnuEditEditProperties", [this] { editSelectedSong(); });

    QMenu* mp3 = top(QStringLiteral("mnuMP3"));
    addItem(mp3, "mnuMP3AddVolume", [this] {
        if (links_.showFolderImport) links_.showFolderImport(); else notReady();
    });
    addItem(mp3, "mnuMP3LocateMovedMissingTracks", notReadyCmd);

    // The Tools entries carry no command in this release.
    QMenu* tools = top(QStringLiteral("mnuTools"));
    addItem(tools, "mnuToolsAutoTagfromFilenames", nullptr);
    addItem(tools, "mnuToolsAutoRenameFiles", nullptr);
    sep(tools, "mnuToolsSep1");
    addItem(tools, "mnuToolsOptions", nullptr);

    QMenu* grid = top(QStringLiteral("mnuGridOptions"));
    // The action is remembered beside the submenu because attachColumnsMenu() later hangs another
    // menu on this same action.
    menu1_ = addMenu(grid, QStringLiteral("Menu1"));
    menu1Item_ = menu1_->menuAction();

    QMenu* help = top(QStringLiteral("mnuHelp"));
    addItem(help, "mnuHelpHelp", notReadyCmd);
    addItem(help, "mnuHelpOfficialWebsite",
            [] { openOrReport(QString::fromLatin1(kWebsite)); });
    sep(help, "mnuHelpSep1");
    addItem(help, "mnuHelpAbout", [] { FrmAbout::showWindow(); });

    // Not put on the menu bar: this is the song menu popped up at the pointer, with the same two
    // commands as the toolbar's Play and Edit.
    nascosto1_ = addMenu(nullptr, QStringLiteral("mnuNascosto1"));
    addItem(nascosto1_, "mnuNascosto1Play", [this] { playSelectedSong(); });
    addItem(nascosto1_, "mnuNascosto1Edit", [this] { editSelectedSong(); });
}

// Gives the finished menu tree its texts, help and pictures, so it must run after buildMenus().
// For example, "Open Database|@Open a Music Database|#s_Key1" is split into the text "Open
// Database", the status help "Open a Music Database" and the picture key "s_Key1". Menus are
// looked up before items; a "-" caption makes its action a separator.
void mMDIMain::MenuDesigner() {
    for (const Caption& c : kCaptions) {
        const QString name = QString::fromLatin1(c.name);
        const MenuCaption caption = MenuCaption::parse(QString::fromLatin1(c.caption));
        if (auto m = menus_.find(name); m != menus_.end()) {
            m->second->setTitle(caption.text);
            caption.applyTo(*m->second->menuAction(), picture);
        } else if (auto i = items_.find(name); i != items_.end()) {
            caption.applyTo(*i->second, picture);
        }
    }
}

void mMDIMain::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("xpToolBar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(Artwork::kToolbarPictureSize, Artwork::kToolbarPictureSize));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolbarButton& b : kButtons) {
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(QStringLiteral("xpToolBarButton1_%1").arg(b.index));
        button->setText(QString::fromLatin1(b.caption));
        button->setToolTip(QString::fromLatin1(b.toolTip));
        button->setStatusTip(QString::fromLatin1(b.toolTip));
        button->setIcon(Artwork::icon(QString::fromLatin1(b.picture)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // Twips turned into pixels at 15 to the pixel: 645 / 15 = 43 wide and 615 / 15 = 41 high.
        button->setMinimumSize(645 / 15, 615 / 15);
        button->setProperty("Index", b.index);
        const int index = b.index;
        connect(button, &QToolButton::clicked, this, [this, index] { toolbarClick(index); });
        toolbar_->addWidget(button);
        buttons_[b.index] = button;
    }
    addToolBar(Qt::TopToolBarArea, toolbar_);
}

QToolButton* mMDIMain::toolbarButton(int index) const {
    auto it = buttons_.find(index);
    return it == buttons_.end() ? nullptr : it->second;
}

// Finds plain items and separators first, then the action that stands for a submenu; an unknown
// name gives nullptr, which callers must test.
QAction* mMDIMain::menuItem(const QString& name) const {
    if (auto it = items_.find(name); it != items_.end()) return it->second;
    if (auto m = menus_.find(name); m != menus_.end()) return m->second->menuAction();
    return nullptr;
}

void mMDIMain::toolbarClick(int index) {
    switch (index) {
    case 0: databaseCommand(&DatabaseCommands::openDatabase); break;
    case 4: editSelectedSong(); break;
    case 1: playSelectedSong(); break;
    case 2:
        if (links_.showWebImport) links_.showWebImport(); else notReady();
        break;
    case 3:
        if (links_.showMassLyricsImport) links_.showMassLyricsImport(); else notReady();
        break;
    case 13: break;  // no command in this release
    case 14: FrmAbout::showWindow(); break;
    case 21: close(); break;
    default: break;
    }
}

// The shared way in for the menu items and the toolbar's Open button. The busy test here backs up
// the disabled items, so a call that arrives by another way does not switch the library under a
// running task either.
void mMDIMain::databaseCommand(bool (DatabaseCommands::*command)()) {
    if (libraryBusy()) return;
    (commands_.*command)();
}

// Busy states are kept per source, not as one flag, since several tasks can overlap. If a folder
// scan and a lyrics import both run and the scan ends, one source is left and the commands stay
// disabled; they return when the import ends too. Reporting an unknown source as not busy changes
// nothing.
void mMDIMain::setLibraryBusy(const QObject* source, bool busy) {
    if (busy)
        busySources_.insert(source);
    else
        busySources_.erase(source);
    const bool free = busySources_.empty();
    for (const char* name : {"mnuFileNewDatabase", "mnuFileOpenDatabase", "mnuFileSaveDatabase"})
        if (QAction* item = menuItem(QString::fromLatin1(name))) item->setEnabled(free);
    // Index 0 is the Open button, the one toolbar button that switches the library.
    if (QToolButton* open = toolbarButton(0)) open->setEnabled(free);
}

void mMDIMain::notReady() { services().message(QString::fromLatin1(kNotReady)); }

void mMDIMain::editSelectedSong() {
    if (globale().selectedSongID == 0) return tellNoSong();
    if (links_.editSelectedSong) links_.editSelectedSong(); else notReady();
}

void mMDIMain::tellNoSong() {
    // A chosen row whose ID names no song says why; with no row chosen there is nothing to say.
    if (!globale().selectedRowNoSong.isEmpty()) services().message(globale().selectedRowNoSong);
}

void mMDIMain::playSelectedSong() {
    if (globale().selectedSongID == 0) return tellNoSong();
    PLAY_MP3(globale().selectedSongID);
}

// Looks up the song's file and hands it to the desktop. Opening, reading and closing have separate
// try blocks, so that a failure in one is reported and the shared record set is still closed if it
// is open. After a failed open, found stays false and the song-gone message follows the error.
void mMDIMain::PLAY_MP3(SongId id) {
    auto report = [](const Error& e) {
        services().message(QString::number(e.number()) + QString::fromStdString(e.description()));
    };
    auto rs = libraryDatabase().rsWeb;
    if (!rs) {
        services().message(QStringLiteral("3709The connection cannot be used to perform this operation."));
        return;
    }
    bool found = false;
    QString file;
    try {
        // The ID is formatted from a number, so no quoting is needed in the statement.
        rs->open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id));
    } catch (const Error& e) {
        report(e);
    }
    try {
        found = rs->isOpen() && !rs->eof();
        if (found) file = rs->text(QStringLiteral("File"));
    } catch (const Error& e) {
        report(e);
    }
    try {
        if (rs->isOpen()) rs->close();
    } catch (const Error& e) {
        report(e);
    }
    if (!found) {
        services().message(QString::fromLatin1(kSongGone));
        return;
    }
    // Empty when the row names no file, or when reading the field failed, which has been reported
    // by then.
    if (file.isEmpty()) return;
    // Only an existing regular file is handed to the desktop, never a text that could be
    // taken as an address or a command.
    const QFileInfo info(file);
    // A relative path is refused even if such a file exists, as it would depend on the process's
    // current folder.
    if (!info.isAbsolute() || !info.isFile()) {
        services().message(QStringLiteral("The file of this song cannot be found:\r\n") + file);
        return;
    }
    openOrReport(info.absoluteFilePath());
}

// A null argument puts the window's own empty submenu back.
void mMDIMain::attachColumnsMenu(QMenu* columns) {
    // "Select Grid Columns" keeps its caption and picture and opens the library window's menu.
    QAction* item = menu1Item_;
    item->setMenu(columns ? columns : menu1_);
}

void mMDIMain::showLibraryWindow() {
    if (!links_.createLibraryWindow) {
        // Without a library window the library is still opened for the commands.
        libraryDatabase().open();
        return;
    }
    QWidget* w = links_.createLibraryWindow(nullptr);
    if (!w) return;
    library_ = w;
    // The MDI area wraps the widget in a subwindow, which becomes its parent; closeEvent() finds
    // the subwindow again through parentWidget().
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
}

// Runs after DatabaseCommands has changed the library path. Without a link the database is opened
// directly, as showLibraryWindow() does when it has no window to create.
void mMDIMain::reload() {
    if (links_.reloadLibrary) {
        links_.reloadLibrary();
        return;
    }
    libraryDatabase().open();
}

void mMDIMain::closeEvent(QCloseEvent* event) {
    if (links_.saveUnderWay && links_.saveUnderWay()) {
        // Remembers the request, so that the user need not close a second time: saveEnded()
        // repeats it.
        closeAfterSave_ = true;
        event->ignore();
        return;
    }
    // Must be set before the library window is closed below. That window's shutdown hook asks
    // isClosing(), and without a yes it would hold its own close back and queue another close of
    // this window.
    closing_ = true;
    // A running folder scan is asked to stop first (it ends after the file in hand); then the
    // close request saves and never refuses.
    if (links_.stopFolderImport) links_.stopFolderImport();
    Settings::save();
    if (library_) {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(library_->parentWidget()))
            sub->close();
        else
            library_->close();
    }
    unload();
    event->accept();
}

void mMDIMain::saveEnded() {
    if (!closeAfterSave_) return;
    // Lowered before close(), because closeEvent() may find another save under way and raise it
    // again.
    closeAfterSave_ = false;
    close();
}

void mMDIMain::unload() {
    // A second close event must not show the shutdown window again.
    if (unloaded_) return;
    unloaded_ = true;
    // The menus are plain Qt menus: nothing to detach.
    FrmExit::showShutdown();
    // Lets pending events, such as the painting of the shutdown window, be handled before the
    // close goes on.
    QApplication::processEvents();
}

}  // namespace sv
