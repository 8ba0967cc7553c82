/*
 * Shows the script files of one folder and of its obsolete/ subfolder in two lists, and moves the
 * selected files from one to the other. The constructor leaves both lists empty: load() has to run
 * first, because it sets folderName_, from which both folder paths are built. A row carries its
 * file name as item data, and moving, editing and the details box go by that name and not by the
 * shown text. After a move both lists are read from disk again, so they show what really happened.
 * Closing the window runs the callback given to setOnClose().
 */
#include "webimport/FrmScriptManager.h"

#include "core/Globale.h"
#include "core/Services.h"
#include "webimport/QuillpadLauncher.h"
#include "webimport/ScriptFolder.h"
#include "webimport/ScriptHeader.h"
#include "webimport/ScriptIcons.h"
#include "webimport/TwipsLayout.h"
#include "webimport/WebImportState.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace sv {

namespace {

QRect px(int left, int top, int width, int height) { return TwipsLayout::rect(left, top, width, height); }

// A QPointer turns null by itself when the window is destroyed, so instance() then makes a new one
// and hasInstance() answers false without touching a dead pointer.
QPointer<FrmScriptManager>& theInstance() {
    static QPointer<FrmScriptManager> instance;
    return instance;
}

constexpr int kKeyRole = Qt::UserRole;

}  // namespace

FrmScriptManager::FrmScriptManager(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmScriptManager"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(px(0, 0, 7200, 7800).size());

    // Builds one frame with its list, count label and Edit button. The list and label come in as
    // references to the member pointers, so the call fills LstActive or LstObsolete directly; the
    // button is returned because just the connect below needs it. Positions inside are relative to
    // the frame.
    auto makeFrame = [this](const char* name, const char* caption, int top, QListWidget*& list, QLabel*& count,
                            const char* listName, const char* countName, const char* editName) {
        auto* frame = new QGroupBox(QString::fromLatin1(caption), this);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setGeometry(px(120, top, 6960, 3180));
        list = new QListWidget(frame);
        list->setObjectName(QString::fromLatin1(listName));
        list->setGeometry(px(120, 300, 6720, 2280));
        list->setViewMode(QListView::ListMode);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setIconSize(QSize(16, 16));
        count = new QLabel(frame);
        count->setObjectName(QString::fromLatin1(countName));
        count->setGeometry(px(120, 2700, 3000, 300));
        auto* edit = new QPushButton(QStringLiteral("Edit"), frame);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setGeometry(px(5640, 2640, 1200, 420));
        return edit;
    };
    QPushButton* edit1 =
        makeFrame("Frame1", "Active Scripts", 120, LstActive, Label1, "LstActive", "Label1", "Command1");
    QPushButton* edit2 =
        makeFrame("Frame2", "Obsolete Scripts", 4320, LstObsolete, Label2, "LstObsolete", "Label2", "Command2");

    // The arrows sit in the gap between the frames: the first ends at 120 + 3180 = 3300, the
    // second starts at 4320, and the buttons span 3420 to 4200.
    auto* down = new QPushButton(this);
    down->setObjectName(QStringLiteral("Command3"));
    down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    down->setToolTip(QStringLiteral("Move Selected to Obsolete folder"));
    down->setGeometry(px(2640, 3420, 780, 780));
    auto* up = new QPushButton(this);
    up->setObjectName(QStringLiteral("Command6"));
    up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    up->setToolTip(QStringLiteral("Move Selected to Active folder"));
    up->setGeometry(px(3780, 3420, 780, 780));

    connect(edit1, &QPushButton::clicked, this, &FrmScriptManager::editActive);
    connect(edit2, &QPushButton::clicked, this, &FrmScriptManager::editObsolete);
    connect(down, &QPushButton::clicked, this, &FrmScriptManager::moveToObsolete);
    connect(up, &QPushButton::clicked, this, &FrmScriptManager::moveToActive);
    connect(LstActive, &QListWidget::itemDoubleClicked, this, [this] { showDetails(); });
}

FrmScriptManager& FrmScriptManager::instance() {
    QPointer<FrmScriptManager>& p = theInstance();
    if (!p) p = new FrmScriptManager();
    return *p;
}

bool FrmScriptManager::hasInstance() { return !theInstance().isNull(); }

// Both folder paths end in a slash. With a folder name of "abc" this gives <appFolder>/abc/ and
// obsoleteFolder() gives <appFolder>/abc/obsolete/.
QString FrmScriptManager::activeFolder() const {
    return globale().appFolder + QLatin1Char('/') + folderName_ + QLatin1Char('/');
}

