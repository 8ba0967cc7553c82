/*
 * Lets the user list folders, scans them for music through MusicImporter and has the library
 * reload when the scan ends. The scan runs inside the Start click: its pump processes window
 * events between steps, so Cancel, close, program quit and even deletion of the window can arrive
 * while importMusic is still on the call stack. For that reason scanning_ blocks a second start,
 * running_ points to the importer only while it can be asked to stop, and QPointer guards are
 * checked after the scan before members are touched. Stopping is a request; the end of the scan
 * then decides on reports and a postponed close.
 */
#include "songs/FrmImportMP3.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/FormHost.h"
#include "controls/host/SystemColors.h"
#include "windows/WindowHeading.h"
#include "core/Error.h"
#include "core/Services.h"
#include "core/database/DbError.h"
#include "core/database/LibraryDatabase.h"
#include "library/FrmGriglia.h"
#include "songs/MusicImporter.h"
#include "songs/cBrowseForFolder.h"
#include "windows/ToolWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

namespace sv {

namespace {

// The stored design of the window's Velumkit controls (twips; every button of the program
// shares button type 3 and colour scheme 1).
const char* const kFormData = R"({"controls": [
  {"name": "xpFrame3", "class": "Velumkit.xpFrame", "left": 0, "top": 0, "width": 7800, "height": 780,
   "properties": {"Caption": ""}},
  {"name": "xpFrame2", "class": "Velumkit.xpFrame", "left": 120, "top": 840, "width": 7560, "height": 3480,
   "properties": {"Caption": "Setting up Folders and Options"}},
  {"name": "xpFrame1", "class": "Velumkit.xpFrame", "left": 120, "top": 4380, "width": 7560, "height": 900,
   "properties": {"Caption": "Files..."}},
  {"name": "xpCommandButton2", "class": "Velumkit.xpCommandButton", "left": 5940, "top": 1440, "width": 1560,
   "height": 375, "properties": {"btype": 3, "coltype": 1, "tx": "Add Folder", "focusr": true}},
  {"name": "xpCommandButton3", "class": "Velumkit.xpCommandButton", "left": 5940, "top": 1920, "width": 1560,
   "height": 375, "properties": {"btype": 3, "coltype": 1, "tx": "Remove Folder", "focusr": true}},
  {"name": "xpCommandButton4", "class": "Velumkit.xpCommandButton", "left": 4200, "top": 5400, "width": 1680,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "Start Scanning...", "enab": false,
   "focusr": true}},
  {"name": "xpCommandButton1", "class": "Velumkit.xpCommandButton", "left": 6000, "top": 5400, "width": 1680,
   "height": 420, "visible": false, "properties": {"btype": 3, "coltype": 1, "tx": "Cancel", "focusr": true}}
]})";

// Twips per pixel, fixed at 15 (96 dpi), so the 7800 by 6480 window becomes 520 by 432 pixels.
constexpr int kTwips = 15;

// Converts a design rectangle from twips to pixels. The division drops fractions, so use multiples
// of 15: px(300, 1140, 3000, 270) gives 20, 76, 200, 18.
QRect px(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

// The function-local static is built on first use, so setLibraryReload can be called at any time.
// An empty function means that no reload was set, and reloadLibrary then looks for the library
// window itself.
std::function<void()>& libraryReload() {
    static std::function<void()> reload;
    return reload;
}

// The QPointer turns null by itself when the window is destroyed, so instance() then builds a new
// one instead of returning a dangling reference.
QPointer<FrmImportMP3>& theInstance() {
    static QPointer<FrmImportMP3> instance;
    return instance;
}

// How often a running scan lets window messages through.
constexpr int kPumpMillis = 20;

// How many failures the closing report lists by name; the rest are counted.
constexpr int kListedFailures = 15;

}  // namespace

