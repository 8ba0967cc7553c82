/*
 * Lets the user tick songs, choose a script and run an import over the ticked songs, then shows
 * which were imported and which were not. The constructor builds the controls, fills the song and
 * script trees, ticks the songs selected in the library grid and loads the stored options. The
 * chosen script is kept in webImportState().selectedScript and globale().scriptGeneration, so a
 * click in the tree and the default script button both lead into IMPORT_NORMAL_SCRIPT(). That
 * method checks what is needed, locks the lists and hands over to the runner of a FrmImportEngine
 * window. Songs are read by position through song(), results come in through addImported() and
 * addNotImported(), and batchEnded() unlocks the lists.
 */
#include "webimport/FrmWebImport.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "core/Artwork.h"
#include "core/WindowPlacement.h"
#include "core/Error.h"
#include "windows/FrmConfiguration.h"
#include "windows/FrmWait.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/LibrarySwitch.h"
#include "engine/net/ReleaseCheck.h"
#include "library/FrmGriglia.h"
#include "webimport/FrmImportEngine.h"
#include "webimport/FrmScriptManager.h"
#include "webimport/ImportRunner.h"
#include "webimport/QuillpadLauncher.h"
#include "webimport/ScriptFolder.h"
#include "webimport/ScriptHeader.h"
#include "webimport/ScriptIcons.h"
#include "webimport/TwipsLayout.h"
#include "webimport/SongListing.h"
#include "webimport/WebImportState.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QItemSelectionModel>
#include <QToolBar>
#include <QTreeWidget>

#include <set>

namespace sv {

namespace {

// The stored design of the window's Velumkit controls (twips; the frames of the tabs are
// moved onto their tab pages after loading).
const char* const kFormData = R"json({"controls": [
  {"name": "Frame1", "class": "Velumkit.xpFrame", "left": 120, "top": 1080, "width": 7980, "height": 5640,
   "properties": {"Caption": "Import Information with ONE Script"}},
  {"name": "Frame5", "class": "Velumkit.xpFrame", "container": "Frame1", "left": 120, "top": 3660, "width": 7740,
   "height": 1860, "properties": {"Caption": "Default Script"}},
  {"name": "CmdNormal1", "class": "Velumkit.xpCommandButton", "container": "Frame5", "left": 120, "top": 780,
   "width": 3690, "height": 480,
   "properties": {"btype": 3, "coltype": 1, "tx": "Import Songs with Selected Script", "focusr": true}},
  {"name": "Command1", "class": "Velumkit.xpCommandButton", "container": "Frame5", "left": 3930, "top": 780,
   "width": 3690, "height": 480,
   "properties": {"btype": 3, "coltype": 1, "tx": "Import Songs with Default Script", "focusr": true}},
  {"name": "Frame7", "class": "Velumkit.xpFrame", "left": 120, "top": 120, "width": 7980, "height": 6600,
   "properties": {"Caption": ""}},
  {"name": "Command8", "class": "Velumkit.xpCommandButton", "container": "Frame7", "left": 120, "top": 5880,
   "width": 2160, "height": 480, "properties": {"btype": 3, "coltype": 1, "tx": "Apply Changes", "focusr": true}},
  {"name": "Command7", "class": "Velumkit.xpCommandButton", "container": "Frame7", "left": 2400, "top": 5880,
   "width": 2160, "height": 480, "properties": {"btype": 3, "coltype": 1, "tx": "Cancel", "focusr": true}},
  {"name": "Command9", "class": "Velumkit.xpCommandButton", "container": "Frame7", "left": 7260, "top": 5880,
   "width": 540, "height": 480, "toolTip": "Help", "properties": {"btype": 3, "coltype": 1, "tx": "?", "focusr": true}},
  {"name": "xpFrame2", "class": "Velumkit.xpFrame", "left": 120, "top": 120, "width": 7980, "height": 6600,
   "properties": {"Caption": "Import Result"}},
  {"name": "TxtTotalActors", "class": "Velumkit.xpTextBox", "container": "xpFrame2", "left": 6900, "top": 6120,
   "width": 900, "height": 330, "properties": {"Locked": true}},
  {"name": "ChkTooltip", "class": "Velumkit.xpCheckBox", "left": 120, "top": 7860, "width": 2880, "height": 300,
   "properties": {"Caption": "Show Tooltip Help"}}
]})json";

QRect px(int left, int top, int width, int height) { return TwipsLayout::rect(left, top, width, height); }

QLabel* label(QWidget* parent, const QString& text, const QRect& where, const char* name = nullptr) {
    return TwipsLayout::label(parent, text, where, name);
}

// A single column without header or branch marks, which makes the tree widget look like a flat
// list. The lists of the result tab are made with it.
QTreeWidget* listView(QWidget* parent, const char* name, const QRect& where) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(1);
    list->header()->hide();
    list->setRootIsDecorated(false);
    list->setGeometry(where);
    return list;
}

