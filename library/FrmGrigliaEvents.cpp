// The library window's event handlers and refreshes: a tree node chosen by click or keyboard
// fills the grid (node query or playlist), a grid row chosen by click or keyboard becomes the
// selected song and fills the song card, a double click asks for the edit window, and a saved
// song is rewritten in its grid row and on the card.
// The window itself (panes, columns, tree load, layout) is in FrmGriglia.cpp.

#include "library/FrmGriglia.h"

#include "core/Globale.h"
#include "core/Services.h"
#include "core/database/LibraryDatabase.h"
#include "library/CardBrowser.h"
#include "library/ErrorReport.h"
#include "library/GridColumns.h"
#include "library/NodeQuery.h"
#include "library/SongCard.h"
#include "library/SongGridFiller.h"
#include "library/SongQuery.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTreeView>

#include <optional>

namespace sv {

namespace {

void letMessagesRun() { QCoreApplication::processEvents(); }

void closeQuietly(db::Recordset& rs) {
    if (rs.isOpen()) rs.close();
}

QStringList fieldNames(const db::Recordset& rs) {
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i) names << rs.fieldName(i);
    return names;
}

}  // namespace

// ---- Node query and playlist -------------------------------------------------------------

void FrmGriglia::nodeBecameCurrent(const QModelIndex& index) {
    // A node chosen by the keyboard (arrows, Home, End, typing its name) fills the grid as a
    // click does. A mouse press fills through the click that follows it; a node that only got
    // the focus frame (the tree tabbed into) is not chosen.
    if (restoringCurrent_ || !index.isValid() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    if (!treeView_->selectionModel()->isSelected(index)) return;
    nodeClick(tree_.keyOf(index));
}

void FrmGriglia::nodeClick(const QString& key) {
    globale().libraryNodeKey = key;
    CARICAMENTO_ALBERO_2();
}

void FrmGriglia::CARICAMENTO_ALBERO_2() {
    // The fill lets window messages run, so a click can arrive while it runs: the running fill
    // finishes with its own key, then the grid is filled once more for the node clicked last.
    if (filling_) {
        fillAgain_ = true;
        return;
    }
    filling_ = true;
    do {
        fillAgain_ = false;
        runNodeQuery();
    } while (fillAgain_);
    filling_ = false;
}

void FrmGriglia::setGridPainting(bool on) { gridView_->setUpdatesEnabled(on); }

bool FrmGriglia::gridPainting() const { return gridView_->updatesEnabled(); }

void FrmGriglia::hideGridForFill() {
    // Hidden while it still paints: a widget hidden with its painting off leaves its last
    // picture on the pane until something else repaints there.
    gridView_->hide();
    setGridPainting(false);
    fraRight_->update();
    letMessagesRun();
    grid_.clearRows();
    letMessagesRun();
}

void FrmGriglia::showGrid() {
    gridView_->show();
    setGridPainting(true);
    letMessagesRun();
}

void FrmGriglia::runNodeQuery() {
    const QString key = globale().libraryNodeKey;
    hideGridForFill();

    const NodeQuery query = NodeQuery::fromKey(key);
    if (query.action() == NodeQuery::Action::Playlist) {
        LOAD_PLAYLIST_MP3();
        return;
    }
    // Roots, categories and keys of no known form query nothing: the grid stays hidden.
    if (query.action() != NodeQuery::Action::Songs) return;
    if (!libraryDatabase().isOpen() || !libraryDatabase().rsSongs) return;

    const std::initializer_list<std::int64_t> kPassOver = {94, 35600, 3704};
    auto songs = libraryDatabase().rsSongs;
    closeQuietly(*songs);
    bool found = false;
    try {
        SongQuery rows(*libraryDatabase().connSongs, query.sql(), query.parameters());
        if (rows.next()) {
            found = true;
            const SongGridFiller::Fields fields = SongGridFiller::fieldIndexes(rows.fieldNames());
            bool complete = true;
            grid_.beginFill();
            try {
                do {
                    const int row = grid_.appendRow();
                    complete = SongGridFiller::fillRowRaw(grid_, row, fields, [&](int i) { return rows.raw(i); }, true) &&
                               complete;
                } while (rows.next());
            } catch (...) {
                grid_.endFill();
                throw;
            }
            grid_.endFill();
            if (!complete) services().message(QStringLiteral("3265Item cannot be found in the collection corresponding to the requested name or ordinal."));
        }
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
    }
    if (found) showGrid();
}

void FrmGriglia::LOAD_PLAYLIST_MP3() {
    hideGridForFill();
    const std::initializer_list<std::int64_t> kPassOver = {94, 35600};
    if (!libraryDatabase().isOpen() || !libraryDatabase().rsPlaylist || !libraryDatabase().rsSongs) {
        showGrid();
        return;
    }
    auto playlist = libraryDatabase().rsPlaylist;
    auto songs = libraryDatabase().rsSongs;
    try {
        playlist->open(QStringLiteral("Select * from PlayLists Order By ID"));
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
        showGrid();
        return;
    }
    grid_.beginFill();
    try {
        std::optional<SongGridFiller::Fields> fields;
        for (; !playlist->eof(); playlist->moveNext()) {
            // An entry whose song number names no song (Null, 0, a text or a fraction) adds no row.
            const std::optional<SongId> id = songIdOf(playlist->value(QStringLiteral("IDMP3")));
            if (!id) continue;
            try {
                songs->open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(*id));
                if (!fields) fields = SongGridFiller::fieldIndexes(fieldNames(*songs));
                for (; !songs->eof(); songs->moveNext()) {
                    const int row = grid_.appendRow();
                    SongGridFiller::fillRow(grid_, row, *fields, [&](int i) { return songs->value(i); }, false);
                }
            } catch (const Error& e) {
                ErrorReport::show(e, kPassOver);
            }
            closeQuietly(*songs);
        }
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
    }
    grid_.endFill();
    closeQuietly(*playlist);
    showGrid();
}

