#include "webimport/FrmMassLyricsImport.h"

#include "controls/drawn/DrawnControls.h"
#include "controls/drawn/ucProgressBar.h"
#include "controls/host/Control.h"
#include "controls/host/ControlRegistry.h"
#include "controls/host/EventArgs.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"
#include "controls/host/Twips.h"
#include "windows/WindowHeading.h"
#include "core/Error.h"
#include "windows/FrmWait.h"
#include "core/Globale.h"
#include "core/Services.h"
#include "core/database/DbError.h"
#include "core/database/LibraryDatabase.h"
#include "core/database/LibrarySwitch.h"
#include "library/LibraryIcons.h"
#include "webimport/FrmImportLyrics.h"
#include "windows/ToolWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace sv {

namespace {

const char* const kFormData = R"({"controls": [
  {"name": "xpFrame1", "class": "Velumkit.xpFrame", "left": 0, "top": 0, "width": 9600, "height": 780,
   "properties": {"Caption": ""}},
  {"name": "xpFrame2", "class": "Velumkit.xpFrame", "left": 120, "top": 5520, "width": 5880, "height": 780,
   "properties": {"Caption": "Options"}},
  {"name": "xpCommandButton4", "class": "Velumkit.xpCommandButton", "left": 6000, "top": 5880, "width": 1800,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "Start Importing...", "focusr": true}},
  {"name": "xpCommandButton1", "class": "Velumkit.xpCommandButton", "left": 7920, "top": 5880, "width": 1560,
   "height": 420, "properties": {"btype": 3, "coltype": 1, "tx": "Cancel", "focusr": true}}
]})";

constexpr int kColumns = 5;
constexpr int kIconNotes = 2;
constexpr int kIconLyrics = 22;

QRect px(int left, int top, int width, int height) { return Twips::toPixels(left, top, width, height); }

QPointer<FrmMassLyricsImport>& theInstance() {
    static QPointer<FrmMassLyricsImport> instance;
    return instance;
}

std::function<QString(const QString&, const QString&)>& fetcher() {
    static std::function<QString(const QString&, const QString&)> f;
    return f;
}

// The lyrics column holds each song's lyrics as its value but shows only their picture: a few
// letters of the lyrics cut off at the column's edge would say nothing.
class PictureOnly : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
        option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
};

QIcon picture(int index) {
    const QList<QIcon> pictures = LibraryIcons::treePictures();
    return index < pictures.size() ? pictures.at(index) : QIcon();
}

}  // namespace

FrmMassLyricsImport::FrmMassLyricsImport(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmMassLyricsImport"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setFixedSize(px(0, 0, 9600, 6900).size());
    // It lists songs of the library open now by ID: at a switch it closes (nothing of it runs
    // then, a run holds the library); opened again, it lists the new library's songs.
    LibrarySwitch::closeAtSwitch(this);

    registry_ = std::make_unique<ControlRegistry>();
    host_ = std::make_unique<FormHost>(this, *registry_);
    ToolWindow::loadDesign(*host_, kFormData, {"xpFrame1", "xpFrame2"});

    WindowHeading::add(
        this, picture(kIconLyrics).pixmap(32, 32), QStringLiteral("Mass Lyrics Import from Internet"),
        QStringLiteral("Automatically Import Lyrics from Internet (at this time without Quillscript Tecnology)"), 8600);

    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(px(120, 840, 9360, 4560));
    vbalGrid1 = new QTableWidget(frame2);
    vbalGrid1->setObjectName(QStringLiteral("vbalGrid1"));
    vbalGrid1->setGeometry(px(60, 60, 9240, 4440));
    SETUP_LYRICS_GRID();

    Check1 = new QCheckBox(QStringLiteral("Download only songs without lyrics "), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(px(360, 5880, 5400, 300));

    auto* bar = static_cast<ucProgressBar*>(DrawnControls::place(
        FormData::fromJson(R"({"controls": [{"name": "ucProgressBar1", "class": "Sonavelle.ucProgressBar",
            "left": 120, "top": 6360, "width": 9360, "height": 120, "properties": {}}]})")
            .controls.front(),
        this));
    bar->setObjectName(QStringLiteral("ucProgressBar1"));

    StatusBar1 = ToolWindow::addStatusBar(this);
    ToolWindow::onClick(*host_, "xpCommandButton4", this, [this] { StartClick(); });
    ToolWindow::onClick(*host_, "xpCommandButton1", this, [this] { CancelClick(); });
}

FrmMassLyricsImport::~FrmMassLyricsImport() { globale().stopLyricsImport = true; }