// The window is deleted when it closes; the QPointer then becomes null, which is how instance()
// knows to build a new one.
QPointer<FrmWebImport>& theInstance() {
    static QPointer<FrmWebImport> instance;
    return instance;
}

// Kept outside the window, so the function can be set before a window exists and serves later ones
// too. If it was not set, SELECT_MOVIE_1() ticks nothing.
std::function<std::vector<SongId>()>& librarySelection() {
    static std::function<std::vector<SongId>()> selection;
    return selection;
}

// Song rows keep their song key under this role, script nodes their file name. Matching goes by
// it, since two songs may show the same text.
constexpr int kKeyRole = Qt::UserRole;

// The wait window as the release check and the loading show it.
void showWait(const QString& caption) {
    FrmWait& wait = FrmWait::instance();
    wait.Label1->setText(caption);
    wait.show();
    wait.raise();
}

// Without a wait window this does nothing, so a second call is harmless: LOAD_SONGS() hides the
// window at its end and the constructor does so once more after the other steps.
void hideWait() {
    if (FrmWait::exists()) FrmWait::instance().hide();
}

}  // namespace

FrmWebImport::FrmWebImport(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmWebImport"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(px(0, 0, 12900, 8400).size());
    // Its song tree holds songs of the library open now by ID: at a switch it closes (no batch
    // of it runs then, a batch holds the library); opened again, it lists the new library's.
    LibrarySwitch::closeAtSwitch(this);
    // This comes before the loading steps, which use the trees, the option boxes and the hosted
    // controls made here.
    buildWidgets();

    // Loading: the lists fill behind the wait window.
    if (globale().showTooltips) LateBound::set(host_->control(QStringLiteral("ChkTooltip")), QStringLiteral("Value"), 1);
    QCoreApplication::processEvents();
    showWait(QStringLiteral("Initialising Engine..."));
    QCoreApplication::processEvents();
    // The songs must be listed before SELECT_MOVIE_1(), which can tick just the rows that are
    // already in the tree.
    LOAD_SONGS();
    LOAD_SCRIPTS_NORMAL();
    // The shared state outlives the window. Without this reset a script chosen in an earlier
    // window would still count as selected, although no node of the new tree is highlighted.
    webImportState().selectedScript = QString::fromLatin1(WebImportState::kNoScript);
    SELECT_MOVIE_1();
    LOAD_CONFIG_WEBIMPORT();
    hideWait();
}

FrmWebImport::~FrmWebImport() {
    // The engine window was given a reference to this window, so it must not outlive it.
    if (runner_) delete runner_.data();
}

// If the constructor throws, the pointer stays null and the error goes to the caller;
// attachToLibraryWindow() catches it when the window is opened from the library.
FrmWebImport& FrmWebImport::instance() {
    QPointer<FrmWebImport>& p = theInstance();
    if (!p) {
        p = new FrmWebImport();
        // Each opening loads the songs of the library node chosen last, as a new window.
        p->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *p;
}

bool FrmWebImport::hasInstance() { return !theInstance().isNull(); }

void FrmWebImport::setLibrarySelection(std::function<std::vector<SongId>()> selection) {
    librarySelection() = std::move(selection);
}

// Joins this window to the library window through two functions: one that opens the window, or
// gives null if it could not be made, and one that tells which songs are selected in the grid.
// Call it before the window is first opened, or no songs are ticked on loading.
void FrmWebImport::attachToLibraryWindow() {
    FrmGriglia::hooks().webImportWindow = []() -> QWidget* {
        try {
            return &FrmWebImport::instance();
        } catch (const Error& e) {
            // Its controls could not be made (a control library not registered): say so
            // instead of ending the program from inside a click.
            services().message(QString::number(e.number()) + QString::fromStdString(e.description()));
            return nullptr;
        }
    };
    setLibrarySelection([]() -> std::vector<SongId> {
        std::vector<SongId> ids;
        // Looks for a library window among the widgets alive now and stores no pointer to one, so
        // nothing dangles if that window has gone. The first one with a selection model is used
        // and ends the search.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* library = qobject_cast<FrmGriglia*>(w);
            if (!library || !library->gridView()->selectionModel()) continue;
            // Model rows count from 0 and cellValue() is asked with rows from 1, so row 0 of the
            // selection reads cell (1, 1). A row whose cell gives no song ID is left out.
            for (const QModelIndex& row : library->gridView()->selectionModel()->selectedRows())
                if (const auto id = songIdOf(library->gridModel().cellValue(row.row() + 1, 1))) ids.push_back(*id);
            break;
        }
        return ids;
    });
}

