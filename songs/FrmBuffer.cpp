#include "songs/FrmBuffer.h"

#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "core/Error.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/LibrarySwitch.h"
#include "songs/FrmEditMP3.h"
#include "songs/LookupList.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTreeWidget>

#include <cstring>

namespace sv {

namespace {

// The stored design of the window's Velumkit controls (twips).
const char* const kFormData = R"({"controls": [
  {"name": "Text2", "class": "Velumkit.xpTextBox", "left": 4110, "top": 1170, "width": 1050, "height": 330,
   "properties": {}},
  {"name": "Text1", "class": "Velumkit.xpTextBox", "left": 4110, "top": 1620, "width": 2730, "height": 330,
   "properties": {}},
  {"name": "Command1", "class": "Velumkit.xpCommandButton", "left": 3930, "top": 2880, "width": 1500,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "New", "focusr": true}},
  {"name": "Command5", "class": "Velumkit.xpCommandButton", "left": 5520, "top": 2880, "width": 1500,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "Save", "focusr": true}},
  {"name": "Command2", "class": "Velumkit.xpCommandButton", "left": 3930, "top": 3390, "width": 1500,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "Delete", "focusr": true}},
  {"name": "Command4", "class": "Velumkit.xpCommandButton", "left": 5520, "top": 3390, "width": 1500,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "Refresh", "focusr": true}},
  {"name": "Command3", "class": "Velumkit.xpCommandButton", "left": 5520, "top": 5250, "width": 1500,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "Exit", "focusr": true}}
]})";

QPointer<FrmBuffer>& theInstance() {
    static QPointer<FrmBuffer> instance;
    return instance;
}

// What each list line keeps beside its text: the entry's key and its ID as listed.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

QString saveError(const Error& e) {
    return QString::number(e.number()) + QLatin1Char(' ') + QString::fromStdString(e.description());
}

// An entry's text as a message quotes it: a long one by its beginning only.
QString quoted(const QString& data) {
    constexpr qsizetype kShown = 60;
    return QLatin1Char('"') + (data.size() > kShown ? data.left(kShown) + QStringLiteral("...") : data) +
           QLatin1Char('"');
}

}  // namespace