FrmMassLyricsImport& FrmMassLyricsImport::instance() {
    if (!theInstance()) {
        theInstance() = new FrmMassLyricsImport;
        theInstance()->LOAD_LYRICS_SONGS();
    }
    return *theInstance();
}

bool FrmMassLyricsImport::hasInstance() { return !theInstance().isNull(); }

FrmMassLyricsImport& FrmMassLyricsImport::opened() {
    if (!hasInstance()) return instance();
    FrmMassLyricsImport& w = *theInstance();
    // A list kept from an earlier opening would fetch, and overwrite, songs the user no
    // longer chose, and miss those added since.
    if (w.running_)
        w.listAfterRun_ = true;
    else
        w.LOAD_LYRICS_SONGS();
    return w;
}

void FrmMassLyricsImport::setFetcher(std::function<QString(const QString&, const QString&)> fetch) {
    fetcher() = std::move(fetch);
}

QWidget* FrmMassLyricsImport::control(const QString& name) const {
    if (QWidget* c = host_ ? host_->control(name) : nullptr) return c;
    return findChild<QWidget*>(name);
}

void FrmMassLyricsImport::SETUP_LYRICS_GRID() {
    vbalGrid1->setColumnCount(kColumns);
    vbalGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Artist"), QStringLiteral("Title"), QStringLiteral("Album"),
         QStringLiteral("Lyrics")});
    // The ID travels with the row unseen in a column one pixel wide.
    vbalGrid1->horizontalHeader()->setMinimumSectionSize(1);
    // The lyrics column shows its picture and no text, but its header is read whole.
    QHeaderView* header = vbalGrid1->horizontalHeader();
    const int lyricsWidth = std::max(22, header->fontMetrics().horizontalAdvance(QStringLiteral("Lyrics")) + 20);
    // Artist, title and album share the rest of the visible width (192 pixels each at most),
    // so the lyrics column stays in view beside a vertical scroll bar.
    const int visible = vbalGrid1->width() - 2 * vbalGrid1->frameWidth() -
                        vbalGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vbalGrid1);
    const int text = std::min(192, (visible - 1 - lyricsWidth) / 3);
    const int widths[kColumns] = {1, text, text, text, lyricsWidth};
    for (int c = 0; c < kColumns; ++c) vbalGrid1->setColumnWidth(c, widths[c]);
    vbalGrid1->setItemDelegateForColumn(kColumns - 1, new PictureOnly(vbalGrid1));
    vbalGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vbalGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    vbalGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    vbalGrid1->verticalHeader()->hide();
    vbalGrid1->verticalHeader()->setDefaultSectionSize(18);
    vbalGrid1->setWordWrap(false);
    vbalGrid1->setSortingEnabled(false);
}

void FrmMassLyricsImport::showRow(std::size_t index) {
    const LyricsSong& s = (*songs_)[index];
    const int row = static_cast<int>(index);
    const auto cell = [&](int column, const QString& text) {
        auto* item = vbalGrid1->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            vbalGrid1->setItem(row, column, item);
        }
        item->setText(text);
        return item;
    };
    cell(0, QString::number(s.id));
    cell(1, s.artist);
    cell(2, s.title)->setIcon(picture(kIconNotes));
    cell(3, s.album);
    QTableWidgetItem* lyrics = cell(4, s.lyrics);
    lyrics->setIcon(s.lyrics.isEmpty() ? QIcon() : picture(kIconLyrics));
    // The column is too narrow for text: the state of the song shows in its tool tip.
    switch (s.state) {
    case LyricsSong::State::Stored: lyrics->setToolTip(QStringLiteral("Lyrics stored")); break;
    case LyricsSong::State::NotFound: lyrics->setToolTip(QStringLiteral("Lyrics not found")); break;
    case LyricsSong::State::Failed: lyrics->setToolTip(QStringLiteral("Not stored: ") + s.error); break;
    case LyricsSong::State::Kept: lyrics->setToolTip(QString::fromLatin1(kKeptText)); break;
    case LyricsSong::State::Changed: lyrics->setToolTip(QString::fromLatin1(ArtistTitle::kChangedText)); break;
    case LyricsSong::State::Listed: lyrics->setToolTip(QString()); break;
    }
    if (s.state == LyricsSong::State::Failed) {
        for (int c = 1; c < kColumns; ++c) vbalGrid1->item(row, c)->setForeground(Qt::red);
        StatusBar1->showMessage(s.artist + QStringLiteral(" - ") + s.title + QStringLiteral(": ") + s.error);
    }
}