void FrmWebImport::buildWidgets() {
    // The host is built on the registry, so the registry comes first. load() then creates the
    // controls of kFormData, which the tab builders below fetch by name; it has to run before
    // them.
    registry_ = std::make_unique<ControlRegistry>();
    host_ = std::make_unique<FormHost>(this, *registry_);
    host_->load(FormData::fromJson(kFormData));

    label(this, QStringLiteral("Select Songs to Import"), px(120, 120, 4200, 300), "Label13");
    LstFlick2 = new QTreeWidget(this);
    LstFlick2->setObjectName(QStringLiteral("LstFlick2"));
    LstFlick2->setColumnCount(1);
    LstFlick2->header()->hide();
    LstFlick2->setRootIsDecorated(false);
    LstFlick2->setGeometry(px(120, 420, 4200, 7320));
    LstFlick2->setContextMenuPolicy(Qt::CustomContextMenu);

    p = new QMenu(this);
    p->setObjectName(QStringLiteral("p"));
    p->addAction(QStringLiteral("Select All"), this, &FrmWebImport::selectAll)->setObjectName("m_selectall");
    p->addAction(QStringLiteral("Select None"), this, &FrmWebImport::selectNone)->setObjectName("m_selectnone");
    p->addAction(QStringLiteral("Invert Selection"), this, &FrmWebImport::invertSelection)->setObjectName("m_invert");
    // For a scrolling view the requested position is in viewport coordinates, so it is mapped from
    // the viewport; mapping from the widget would shift the menu by the frame.
    connect(LstFlick2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { p->popup(LstFlick2->viewport()->mapToGlobal(at)); });

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(px(4440, 120, 8340, 7620));
    // The pages start without a parent; addTab() makes the tab widget their owner.
    auto* normal = new QWidget();
    auto* options = new QWidget();
    auto* result = new QWidget();
    SSTab1->addTab(normal, QStringLiteral("Normal Mode"));
    SSTab1->addTab(options, QStringLiteral("Engine Configuration"));
    SSTab1->addTab(result, QStringLiteral(" Import Result"));
    for (QWidget* page : {normal, options, result}) host_->paintFace(page);
    buildNormalTab(normal);
    buildOptionsTab(options);
    buildResultTab(result);

    // Value 1 counts as ticked and any other value as off.
    LateBound::connect(host_->control(QStringLiteral("ChkTooltip")), QStringLiteral("Click"), this,
                       [this](const EventArgs&) {
                           globale().showTooltips =
                               LateBound::get(host_->control(QStringLiteral("ChkTooltip")), QStringLiteral("Value"))
                                   .toInt() == 1;
                       });
}