FrmBuffer::FrmBuffer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmBuffer"));
    setWindowTitle(QStringLiteral("Listwright"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(480, 392);
    // Its entries are rows of the library open now: at a switch it closes as Exit closes it.
    LibrarySwitch::closeAtSwitch(this);

    auto* label2 = new QLabel(QString::fromLatin1(kHeading), this);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = label2->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    label2->setFont(bold);
    label2->setGeometry(12, 8, 456, 22);
    Label7 = new QLabel(QStringLiteral("Database :"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setGeometry(12, 34, 456, 18);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(1);
    ListView1->header()->hide();
    ListView1->setRootIsDecorated(false);
    ListView1->setSortingEnabled(false);
    ListView1->setGeometry(12, 58, 240, 322);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { listClick(); });
    // An entry chosen with the keyboard fills the boxes as a click does: otherwise Save would
    // write the boxes' text, the entry shown before, into the line the arrow keys moved to.
    // The window's own choice (a reload keeping the line chosen) fills nothing.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (now && !listing_) listClick();
    });

    auto* frame1 = new QGroupBox(QStringLiteral("Value"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(262, 52, 206, 84);

    registry_ = std::make_unique<ControlRegistry>();
    host_ = std::make_unique<FormHost>(this, *registry_);
    host_->load(FormData::fromJson(kFormData));
    frame1->lower();

    const auto onClick = [this](const char* name, void (FrmBuffer::*handler)()) {
        LateBound::connect(host_->control(QString::fromLatin1(name)), QStringLiteral("Click"), this,
                           [this, handler](const EventArgs&) { (this->*handler)(); });
    };
    onClick("Command1", &FrmBuffer::NEW_BUFFER_ENTRY);
    onClick("Command5", &FrmBuffer::SAVE_BUFFER_ENTRY);
    onClick("Command2", &FrmBuffer::DELETE_BUFFER_ENTRY);
    onClick("Command4", &FrmBuffer::LOAD_DB_BUFFER);
    LateBound::connect(host_->control(QStringLiteral("Command3")), QStringLiteral("Click"), this,
                       [this](const EventArgs&) { close(); });
}

FrmBuffer::~FrmBuffer() = default;

FrmBuffer& FrmBuffer::instance() {
    QPointer<FrmBuffer>& p = theInstance();
    if (!p) p = new FrmBuffer();
    return *p;
}

FrmBuffer* FrmBuffer::existing() { return theInstance().data(); }

QWidget* FrmBuffer::control(const QString& name) const { return host_->control(name); }

void FrmBuffer::setHeading(const QString& title) { Label7->setText(title); }
QString FrmBuffer::heading() const { return Label7->text(); }

QString FrmBuffer::idText() const { return LateBound::get(control(QStringLiteral("Text2")), QStringLiteral("Text")).toString(); }
QString FrmBuffer::dataText() const { return LateBound::get(control(QStringLiteral("Text1")), QStringLiteral("Text")).toString(); }
void FrmBuffer::setIdText(const QString& text) { LateBound::set(control(QStringLiteral("Text2")), QStringLiteral("Text"), text); }
void FrmBuffer::setDataText(const QString& text) { LateBound::set(control(QStringLiteral("Text1")), QStringLiteral("Text"), text); }

void FrmBuffer::LOAD_DB_BUFFER() {
    const QScopedValueRollback<bool> listing(listing_, true);
    // An entry of the list shown before is no entry of this one: the choice ends with its list.
    const QString table = LookupList::canonical(globale().bufferTable);
    if (table != listedTable_) forgetChoice();
    listedTable_ = table;
    const std::optional<LookupList::Entry> selected = selectedEntry();
    ListView1->clear();
    std::vector<LookupList::Entry> entries;
    try {
        LookupList list(libraryDatabase().rsBuffer, globale().bufferTable);
        entries = list.entries();
    } catch (const Error&) {
        return;  // the list stays empty; the next Refresh tries again
    }
    for (const LookupList::Entry& e : entries) {
        auto* item = new QTreeWidgetItem(ListView1, QStringList{e.data});
        item->setData(0, kKeyRole, e.key);
        item->setData(0, kIdRole, e.id);
    }
    // The choice stays only on the entry it was: another one in its row is not chosen for it.
    if (selected) {
        for (const LookupList::Entry& e : entries)
            if (e.key == selected->key && e.id == selected->id && e.data == selected->data) selectEntry(e.key);
    }
}

bool FrmBuffer::selectEntry(qint64 key) {
    const QScopedValueRollback<bool> listing(listing_, true);
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->data(0, kKeyRole).toLongLong() == key) {
            ListView1->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

std::optional<qint64> FrmBuffer::selectedKey() const {
    const QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected()) return std::nullopt;
    return item->data(0, kKeyRole).toLongLong();
}

std::optional<LookupList::Entry> FrmBuffer::selectedEntry() const {
    const std::optional<qint64> key = selectedKey();
    if (!key) return std::nullopt;
    if (chosen_ && chosen_->key == *key) return chosen_;
    const QTreeWidgetItem* item = ListView1->currentItem();
    return LookupList::Entry{item->data(0, kIdRole).toLongLong(), item->text(0), *key, listedTable_};
}

std::optional<LookupList::Entry> FrmBuffer::actedOn() const {
    if (std::optional<LookupList::Entry> selected = selectedEntry()) return selected;
    return chosen_;
}

void FrmBuffer::forgetChoice() {
    ListView1->setCurrentItem(nullptr);
    chosen_.reset();
    adding_ = false;
    proposedId_.clear();
    filledData_.clear();
    setIdText(QString());
    setDataText(QString());
}

void FrmBuffer::changedElsewhere(const LookupList::Entry& shown, const char* what) {
    QString text = QStringLiteral("%1 was changed or deleted by another program since it was shown here: "
                                  "nothing was %2. The list now shows the entries as the library holds them.")
                       .arg(quoted(shown.data), QString::fromLatin1(what));
    if (std::strcmp(what, "saved") == 0) text += QStringLiteral(" The boxes keep what was typed, unsaved.");
    services().message(text);
    chosen_.reset();
    LOAD_DB_BUFFER();
}

void FrmBuffer::listClick() {
    const std::optional<qint64> key = selectedKey();
    if (!key) return;
    // Choosing an entry ends adding: Save then changes that entry.
    adding_ = false;
    std::optional<LookupList::Entry> entry;
    try {
        LookupList list(libraryDatabase().rsBuffer, globale().bufferTable);
        entry = list.entry(*key);
    } catch (const Error& e) {
        services().message(saveError(e));
        return;
    }
    if (!entry) {
        // Deleted since it was listed: the list shows what is there now.
        chosen_.reset();
        LOAD_DB_BUFFER();
        return;
    }
    chosen_ = entry;
    setIdText(QString::number(entry->id));
    setDataText(entry->data);
    filledData_ = dataText();
    // The line shows the entry as it is now.
    if (QTreeWidgetItem* item = ListView1->currentItem()) {
        item->setText(0, entry->data);
        item->setData(0, kIdRole, entry->id);
    }
}

void FrmBuffer::NEW_BUFFER_ENTRY() {
    qint64 next = 0;
    try {
        LookupList list(libraryDatabase().rsBuffer, globale().bufferTable);
        next = list.nextId();
    } catch (const Error&) {
        next = 0;
    }
    proposedId_ = QString::number(next);
    setIdText(proposedId_);
    setDataText(QString());
    adding_ = true;
    // The boxes no longer show an entry: Delete acts on the line chosen, if any.
    chosen_.reset();
}

void FrmBuffer::SAVE_BUFFER_ENTRY() {
    const QString data = dataText();
    if (data.isEmpty()) return;
    std::optional<qint64> saved;
    std::optional<LookupList::Entry> keptWhole;  // an entry whose text the box could not hold
    try {
        LookupList list(libraryDatabase().rsBuffer, globale().bufferTable);
        if (adding_) {
            std::optional<qint64> wanted;
            const QString typed = idText().trimmed();
            // The proposed ID is taken afresh inside the write; an ID the user typed is kept.
            if (typed != proposedId_) {
                bool ok = false;
                wanted = typed.toLongLong(&ok);
                if (!ok) throw Error(13, "Type mismatch", errorSource("FrmBuffer"));
            }
            const LookupList::Entry added = list.add(data, wanted);
            saved = added.key;
            chosen_ = added;
            filledData_ = data;
            adding_ = false;
            setIdText(QString::number(added.id));
        } else {
            const std::optional<LookupList::Entry> shown = actedOn();
            if (!shown) {
                services().message(QString::fromLatin1(kChooseToSave));
                return;
            }
            // The box holds only the beginning of a longer text: left as the box showed it,
            // the entry keeps its whole text; only a text the user typed replaces it.
            const bool keepText =
                chosen_ && chosen_->key == shown->key && chosen_->data != filledData_ && data == filledData_;
            if (!list.change(*shown, idText(), keepText ? chosen_->data : data)) {
                changedElsewhere(*shown, "saved");
                return;
            }
            if (keepText) keptWhole = chosen_;
            saved = shown->key;
            chosen_ = list.entry(shown->key);
            filledData_ = data;
        }
    } catch (const Error& e) {
        services().message(saveError(e));
    }
    LOAD_DB_BUFFER();
    if (saved) selectEntry(*saved);
    if (keptWhole)
        services().message(QStringLiteral("%1 is longer than the box holds (%2 characters): its text was left as it "
                                          "is. A text typed into the box replaces it.")
                               .arg(quoted(keptWhole->data))
                               .arg(filledData_.size()));
}

void FrmBuffer::DELETE_BUFFER_ENTRY() {
    const std::optional<LookupList::Entry> shown = actedOn();
    if (!shown) {
        services().message(QString::fromLatin1(kChooseToDelete));
        return;
    }
    try {
        LookupList list(libraryDatabase().rsBuffer, globale().bufferTable);
        if (!list.remove(*shown)) {
            changedElsewhere(*shown, "deleted");
            return;
        }
        // The boxes keep the deleted entry's values, but no entry is behind them any more.
        if (chosen_ && chosen_->key == shown->key) chosen_.reset();
    } catch (const Error& e) {
        services().message(saveError(e));
    }
    LOAD_DB_BUFFER();
}

void FrmBuffer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) LOAD_DB_BUFFER();
}

void FrmBuffer::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The edit window's lists show the edited table; an edit window that is gone needs nothing.
    if (FrmEditMP3* edit = FrmEditMP3::existing()) edit->CARICA_COMBOBOX();
}

}  // namespace sv