QString FrmScriptManager::obsoleteFolder() const { return activeFolder() + QStringLiteral("obsolete/"); }

// The mode is read here and nowhere else in this class, so a caller changes scriptFolderMode first
// and then calls load(). The name must be set before the two fills, which build their paths from
// it.
void FrmScriptManager::load() {
    folderName_ = ScriptFolder::folderName(webImportState().scriptFolderMode);
    LOAD_ACTIVE_SCRIPTS();
    LOAD_OBSOLETE_SCRIPTS();
}

void FrmScriptManager::LOAD_ACTIVE_SCRIPTS() { fill(LstActive, Label1, activeFolder()); }
void FrmScriptManager::LOAD_OBSOLETE_SCRIPTS() { fill(LstObsolete, Label2, obsoleteFolder()); }

// Returns false after two messages if the folder is missing. The list is cleared after that check,
// so a failed fill keeps the old rows and the old count.
bool FrmScriptManager::fill(QListWidget* list, QLabel* count, const QString& folder) {
    const ScriptFolder scripts(folder);
    if (folder.isEmpty() || !scripts.exists()) {
        services().message(QStringLiteral("The Directory ") + folder +
                           QStringLiteral(" Doesn't Exist!  -> Bad Installation??"));
        services().message(QString::fromLatin1(kReport));
        return false;
    }
    list->clear();
    const std::vector<ScriptFolder::ListRow> rows = scripts.listRows();
    // Inserting at index 0 turns the order round: rows A, B, C from listRows() appear as C, B, A,
    // and the row selected below is C.
    for (const ScriptFolder::ListRow& row : rows) {
        auto* item = new QListWidgetItem(ScriptIcons::icon(row.image), row.text);
        item->setData(kKeyRole, row.file);
        list->insertItem(0, item);
    }
    count->setText(QString::number(rows.size()));
    // The first row is drawn as the current one; make it the selected one too, so that Edit
    // acts on the row that looks chosen.
    if (list->count() > 0) list->setCurrentRow(0);
    return true;
}

// The loop moves files and leaves the list items alone, so the indexes stay valid until both lists
// are filled again. A file whose move was refused therefore shows up in its old list.
void FrmScriptManager::move(QListWidget* list, const QString& from, const QString& to) {
    const ScriptFolder source(from);
    const ScriptFolder target(to);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // A move onto a script of the same name is refused; both files stay.
        if (item->isSelected()) source.moveTo(item->data(kKeyRole).toString(), target);
    }
    LOAD_ACTIVE_SCRIPTS();
    LOAD_OBSOLETE_SCRIPTS();
}

void FrmScriptManager::moveToObsolete() { move(LstActive, activeFolder(), obsoleteFolder()); }
void FrmScriptManager::moveToActive() { move(LstObsolete, obsoleteFolder(), activeFolder()); }

// Several rows can be selected, but just the current one is opened. The current row may itself be
// unselected, for instance after a Ctrl+click, and then nothing opens.
void FrmScriptManager::edit(QListWidget* list, const QString& folder) {
    QListWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected() || item->text().isEmpty()) return;
    if (const auto path = ScriptFolder(folder).scriptPath(item->data(kKeyRole).toString()))
        QuillpadLauncher::open(globale().appFolder, *path);
}

void FrmScriptManager::editActive() { edit(LstActive, activeFolder()); }
void FrmScriptManager::editObsolete() { edit(LstObsolete, obsoleteFolder()); }

// Works on the current row of the active list, and returns an empty text without a message if
// there is none or its file cannot be read.
QString FrmScriptManager::showDetails() {
    QListWidgetItem* item = LstActive->currentItem();
    if (!item) return {};
    const ScriptFolder folder(activeFolder());
    const QString name = item->data(kKeyRole).toString();
    const auto data = folder.read(name);
    if (!data) return {};
    const ScriptHeader::Details d = ScriptHeader::details(*data);
    // The arg() call with several strings fills the places in one pass, so a "%1" inside a header
    // field stays as text and is not replaced by a later value.
    const QString text = QStringLiteral("Quality: %1\nAuthor: %2\nDate: %3\nWeb site: %4\nNote: %5\nGeneration: %6\n"
                                        "File: %7")
                             .arg(d.quality, d.author, d.dateBuild, d.website, d.note, d.generation,
                                  *folder.scriptPath(name));
    services().message(text, MsgButtons::Ok, MsgIcon::Information, item->text());
    return text;
}

// The callback stays set after it has run, so it runs again at the next close until setOnClose()
// replaces it.
void FrmScriptManager::closeEvent(QCloseEvent* event) {
    if (onClose_) onClose_();
    event->accept();
}

}  // namespace sv