void FrmWebImport::buildNormalTab(QWidget* page) {
    label(page, QStringLiteral("Step 1 : Select all movies you want import from Internet"), px(120, 60, 7980, 270),
          "Label7");
    label(page, QStringLiteral("Step 2 : Select a Script (website) in the Tree"), px(120, 360, 7980, 270), "Label8");
    label(page, QStringLiteral("Step 3 : Press the button \"Import\" at the Bottom"), px(120, 660, 7980, 270),
          "Label11");
    // Frame1 was loaded onto the window itself and moves to the tab page here. Qt hides a widget
    // when its parent changes and puts it at (0, 0) of the new one, so the geometry and show()
    // must follow setParent(). Frame5 and its buttons are inside Frame1 and move with it.
    QWidget* frame1 = host_->control(QStringLiteral("Frame1"));
    frame1->setParent(page);
    frame1->setGeometry(px(120, 1020, 7980, 5640));
    frame1->show();

    Toolbar1 = new QToolBar(frame1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setGeometry(px(120, 270, 7740, 810));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Pictures at the main window's toolbar size.
    Toolbar1->setIconSize(QSize(Artwork::kToolbarPictureSize, Artwork::kToolbarPictureSize));
    const char* buttons[][2] = {{"Edit", "edit"},       {"Check", "check"},     {"Info", "info"},
                                {"Refresh", "refresh"}, {"Manager", "manager"}, {"Default", "default"},
                                {"Help", "help"}};
    // The key serves as object name, as action data and as the argument of toolbarClick(), and
    // actions_ finds the action by it. A new button needs its key here, in setScriptButtons() and
    // in toolbarClick().
    for (const auto& b : buttons) {
        const QString key = QString::fromLatin1(b[1]);
        QAction* a = Toolbar1->addAction(ScriptIcons::toolbarIcon(key), QString::fromLatin1(b[0]));
        a->setObjectName(key);
        a->setData(key);
        connect(a, &QAction::triggered, this, [this, key] { toolbarClick(key); });
        actions_.insert(key, a);
    }
    // Nothing is chosen yet, so the buttons that need a script start disabled. The call must
    // follow the loop, because it looks the actions up in actions_.
    setScriptButtons(false);

    TreeScripts1 = new QTreeWidget(frame1);
    TreeScripts1->setObjectName(QStringLiteral("TreeScripts1"));
    TreeScripts1->setColumnCount(1);
    TreeScripts1->header()->hide();
    TreeScripts1->setGeometry(px(120, 1140, 7740, 2400));
    connect(TreeScripts1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { scriptNodeClicked(item); });

    QWidget* frame5 = host_->control(QStringLiteral("Frame5"));
    label(frame5, QStringLiteral("Default Script :"), px(120, 330, 1620, 300), "Label1");
    TxtDefaultNormal = new QLineEdit(frame5);
    TxtDefaultNormal->setObjectName(QStringLiteral("TxtDefaultNormal"));
    TxtDefaultNormal->setGeometry(px(1800, 300, 5820, 330));
    auto* link = label(frame5, QStringLiteral("<a href=\"#\">Click here to get Scripts for other websites</a>"),
                       px(120, 1380, 7500, 300), "Label6");
    connect(link, &QLabel::linkActivated, this, [this] { openScriptsSite(); });

    label(page, QStringLiteral("Quillscript Import Engine"), px(120, 6780, 3600, 270), "Label9");
    label(page, QStringLiteral("Advanced Release [1.0]"), px(5580, 6780, 2520, 270), "Label10");

    const auto onClick = [this](const char* name, std::function<void()> handler) {
        LateBound::connect(host_->control(QString::fromLatin1(name)), QStringLiteral("Click"), this,
                           [handler](const EventArgs&) { handler(); });
    };
    onClick("CmdNormal1", [this] { IMPORT_NORMAL_SCRIPT(); });
    onClick("Command1", [this] { Command1_Click(); });
}

void FrmWebImport::buildOptionsTab(QWidget* page) {
    QWidget* frame7 = host_->control(QStringLiteral("Frame7"));
    frame7->setParent(page);
    frame7->setGeometry(px(120, 120, 7980, 6600));
    frame7->show();
    auto* frame10 = new QGroupBox(QStringLiteral("Engine Configuration"), frame7);
    frame10->setObjectName(QStringLiteral("Frame10"));
    frame10->setGeometry(px(120, 240, 7740, 5400));
    // The order matters: row k is the box for option k, since options_[k] is read and written with
    // EngineOptions::value(k) and setValue(k). Swapping two rows would show and store a setting
    // under the wrong text. The table needs at least EngineOptions::kCount rows.
    const char* boxes[][2] = {
        {"Check9", "When Import a Song, open an EXPLORER Window"},
        {"Check13", "When Import Plot ,User Comments Etc... Add it without delete the first text"},
        {"ChkSaltaPagina", "Don't Care About Page Not Directly Found And Go On"},
        {"ChkQUICK", "QUICK IMPORT : Takes the first song found and go on"},
        {"ChkTitle", "Import the Song's Title"},
        {"ChkReplace", "Don't replace the information in the fields that already have it"},
        {"ChkSelectNotImpo", "When come back from import, select from list the Songs NOT Imported"},
        {"ChkKeepWeb", "Keep the Original Web Link (Don't replace if already exist)"},
    };
    for (int i = 0; i < EngineOptions::kCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(boxes[i][1]), frame10);
        box->setObjectName(QString::fromLatin1(boxes[i][0]));
        // Boxes stand 600 apart: the first at 360, the second at 960, the eighth at 360 + 7 * 600
        // = 4560. That one ends at 4980, inside the frame's height of 5400.
        box->setGeometry(px(240, 360 + i * 600, 7380, 420));
        options_[i] = box;
    }
    const auto onClick = [this](const char* name, std::function<void()> handler) {
        LateBound::connect(host_->control(QString::fromLatin1(name)), QStringLiteral("Click"), this,
                           [handler](const EventArgs&) { handler(); });
    };
    onClick("Command8", [this] { applyOptions(); });
    onClick("Command7", [this] { cancelOptions(); });
    onClick("Command9", [this] { openHelp(QStringLiteral("engineoptions.htm")); });
}

void FrmWebImport::buildResultTab(QWidget* page) {
    // As with the other tabs, the frame is moved first and then placed and shown. Its text box
    // TxtTotalActors was loaded inside it and comes along.
    QWidget* frame = host_->control(QStringLiteral("xpFrame2"));
    frame->setParent(page);
    frame->setGeometry(px(120, 120, 7980, 6600));
    frame->show();
    ProgressBar1 = new QProgressBar(frame);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(px(120, 360, 7740, 300));
    ProgressBar1->setTextVisible(false);
    label(frame, QStringLiteral("Songs Imported"), px(120, 780, 3750, 270), "Label3");
    LstImported = listView(frame, "LstImported", px(120, 1080, 3750, 2700));
    label(frame, QStringLiteral("Songs Not Imported"), px(4050, 780, 3750, 270), "Label3");
    LstNotImported = listView(frame, "LstNotImported", px(4050, 1080, 3810, 2700));
    label(frame, QStringLiteral("New Artist Found"), px(120, 3900, 3300, 270), "Label3");
    LstNewActors = listView(frame, "LstNewActors", px(120, 4200, 7740, 1800));
    label(frame, QStringLiteral("Total :"), px(6060, 6150, 780, 270), "Label5");
}

// Hosted controls are looked up first, then the plain Qt widgets by object name. The result is
// null if neither has the name; toolbar actions are not widgets and are not found here.
QWidget* FrmWebImport::control(const QString& name) const {
    if (Control* c = host_->control(name)) return c;
    return findChild<QWidget*>(name);
}

// No slash is added between the parts. Other paths here put one after appFolder, so the subfolder
// value has to start with its own.
QString FrmWebImport::scriptsFolder() const { return globale().appFolder + globale().scriptsSubfolder; }