void FrmMassLyricsImport::LOAD_LYRICS_SONGS() {
    FrmWait& wait = FrmWait::instance();
    wait.Label1->setText(QStringLiteral("Loading songs..."));
    wait.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QString key = globale().libraryNodeKey;
    QApplication::processEvents();

    songs_ = std::make_shared<std::vector<LyricsSong>>();
    vbalGrid1->setRowCount(0);
    listedLibrary_ = libraryDatabase().libraryId();
    try {
        const auto& connection = libraryDatabase().connWeb;
        if (!connection || !connection->isOpen()) throw Error(db::kErrConnectionInvalid, "The library is not open.");
        *songs_ = MassLyricsImport::LOAD_LYRICS_SONGS(*connection, key, [&wait](int done, int max) {
            if (done == 0) wait.ProgressBar1->setMax(std::max(max, 1));
            else wait.ProgressBar1->setValue(done);
        });
    } catch (const Error& e) {
        if (e.number() != db::kErrObjectClosed)
            services().message(QStringLiteral("[LOAD_MOVIES] - ") + QString::number(e.number()) +
                               QString::fromStdString(e.description()));
    }
    vbalGrid1->setRowCount(static_cast<int>(songs_->size()));
    for (std::size_t i = 0; i < songs_->size(); ++i) showRow(i);
    LoadedSongCount = static_cast<int>(songs_->size());
    wait.hide();
}

void FrmMassLyricsImport::START_MASS_IMPORT() {
    if (running_) return;
    // A list read from another library would store lyrics into the rows of other songs.
    if (listedLibrary_ != libraryDatabase().libraryId()) {
        services().message(QString::fromLatin1(LibraryDatabase::kOtherLibraryText));
        return;
    }
    // The run stores by song ID into the library open now: its end, however it comes, is told.
    QPointer<FrmMassLyricsImport> self(this);
    struct Ending {
        QPointer<FrmMassLyricsImport>& window;
        ~Ending() {
            if (window) window->setRunning(false);
        }
    } ending{self};
    setRunning(true);
    globale().stopLyricsImport = false;
    // A lyrics site setting that cannot be used is told once, not for every song.
    FrmImportLyrics::tellSiteRootProblems();
    const auto fetch = [](const QString& artist, const QString& title) {
        return fetcher() ? fetcher()(artist, title) : FrmImportLyrics::fetchLyrics(artist, title, false);
    };
    // Read and stored through the same connection, by song ID, only into the library listed.
    const auto read = [listed = listedLibrary_](SongId id) {
        libraryDatabase().requireLibrary(listed);
        const auto& connection = libraryDatabase().connSongs;
        if (!connection) throw db::dbError(db::kErrConnectionInvalid, "FrmMassLyricsImport");
        return MassLyricsImport::songNow(*connection, id);
    };
    const auto store = [listed = listedLibrary_](SongId id, const ArtistTitle& fetchedFor, const QString& lyrics,
                                                 bool onlyWithoutLyrics) {
        libraryDatabase().requireLibrary(listed);
        globale().currentSongID = id;
        return MassLyricsImport::storeLyrics(libraryDatabase().connSongs, id, fetchedFor, lyrics, onlyWithoutLyrics);
    };
    // The window may go while a fetch lets events run: the list outlives it for the run.
    const std::shared_ptr<std::vector<LyricsSong>> songs = songs_;
    MassLyricsImport::START_MASS_IMPORT(*songs, static_cast<std::size_t>(LoadedSongCount), Check1->isChecked(),
                                        {.fetch = fetch,
                                         .read = read,
                                         .store = store,
                                         .stop = [self] { return !self || globale().stopLyricsImport; },
                                         .rowDone =
                                             [self](std::size_t index) {
                                                 if (!self) return;
                                                 self->showRow(index);
                                                 QApplication::processEvents();
                                             }});
    if (!self) return;
    setRunning(false);
    if (listAfterRun_) {
        listAfterRun_ = false;
        LOAD_LYRICS_SONGS();
    }
}

void FrmMassLyricsImport::setRunning(bool running) {
    if (running_ == running) return;
    running_ = running;
    emit runningChanged(running);
}

void FrmMassLyricsImport::StartClick() { START_MASS_IMPORT(); }

void FrmMassLyricsImport::CancelClick() { globale().stopLyricsImport = true; }

void FrmMassLyricsImport::closeEvent(QCloseEvent* event) {
    // A run stops before its next song; the window is only hidden, so the run in hand can end.
    if (running_) globale().stopLyricsImport = true;
    event->accept();
}

}  // namespace sv