FrmImportMP3::FrmImportMP3(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmImportMP3"));
    setWindowTitle(QStringLiteral("Import MP3 Files..."));
    setFixedSize(7800 / kTwips, 6480 / kTwips);

    registry_ = std::make_unique<ControlRegistry>();
    host_ = std::make_unique<FormHost>(this, *registry_);
    ToolWindow::loadDesign(*host_, kFormData, {"xpFrame3", "xpFrame2", "xpFrame1"});
    // The whole window wears the face colour its frames are drawn on, so no grey shows
    // between and around them.
    if (const SimpleSite* site = host_->site(QStringLiteral("xpFrame2"))) {
        QPalette face = palette();
        face.setColor(QPalette::Window, SystemColors::toQColor(site->systemColors().translate(
                                            SystemColors::systemColor(SystemColors::ButtonFace))));
        setPalette(face);
        setAutoFillBackground(true);
    }

    WindowHeading::add(this, style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32),
                       QStringLiteral("Import MP3 Files"), QStringLiteral("Automatically scan hard disk for MP3"), 6600);

    auto* label2 = new QLabel(QStringLiteral("Folders to scan:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(px(300, 1140, 3000, 270));

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setColumnCount(1);
    TreeView1->header()->hide();
    TreeView1->setRootIsDecorated(false);
    TreeView1->setGeometry(px(300, 1440, 5460, 2220));
    TreeView1->clear();  // the load empties the folder list

    ChkPicture = new QCheckBox(QStringLiteral("Search for album pictures in folders"), this);
    ChkPicture->setObjectName(QStringLiteral("ChkPicture"));
    ChkPicture->setGeometry(px(300, 3840, 5460, 300));

    Label1 = new QLabel(QStringLiteral("No files analized yet..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(300, 4740, 7200, 300));
    // Label1 shows file paths during a scan; plain text keeps a name with markup characters, such
    // as "<b>", from being rendered as rich text.
    Label1->setTextFormat(Qt::PlainText);

    StatusBar1 = ToolWindow::addStatusBar(this);

    // The captions stand in kFormData: button 2 is Add Folder, button 4 is Start Scanning and
    // button 1 is Cancel.
    ToolWindow::onClick(*host_, "xpCommandButton2", this, [this] { AddFolderClick(); });
    ToolWindow::onClick(*host_, "xpCommandButton4", this, [this] { StartClick(); });
    ToolWindow::onClick(*host_, "xpCommandButton1", this, [this] { CancelClick(); });
    // "Remove Folder" has no action.

    // A program that quits while a scan runs stops it after the file in hand.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &FrmImportMP3::stopScan);
}

// The window can be destroyed from within the scan's own event pump. The importer belongs to
// importMusic further up the stack, so it is still alive here and is only asked to stop.
FrmImportMP3::~FrmImportMP3() {
    if (running_) running_->requestStop();
}

FrmImportMP3& FrmImportMP3::instance() {
    QPointer<FrmImportMP3>& p = theInstance();
    if (!p) p = new FrmImportMP3();
    return *p;
}

bool FrmImportMP3::hasInstance() { return !theInstance().isNull(); }

void FrmImportMP3::setLibraryReload(std::function<void()> reload) { libraryReload() = std::move(reload); }

QWidget* FrmImportMP3::control(const QString& name) const { return host_->control(name); }

// Gives the listed paths in display order; this is the list handed to the importer.
QStringList FrmImportMP3::folders() const {
    QStringList out;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) out << TreeView1->topLevelItem(i)->text(0);
    return out;
}

void FrmImportMP3::setControlEnabled(const QString& name, bool enabled) { host_->setEnabled(name, enabled); }

// A name for which control() gives null is ignored.
void FrmImportMP3::setControlVisible(const QString& name, bool visible) {
    if (QWidget* w = control(name)) w->setVisible(visible);
}

// Returns the chosen folder with a trailing slash, or an empty string when there is nothing to
// add. A picker error is shown here and also ends as an empty string, so the caller needs just one
// test.
QString FrmImportMP3::CHOOSE_FOLDER() {
    cBrowseForFolder picker;
    picker.setHwndOwner(this);
    picker.setUseNewUI(true);
    picker.setTitle(QStringLiteral("Choose Folder to import MP3 files from"));
    QString path;
    try {
        path = picker.BrowseForFolder();
    } catch (const Error& e) {
        services().message(QString::number(e.number()) + QString::fromStdString(e.description()));
        return {};
    }
    // Gives each path one form: "/music" and "/music/" both become "/music/", so the duplicate
    // test in AddFolderClick matches them, while "/" stays as it is.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

void FrmImportMP3::AddFolderClick() {
    if (scanning_) return;
    const QString path = CHOOSE_FOLDER();
    if (path.isEmpty()) return;
    const QString key = QStringLiteral("ROOTBASE") + path;
    // A folder already listed is selected rather than listed twice.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = TreeView1->topLevelItem(i);
        // The comparison is on the exact text: a subfolder of a listed folder counts as a
        // different entry.
        if (item->data(0, Qt::UserRole).toString() == key) {
            TreeView1->setCurrentItem(item);
            setControlEnabled(QStringLiteral("xpCommandButton4"), true);
            return;
        }
    }
    // Passing the tree as parent both appends the item and gives the tree ownership of it.
    auto* item = new QTreeWidgetItem(TreeView1, QStringList{path});
    item->setData(0, Qt::UserRole, key);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    setControlEnabled(QStringLiteral("xpCommandButton4"), true);
}

// Returns only after the whole scan, since importMusic runs to its end here. The steps after it
// depend on how the scan ended: quietly at program quit, otherwise with the failures and then the
// closing message.
void FrmImportMP3::StartClick() {
    if (scanning_) return;
    QPointer<FrmImportMP3> self(this);
    importMusic();
    // Events handled during the scan may have deleted the window; no member may be touched then.
    if (!self) return;
    if (endQuietly_) {
        endQuietly_ = false;  // the program is closing: no message boxes on the way out
    } else {
        reportFailures();
        services().message(QStringLiteral("Import Complete"));
    }
    // Carries out the close that closeEvent put off. scanning_ is false by now, so this second
    // close event is let through.
    if (closeAfterScan_) {
        closeAfterScan_ = false;
        close();
    }
}

// This click arrives through the scan's event pump, so the scan stands still until the question is
// answered. Any answer but OK lets it go on.
void FrmImportMP3::CancelClick() {
    if (!scanning_) return;
    const MsgAnswer answer = services().message(QStringLiteral("Are you sure you want stop import?"),
                                                MsgButtons::OkCancel, MsgIcon::Question,
                                                QStringLiteral("STOP Import?"));
    if (answer == MsgAnswer::Ok) requestStop();
}

// Does nothing when no importer is running. Otherwise it only sets the request; importMusic cleans
// up once run() has returned.
void FrmImportMP3::requestStop() {
    if (running_) running_->requestStop();
}

// Connected to the application's aboutToQuit. The quiet flag is set only during a scan, and
// StartClick reads and clears it when that scan ends.
void FrmImportMP3::stopScan() {
    if (!running_) return;
    endQuietly_ = true;
    requestStop();
}

// Switches the window between its idle and scanning states: the inputs are locked and Cancel is
// shown only while a scan runs.
void FrmImportMP3::setScanning(bool on) {
    scanning_ = on;
    setControlEnabled(QStringLiteral("xpCommandButton2"), !on);
    // After a scan Start comes back only if there is a folder to scan; with an empty list it stays
    // disabled.
    setControlEnabled(QStringLiteral("xpCommandButton4"), !on && TreeView1->topLevelItemCount() > 0);
    setControlVisible(QStringLiteral("xpCommandButton1"), on);
    ChkPicture->setEnabled(!on);
    emit scanningChanged(on);
}

// Runs one scan from start to end and leaves its failures in lastFailures_ for reportFailures. If
// the connection is not open or the importer cannot be made, a single failure without a path is
// recorded and the library is reloaded, without ever entering the scanning state.
void FrmImportMP3::importMusic() {
    if (scanning_) return;
    endQuietly_ = false;
    lastFailures_.clear();
    LibraryDatabase& lib = libraryDatabase();
    // A copy: a reload of the library while the scan runs cannot pull it away.
    const std::shared_ptr<db::Connection> connection = lib.connImport;
    if (!connection || !connection->isOpen()) {
        const Error e = db::dbError(db::kErrConnectionInvalid, "FrmImportMP3");
        lastFailures_.push_back({QString(), QString::number(e.number()) + QString::fromStdString(e.description())});
        reloadLibrary();
        return;
    }

    std::unique_ptr<MusicImporter> importer;
    try {
        importer = std::make_unique<MusicImporter>(connection);
    } catch (const Error& e) {
        lastFailures_.push_back({QString(), QString::number(e.number()) + QString::fromStdString(e.description())});
        reloadLibrary();
        return;
    }
    // The callbacks below run during the scan and may outlive the window, so each tests this
    // guarded pointer before using a member.
    QPointer<FrmImportMP3> self(this);
    // A plain pointer for the pump and running_; the unique_ptr keeps ownership and outlasts the
    // run() call in which the pump is used.
    MusicImporter* raw = importer.get();
    importer->setSearchPictures(ChkPicture->isChecked());
    importer->setFileStarted([self](const QString& path) {
        if (self) self->Label1->setText(path);
    });
    importer->setNoFrameHeader([self] {
        if (self) self->StatusBar1->showMessage(QStringLiteral("Not a MP3 file..."));
    });
    // Messages are let through every few hundredths of a second, not after every file: the
    // window stays as responsive, the scan does not pay a round of the event loop per file.
    importer->setPump(
        [self, raw] {
            QCoreApplication::processEvents();
            if (!self) raw->requestStop();  // the window went away: stop, touch nothing of it
        },
        kPumpMillis);

    // Must be set before run(), since Cancel, close and quit reach the importer through it.
    running_ = raw;
    setScanning(true);
    importer->run(folders());
    if (!self) return;  // the importer is still owned here and ends with this call
    // Cleared before importer.reset() below, so that no stop request can reach a destroyed
    // importer.
    running_ = nullptr;
    // Copied out now because the importer, which holds the list, is destroyed before the report is
    // shown.
    for (const ImportFailure& f : importer->failures()) {
        lastFailures_.push_back({f.path, f.description});
    }
    importer.reset();
    setScanning(false);
    reloadLibrary();
}

// Shows one message for all failures, or none if there were none.
void FrmImportMP3::reportFailures() {
    if (lastFailures_.isEmpty()) return;
    QString text = QStringLiteral("%1 item(s) could not be imported:").arg(lastFailures_.size());
    int listed = 0;
    for (const Failure& f : lastFailures_) {
        // The test precedes the increment, so 15 entries are listed before it holds: 17 failures
        // give 15 lines and "... and 2 more.", exactly 15 give no extra line.
        if (listed++ == kListedFailures) {
            text += QStringLiteral("\n... and %1 more.").arg(lastFailures_.size() - kListedFailures);
            break;
        }
        // A failure without a path concerns the scan as a whole and shows just its text.
        text += QLatin1Char('\n') + (f.path.isEmpty() ? f.text : f.path + QStringLiteral(": ") + f.text);
    }
    services().message(text, MsgButtons::Ok, MsgIcon::Exclamation);
}

// Uses the function from setLibraryReload when there is one, otherwise reloads the first library
// window found among the application's widgets. With neither, nothing happens.
void FrmImportMP3::reloadLibrary() {
    if (const auto& reload = libraryReload()) {
        reload();
        return;
    }
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* library = qobject_cast<FrmGriglia*>(w)) {
            library->LOADING_THE_WHOLE_DB();
            return;
        }
    }
}

// Only installs the hook; the import window is created when the hook is first called. A null
// result tells the caller that no window could be made, after the error has been shown.
void FrmImportMP3::attachToLibraryWindow() {
    FrmGriglia::hooks().folderImportWindow = []() -> QWidget* {
        try {
            return &FrmImportMP3::instance();
        } catch (const Error& e) {
            // Its controls could not be made (a control library not registered): say so
            // instead of ending the program from inside a click.
            services().message(QString::number(e.number()) + QString::fromStdString(e.description()));
            return nullptr;
        }
    };
}

void FrmImportMP3::closeEvent(QCloseEvent* event) {
    if (scanning_) {
        // The scan stops after the file in hand; the window closes when it has ended.
        closeAfterScan_ = true;
        // Ignoring the event keeps the window alive while importMusic still uses it; StartClick
        // closes it afterwards.
        requestStop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace sv