// --- the song tree ---

void FrmWebImport::LOAD_SONGS() {
    showWait(QStringLiteral("Initialising Engine..."));
    // A few rounds of events give the wait window the chance to paint before the database read
    // blocks the thread.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QString key = globale().libraryNodeKey;
    QCoreApplication::processEvents();
    std::vector<SongNode> nodes;
    // Noted next to the read, so that IMPORT_NORMAL_SCRIPT() can compare it with the library open
    // at that time and refuse song IDs that belong to another one.
    listedLibrary_ = libraryDatabase().libraryId();
    try {
        const auto connection = libraryDatabase().connWeb;
        if (connection) nodes = SongListing::load(*connection, key);
    } catch (const Error& e) {
        // Error 3704 passes without a message; other numbers are reported. In both cases the
        // assignment did not take place, so nodes is still empty and the tree gets no rows. A null
        // connection ends the same way.
        if (e.number() != 3704)
            services().message(QStringLiteral("[LOAD_MOVIES] - ") + QString::number(e.number()) +
                               QString::fromStdString(e.description()));
    }
    // Rows are appended and the tree is not cleared, which suits the one call from the
    // constructor; a second call would list the songs twice. Rows start unticked, and
    // SELECT_MOVIE_1() sets the ticks.
    for (const SongNode& node : nodes) {
        auto* item = new QTreeWidgetItem(LstFlick2, QStringList{node.text});
        item->setData(0, kKeyRole, node.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (LstFlick2->topLevelItemCount() > 0) {
        LstFlick2->scrollToItem(LstFlick2->topLevelItem(LstFlick2->topLevelItemCount() - 1));
        LstFlick2->scrollToTop();
    }
    hideWait();
}

void FrmWebImport::SELECT_MOVIE_1() {
    // Songs are matched by their ID, so a grid in another order cannot tick the wrong song.
    std::set<SongId> ids;
    // The function object may be empty, and calling it then would throw. With no selection the set
    // stays empty and the loop unticks every row.
    if (const auto& selection = librarySelection()) {
        for (SongId id : selection()) ids.insert(id);
    }
    LstFlick2->clearSelection();
    for (int i = 0; i < LstFlick2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LstFlick2->topLevelItem(i);
        const bool chosen = ids.count(SongNode::idOf(item->data(0, kKeyRole).toString())) > 0;
        item->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
        item->setSelected(chosen);
        // NoUpdate moves the current row without changing the selection just made. The last chosen
        // row ends up current, and CHECK_NORMAL_SCRIPT() takes its search text from there.
        if (chosen) LstFlick2->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

void FrmWebImport::selectAll() {
    for (int i = 0; i < LstFlick2->topLevelItemCount(); ++i) LstFlick2->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void FrmWebImport::selectNone() {
    for (int i = 0; i < LstFlick2->topLevelItemCount(); ++i)
        LstFlick2->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void FrmWebImport::invertSelection() {
    for (int i = 0; i < LstFlick2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = LstFlick2->topLevelItem(i);
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Counts ticks, not highlighted rows. Both the import and the script check refuse to go on at 0.
int FrmWebImport::checkedSongCount() const {
    int count = 0;
    for (int i = 0; i < LstFlick2->topLevelItemCount(); ++i)
        if (LstFlick2->topLevelItem(i)->checkState(0) == Qt::Checked) ++count;
    return count;
}

// --- the script tree ---

void FrmWebImport::LOAD_SCRIPTS_NORMAL() {
    const ScriptFolder folder(scriptsFolder());
    // The check comes before clear(), so a missing folder leaves the tree as it was.
    if (!folder.exists()) {
        services().message(QString::fromLatin1(kNoScriptsFolder));
        return;
    }
    // Clearing the tree does not touch selectedScript: after "Refresh" the earlier choice still
    // holds, although its node is no longer highlighted.
    TreeScripts1->clear();
    auto* root = new QTreeWidgetItem(TreeScripts1, QStringList{QStringLiteral("Available Scripts")});
    root->setData(0, kKeyRole, QStringLiteral("R"));
    root->setIcon(0, ScriptIcons::icon(QStringLiteral("root")));
    for (const ScriptFolder::TreeSite& site : folder.scriptTree()) {
        // The levels are root, site, script. scriptNodeClicked() relies on this depth to tell a
        // script from a site, so another level would need a change there too.
        auto* node = new QTreeWidgetItem(root, QStringList{QLatin1Char('[') + site.site + QLatin1Char(']')});
        node->setData(0, kKeyRole, site.site);
        node->setIcon(0, ScriptIcons::icon(QStringLiteral("site")));
        for (const ScriptFolder::TreeScript& script : site.scripts) {
            auto* leaf = new QTreeWidgetItem(node, QStringList{script.file});
            leaf->setData(0, kKeyRole, script.file);
            leaf->setIcon(0, ScriptIcons::icon(script.image));
        }
        node->setExpanded(true);
    }
    TreeScripts1->scrollToItem(root);
    root->setExpanded(true);
}

// The first group acts on the chosen script and follows the argument; the second needs no script
// and stays enabled. A key without an action is skipped.
void FrmWebImport::setScriptButtons(bool chosen) {
    for (const char* key : {"edit", "check", "info", "default"})
        if (QAction* a = actions_.value(QString::fromLatin1(key))) a->setEnabled(chosen);
    for (const char* key : {"refresh", "manager", "help"})
        if (QAction* a = actions_.value(QString::fromLatin1(key))) a->setEnabled(true);
}

void FrmWebImport::scriptNodeClicked(QTreeWidgetItem* item) {
    if (!item) return;
    const QString key = item->data(0, kKeyRole).toString();
    // Only a script node (a child of a site node) names a file.
    const bool script = item->parent() && item->parent()->parent() &&
                        key.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    // Clicking the root or a site takes back the earlier choice, so an import cannot run with a
    // script that is no longer the highlighted one.
    if (!script) {
        setScriptButtons(false);
        webImportState().selectedScript = QString::fromLatin1(WebImportState::kNoScript);
        return;
    }
    webImportState().selectedScript = key;
    // Generation 1 holds until the file has been read; chosenGeneration() then replaces it. If the
    // file cannot be read, it stays 1 and the buttons keep their state.
    globale().scriptGeneration = 1;
    const auto data = ScriptFolder(scriptsFolder()).read(key);
    if (!data) return;
    globale().scriptGeneration = std::int16_t(ScriptHeader::chosenGeneration(*data));
    setScriptButtons(true);
}

// --- options ---

void FrmWebImport::LOAD_CONFIG_WEBIMPORT() {
    TxtDefaultNormal->setText(webImportState().defaultScriptName);
    MODIFY_ENGINE_VARIABLE(webImportState().engineOptions.trimmed());
}

// Puts an option text into the boxes: 1 gives a tick, 2 the partial state, anything else no tick.
// engineOptions() is the way back and returns 1, 2 or 0, so a change to one mapping must be made
// in both.
void FrmWebImport::MODIFY_ENGINE_VARIABLE(const QString& options) {
    const EngineOptions values = EngineOptions::parse(options, engineOptions());
    for (int k = 0; k < EngineOptions::kCount; ++k) {
        const int v = values.value(k);
        options_[k]->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    }
}

EngineOptions FrmWebImport::engineOptions() const {
    EngineOptions out;
    for (int k = 0; k < EngineOptions::kCount; ++k) {
        const Qt::CheckState s = options_[k]->checkState();
        out.setValue(k, s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0);
    }
    return out;
}

// The boxes reach the stored options just here. A change that was not applied is lost when the
// window closes, since the saving at close does not read the boxes.
void FrmWebImport::applyOptions() {
    webImportState().engineOptions = engineOptions().toString();
    Settings::save();
}

// Sets the boxes back to the options applied last by reading the stored text again.
void FrmWebImport::cancelOptions() { MODIFY_ENGINE_VARIABLE(webImportState().engineOptions.trimmed()); }

// --- the commands ---

FrmImportEngine& FrmWebImport::runnerWindow() {
    // Made at the first need and then kept. CHECK_NORMAL_SCRIPT() uses the one at hand, while
    // IMPORT_NORMAL_SCRIPT() drops it first to get a new one.
    if (!runner_) runner_ = new FrmImportEngine(*this);
    return *runner_;
}

// Expects selectedScript and scriptGeneration to be set already, by a click in the tree or by
// Command1_Click(). The checks run before the lists are cleared and locked, so a refused start
// leaves the last results on view and the window usable.
void FrmWebImport::IMPORT_NORMAL_SCRIPT() {
    WebImportState& state = webImportState();
    if (!state.hasSelectedScript()) {
        services().message(QString::fromLatin1(kSelectScript));
        return;
    }
    // A batch already running is not started twice.
    if (runner_ && (runner_->runner().batchRunning() || runner_->runner().engineRunning())) return;
    // A song tree read from another library would save into the rows of other songs.
    if (listedLibrary_ != libraryDatabase().libraryId()) {
        services().message(QString::fromLatin1(LibraryDatabase::kOtherLibraryText));
        return;
    }
    // Each batch starts from the runner's load state: the window of the last one is unloaded
    // (once its own calls have returned) and a new one loads.
    if (runner_) {
        // deleteLater() keeps the old window alive until control is back in the event loop. The
        // pointer is cleared at once, otherwise runnerWindow() would hand out the window that is
        // about to go.
        runner_->deleteLater();
        runner_ = nullptr;
    }
    FrmImportEngine& engine = runnerWindow();
    LateBound::set(host_->control(QStringLiteral("TxtTotalActors")), QStringLiteral("Text"), QStringLiteral("0"));
    const int count = checkedSongCount();
    if (count == 0) {
        services().message(QString::fromLatin1(kSelectSong));
        return;
    }
    for (QProgressBar* bar : {ProgressBar1, engine.progressBar()}) {
        // The bar starts at 1 and ends at count + 1, so it takes one step per song: with 3 songs
        // the range is 1 to 4, and three calls of advanceProgress() fill it.
        bar->setRange(1, count + 1);
        bar->setValue(1);
    }
    Globale& g = globale();
    // One ticked song leaves saving to the user, with the save button enabled. From two songs on,
    // autosave is on and that button is disabled.
    g.autosaveMode = count >= 2;
    // The toolbar's "check" sets this flag and leaves it set, so it has to be cleared here before
    // a real import.
    g.checkOnlyMode = false;
    if (FrmConfiguration::instance().ChkUpdates() == 1) {
        ReleaseCheck::ServicesUi ui;
        ui.onShowWait = [](const std::string& caption) { showWait(QString::fromStdString(caption)); };
        ui.onUnloadWait = [] { hideWait(); };
        engine.runner().CHECK_UPDATES(ui);
    }
    WindowPlacement::showCentred(&engine, this);
    // song() answers by position and reads the tick at that moment, so the tree must stay as it is
    // while the batch runs. batchEnded() enables both widgets again.
    SSTab1->setEnabled(false);
    LstFlick2->setEnabled(false);
    LstImported->clear();
    LstNotImported->clear();
    if (g.autosaveMode)
        engine.setButton(QStringLiteral("Command1"), false, QStringLiteral("Autosave Active"));
    else
        engine.setButton(QStringLiteral("Command1"), true, QStringLiteral("Save Information!"));
    engine.setButton(QStringLiteral("Command6"), !g.autosaveMode);
    QCoreApplication::processEvents();
    // Read from the boxes and not from the stored text, so ticks that were not applied yet count
    // for these labels too.
    const EngineOptions options = engineOptions();
    if (options.ticked(EngineOptions::SkipWithoutPage))
        engine.setButton(QStringLiteral("Command3"), false, QStringLiteral("AutoSkip Active"));
    else
        engine.setButton(QStringLiteral("Command3"), true, QStringLiteral("&Skip!"));
    // Generations 0 and 1 share a label. With any other number than 0, 1 or 2 the field keeps its
    // text.
    if (g.scriptGeneration == 0 || g.scriptGeneration == 1)
        engine.setFieldText(QStringLiteral("TxtScriptGeneration"), QStringLiteral("Detected 1st Generation Script"));
    else if (g.scriptGeneration == 2)
        engine.setFieldText(QStringLiteral("TxtScriptGeneration"), QStringLiteral("Detected 2nd Generation Script"));
    engine.setFieldText(QStringLiteral("TxtChooseMade"), options.ticked(EngineOptions::OnlyEmptyFields)
                                                             ? QStringLiteral("MODE : Import ONLY empty fields")
                                                             : QStringLiteral("MODE : Import ALL fields (ignore existing data)"));
    if (g.showDownloadMonitor.trimmed() == QLatin1String("1")) engine.showMonitor();
    // Comes last: the flags, the cleared lists, the progress range and the buttons have to be
    // ready before the first song is taken.
    engine.runner().startBatch();
}

// Runs the script named in the text box, which may differ from the stored default, since typing
// there does not store it. The shared choice changes after the file was read, so a wrong name
// leaves the earlier choice in place; a good one stays chosen after the import.
void FrmWebImport::Command1_Click() {
    const QString name = TxtDefaultNormal->text();
    if (name.isEmpty()) {
        services().message(QString::fromLatin1(kNoDefault));
        return;
    }
    // Only a script of the scripts folder: the box's text is a file name, never a path.
    const auto data = ScriptFolder(scriptsFolder()).read(name);
    if (!data) {
        services().message(QString::fromLatin1(kDefaultMissing));
        return;
    }
    webImportState().selectedScript = name;
    globale().scriptGeneration = std::int16_t(ScriptHeader::chosenGeneration(*data));
    IMPORT_NORMAL_SCRIPT();
}

void FrmWebImport::CHECK_NORMAL_SCRIPT() {
    const WebImportState& state = webImportState();
    if (!state.hasSelectedScript()) {
        services().message(QString::fromLatin1(kSelectScript));
        return;
    }
    if (checkedSongCount() == 0) {
        services().message(QString::fromLatin1(kSelectSong));
        return;
    }
    QTreeWidgetItem* current = LstFlick2->currentItem();
    // At least one song must be ticked, yet the search text comes from the current row and just if
    // it is highlighted. Otherwise the script is checked with an empty search text.
    const QString search = current && current->isSelected() ? current->text(0) : QString();
    const QString path = ScriptFolder(scriptsFolder()).scriptPath(state.selectedScript).value_or(QString());
    runnerWindow().runner().checkScript(path, search);
}

void FrmWebImport::toolbarClick(const QString& key) {
    WebImportState& state = webImportState();
    if (key == QLatin1String("default")) {
        if (!state.hasSelectedScript()) {
            services().message(QString::fromLatin1(kSelectScript));
            return;
        }
        // The box, the state and the saved settings are updated together, so the next window shows
        // the same default.
        TxtDefaultNormal->setText(state.selectedScript);
        state.defaultScriptName = state.selectedScript;
        Settings::save();
    } else if (key == QLatin1String("edit")) {
        if (!state.hasSelectedScript()) {
            services().message(QString::fromLatin1(kSelectScript));
            return;
        }
        if (const auto path = ScriptFolder(scriptsFolder()).scriptPath(state.selectedScript))
            QuillpadLauncher::open(globale().appFolder, *path);
    } else if (key == QLatin1String("check")) {
        // Must be set before the check starts. It stays set until the next import clears it.
        globale().checkOnlyMode = true;
        CHECK_NORMAL_SCRIPT();
    } else if (key == QLatin1String("refresh")) {
        LOAD_SCRIPTS_NORMAL();
    } else if (key == QLatin1String("manager")) {
        // The manager's load() takes its folder from this mode, so the mode is set before load()
        // is called.
        state.scriptFolderMode = 1;
        FrmScriptManager& manager = FrmScriptManager::instance();
        // The manager may be closed after this window is gone. The callback therefore captures
        // nothing and asks hasInstance() first; instance() alone would open a new import window.
        manager.setOnClose([] {
            if (FrmWebImport::hasInstance()) FrmWebImport::instance().LOAD_SCRIPTS_NORMAL();
        });
        // The manager window is kept between openings, so its lists are read again here to show
        // the folder as it is now.
        manager.load();
        WindowPlacement::showCentred(&manager, this);
    } else if (key == QLatin1String("help")) {
        openHelp(QStringLiteral("scripts.htm"));
    }
    // "info" has no action.
}

void FrmWebImport::openHelp(const QString& page) {
    openOrReport(globale().appFolder + QStringLiteral("/help/") + page);
}

void FrmWebImport::openScriptsSite() { openOrReport(QString::fromLatin1(kScriptsSite)); }

// --- BatchWindow ---

int FrmWebImport::songCount() const { return LstFlick2->topLevelItemCount(); }

// Positions count from 1: position 1 is tree row 0. Position 0, a negative one or one past the end
// gives an empty SongNode.
SongNode FrmWebImport::song(int position) const {
    QTreeWidgetItem* item = position >= 1 ? LstFlick2->topLevelItem(position - 1) : nullptr;
    if (!item) return {};
    return SongNode{item->data(0, kKeyRole).toString(), item->text(0), item->checkState(0) == Qt::Checked};
}

// A song whose key is already listed is not added again. New entries go to the top, so the list
// reads from the latest to the earliest; batchEnded() depends on that order.
void FrmWebImport::addListEntry(QTreeWidget* list, const SongNode& song) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, kKeyRole).toString() == song.key) return;
    auto* item = new QTreeWidgetItem(QStringList{song.text});
    item->setData(0, kKeyRole, song.key);
    list->insertTopLevelItem(0, item);
}

void FrmWebImport::addImported(const SongNode& song) { addListEntry(LstImported, song); }
void FrmWebImport::addNotImported(const SongNode& song) { addListEntry(LstNotImported, song); }

// Stops at the maximum, so calls beyond the song count change nothing.
void FrmWebImport::advanceProgress() {
    if (ProgressBar1->value() < ProgressBar1->maximum()) ProgressBar1->setValue(ProgressBar1->value() + 1);
}

// Unlocking comes before the early return, so the window becomes usable again whatever the option
// says.
void FrmWebImport::batchEnded(bool selectNotImported) {
    SSTab1->setEnabled(true);
    LstFlick2->setEnabled(true);
    if (!selectNotImported) return;
    LstFlick2->clearSelection();
    // The tree keeps one selected node: the one of the last entry found.
    for (int e = 0; e < LstNotImported->topLevelItemCount(); ++e) {
        // Entries stand newest first, so the last one visited is the song that failed first. If A,
        // B and C fail in turn, the list is C, B, A and the loop ends with A selected. If nothing
        // failed, the selection stays empty.
        const QString key = LstNotImported->topLevelItem(e)->data(0, kKeyRole).toString();
        for (int i = 0; i < LstFlick2->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = LstFlick2->topLevelItem(i);
            if (item->data(0, kKeyRole).toString() == key) {
                LstFlick2->clearSelection();
                item->setSelected(true);
                LstFlick2->setCurrentItem(item);
            }
        }
    }
}

void FrmWebImport::closeEvent(QCloseEvent* event) {
    // The runner works on this window's lists: it closes once its batch has ended.
    if (runner_ && (runner_->runner().batchRunning() || runner_->runner().engineRunning())) {
        // Brings the engine window to the front, so the user sees what keeps this one open. The
        // ignored event leaves the window and its lists in place.
        runner_->raise();
        event->ignore();
        return;
    }
    // Reset before Settings::save(), so the saving sees it switched off. This is reached just when
    // the close goes ahead, after which WA_DeleteOnClose destroys a window made by instance().
    globale().showEngineProgress = false;
    Settings::save();
    QWidget::closeEvent(event);
}

}  // namespace sv