// ---- Grid events, card and refresh --------------------------------------------------------

bool FrmGriglia::eventFilter(QObject* watched, QEvent* event) {
    // The tree has no menu of its own, and only the left button chooses a node (NodeClick).
    // Another button would move the highlight to a node that the grid, the lyrics and the
    // batch import windows do not act on: it leaves the highlight on the node chosen last.
    if (watched == treeView_->viewport()) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return true;
    }
    if (watched == gridView_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(event);
        gridMouseButton(m->button(), m->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void FrmGriglia::takeCurrentGridRow() {
    Globale& g = globale();
    // A read that fails leaves what it was to set as it was.
    const QModelIndex current = gridView_->currentIndex();
    if (current.isValid()) selectedGridRow_ = current.row() + 1;
    try {
        // A row whose ID names no song is no song Edit, Play or the card could act on: they
        // say why instead.
        const QVariant cell = grid_.cellValue(selectedGridRow_, 1);
        const std::optional<SongId> id = songIdOf(cell);
        g.currentSongID = id.value_or(0);
        g.selectedRowNoSong = id ? QString() : noSongText(selectedGridRow_, cell);
    } catch (const Error&) {
    }
    g.selectedSongID = g.currentSongID;
    g.editMode = 2;
}

void FrmGriglia::gridRowBecameCurrent(const QModelIndex& index) {
    // A row chosen by the keyboard (arrows, Page keys, Home, End, typing the start of a value)
    // becomes the selected song and fills the card as a left click does, so that Edit and Play
    // act on the row that is highlighted. A mouse press selects through the button release
    // that follows it; a row that only got the focus frame (the grid tabbed into) is not chosen.
    if (!index.isValid() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    if (!gridView_->selectionModel()->isSelected(index)) return;
    takeCurrentGridRow();
    showChosenRowOnCard();
}

void FrmGriglia::showChosenRowOnCard() {
    const Globale& g = globale();
    if (g.selectedSongID != 0) {
        // The bottom strip shows the library again once a row names a song.
        if (!noSongShown_.isEmpty() && label3_->text() == noSongShown_) setLabel3(g.databasePath);
        noSongShown_.clear();
        FILL_MOVIE_HTML_CARD();
    } else if (!g.selectedRowNoSong.isEmpty()) {
        // The card of the song chosen before would stand beside a row that is not it.
        cardSongId_ = 0;
        browser_->navigate(QStringLiteral("about:blank"));
        noSongShown_ = g.selectedRowNoSong;
        reportInLabel3(noSongShown_);
    }
}

QString FrmGriglia::noSongText(int row, const QVariant& idCell) const {
    QString title;
    try {
        title = SongGridModel::displayText(grid_.cellValue(row, GridColumns::kTitleColumn));
    } catch (const Error&) {
    }
    return songIdRefusedText(QStringLiteral("Row %1 (\"%2\")").arg(row).arg(title), SongGridModel::displayText(idCell),
                             idCell);
}

void FrmGriglia::gridMouseButton(Qt::MouseButton button, const QPoint& globalPos) {
    takeCurrentGridRow();
    if (button == Qt::RightButton) {
        if (hooks().songMenu) hooks().songMenu(globalPos);
        return;
    }
    showChosenRowOnCard();
}

void FrmGriglia::vbalGrid1_DblClick(int row, int) {
    std::optional<SongId> id;
    QVariant cell;
    try {
        cell = grid_.cellValue(row, 1);
    } catch (const Error&) {
        return;  // a position without a readable first cell opens nothing
    }
    id = songIdOf(cell);
    if (!id) {
        services().message(noSongText(row, cell));
        return;
    }
    Globale& g = globale();
    g.currentSongID = *id;
    g.editMode = 2;
    g.selectedSongID = g.currentSongID;
    g.selectedRowNoSong.clear();
    if (hooks().editSong) hooks().editSong();
}

void FrmGriglia::FILL_MOVIE_HTML_CARD() { fillCard(globale().currentSongID); }

void FrmGriglia::fillCard(SongId id) {
    const Globale& g = globale();
    const QString cards = g.appFolder + QStringLiteral("/htmlcards/");
    QString error;
    QString card = SongCard::readTemplate(cards + g.cardTemplate, &error);
    if (!error.isEmpty()) reportInLabel3(QStringLiteral("75 ") + error);

    if (!libraryDatabase().isOpen() || !libraryDatabase().rsSongs) {
        reportInLabel3(QStringLiteral("3709 The library is not open."));
        return;
    }
    auto songs = libraryDatabase().rsSongs;
    try {
        closeQuietly(*songs);
        songs->open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id));
    } catch (const Error& e) {
        reportInLabel3(QString::number(e.number()) + QChar(' ') + QString::fromStdString(e.description()));
        return;
    }
    if (songs->eof()) {
        services().message(QStringLiteral("Doesn't exist this MP3 in database!"));
        closeQuietly(*songs);
        return;
    }
    QStringList problems;
    card = SongCard::fill(
        card,
        [&](const QString& field) -> QVariant {
            try {
                return songs->value(field);
            } catch (const Error& e) {
                problems << QString::number(e.number()) + QChar(' ') + QString::fromStdString(e.description());
                return {};
            }
        },
        cards + QStringLiteral("white.gif"), &SongCard::pictureExists, &problems, g.coverFolder);
    closeQuietly(*songs);

    const QString cardFile = g.appFolder + QStringLiteral("/temp.htm");
    if (!SongCard::write(cardFile, card, &error)) problems << QStringLiteral("75 ") + error;
    if (!problems.isEmpty()) reportInLabel3(problems.last());
    browser_->navigate(cardFile);
    cardSongId_ = id;
}

void FrmGriglia::forgetSelectedSong() {
    selectedGridRow_ = 0;
    cardSongId_ = 0;
    if (QItemSelectionModel* selection = gridView_->selectionModel()) selection->clear();
    browser_->navigate(QStringLiteral("about:blank"));
}

void FrmGriglia::LOAD_MP3_AFTER_EDIT() { LOAD_MP3_AFTER_EDIT(globale().selectedSongID); }

int FrmGriglia::gridRowOfSong(SongId id) const {
    const auto shows = [&](int row) {
        try {
            const auto cell = songIdOf(grid_.cellValue(row, 1));
            return cell && *cell == id;
        } catch (const Error&) {
            return false;
        }
    };
    if (selectedGridRow_ >= 1 && selectedGridRow_ <= grid_.rowTotal() && shows(selectedGridRow_))
        return selectedGridRow_;
    for (int row = 1; row <= grid_.rowTotal(); ++row)
        if (shows(row)) return row;
    return 0;
}

void FrmGriglia::LOAD_MP3_AFTER_EDIT(SongId id) {
    if (!libraryDatabase().isOpen() || !libraryDatabase().rsSongs) return;
    const std::initializer_list<std::int64_t> kPassOver = {94, 35600};
    auto songs = libraryDatabase().rsSongs;
    try {
        closeQuietly(*songs);
        songs->open(QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id));
        if (!songs->eof()) {
            // The row that shows this song, wherever a click has moved the selection since;
            // a grid that no longer shows it is left alone.
            if (const int row = gridRowOfSong(id))
                SongGridFiller::fillRow(grid_, row, SongGridFiller::fieldIndexes(fieldNames(*songs)),
                                        [&](int i) { return songs->value(i); }, false);
        }
    } catch (const Error& e) {
        ErrorReport::show(e, kPassOver);
    }
    closeQuietly(*songs);
    // A card that shows the saved song shows what was saved; a card showing another song
    // (the user clicked on since) stays as it is.
    if (id != 0 && id == cardSongId_) fillCard(id);
}

}  // namespace sv
