#pragma once
// The library window: the icon bar, the header and status strips, the library tree with its
// hidden tree-type chooser, the song grid and the song card, laid out by PaneLayout between
// two draggable splitter bars. It reports its splitters and grid columns to the settings
// store while it exists.
//
// Windows that come with other parts of the program are reached through hooks: the song menu
// (Play, Edit) that a right click pops up, the song edit window that a double click opens,
// the folder import window of the "Scan Folder" icon, the batch web-import window of the view
// switch, and the shutdown window that closing this window shows.
//
// FrmGriglia.cpp builds and lays out the window and loads the tree; FrmGrigliaEvents.cpp holds
// its event handlers and refreshes (node fill, card, refresh after an edit).

#include "core/LayoutSource.h"
#include "core/SongId.h"
#include "library/LibraryTreeModel.h"
#include "library/PaneLayout.h"
#include "library/SongGridModel.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class QTreeView;

namespace sv {

class CardBrowser;
class IconBar;
class SplitterBar;

class FrmGriglia : public QWidget, public LayoutSource {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QPoint& globalPos)> songMenu;  // pops up Play / Edit
        std::function<void()> editSong;                         // clears, loads and shows the edit window
        std::function<QWidget*()> folderImportWindow;           // the single folder import window
        std::function<QWidget*()> webImportWindow;              // the single batch web-import window
        // Ends the program through the shutdown window; false when this window's close is to
        // wait: the window then stays, and the program's end closes it later (next, or once a
        // save under way has ended).
        std::function<bool()> shutdown;
        std::function<void()> endProcess;                       // ends the process at once
    };

    // The window loads as it is made: columns, column menu, library and tree.
    explicit FrmGriglia(QWidget* parent = nullptr);
    ~FrmGriglia() override;

    static Hooks& hooks();

    // Library and tree.
    void LOADING_THE_WHOLE_DB();
    void CARICA_CATEGORIE_ALBERO_MP3();
    void CARICA_ALBERO_MP3();
    void SMISTA_CARICAMENTO();
    QString CREATE_BASE_QUERY_MP3(bool& unused);

    // Node query, playlist, card and refresh after an edit.
    void nodeClick(const QString& key);
    void CARICAMENTO_ALBERO_2();
    void FILL_MOVIE_HTML_CARD();
    // Rewrites the grid row of the song the edit window saved (found by its ID; the row of
    // the last mouse button first), and the card when it shows that song. Without an ID: the
    // selected song.
    void LOAD_MP3_AFTER_EDIT();
    void LOAD_MP3_AFTER_EDIT(SongId songId);
    // Another library file became the library (New, Open, Save as): no grid row is the
    // selected one and the card shows nothing, since a song ID of the library before names
    // another song, or none, in this one.
    void forgetSelectedSong();

    // Grid events.
    void vbalGrid1_DblClick(int row, int column);
    void gridMouseButton(Qt::MouseButton button, const QPoint& globalPos);
    void headerClick(int column);

    // Columns and their menu (mnuColumns); the main window attaches the menu to its menu bar.
    QMenu* columnsMenu() const { return columnsMenu_; }
    void TOGGLE_COLUMN_VISIBLE(int& index);

    // View switch: 0 this window, 2 the batch web-import window, 21 ends the process.
    void SHOW_VIEW(std::int16_t& view);

    // The grid row chosen last, by a mouse button or the keyboard (from 1; 0 before any and
    // after a library switch).
    std::int32_t selectedGridRow() const { return selectedGridRow_; }

    // For the tests and the benchmark.
    LibraryTreeModel& treeModel() { return tree_; }
    SongGridModel& gridModel() { return grid_; }
    QTableView* gridView() const { return gridView_; }
    QTreeView* treeView() const { return treeView_; }
    CardBrowser* browser() const { return browser_; }
    QComboBox* chooser() const { return chooser_; }
    IconBar* iconBar() const { return iconBar_; }
    SplitterBar* verticalBar() const { return vBar_; }
    SplitterBar* horizontalBar() const { return hBar_; }
    QWidget* verticalShadow() const { return vShadow_; }
    QWidget* horizontalShadow() const { return hShadow_; }
    QWidget* pane(const char* name) const;
    QString labelText(const char* name) const;
    PaneLayout currentLayout() const { return layout_; }
    bool gridPainting() const;

    // LayoutSource
    double verticalSplitterLeft() const override { return vBarPos_; }
    double horizontalSplitterTop() const override { return hBarPos_; }
    int gridColumnTotal() const override { return SongGridModel::kColumns; }
    int gridColumnPlace(int column) const override;
    int gridColumnPixels(int column) const override;
    bool gridColumnShown(int column) const override;
    void setGridColumnShown(int column, bool shown) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    void SETUP_GRID_COLUMNS();
    void BUILD_COLUMNS_MENU();
    void FILL_TREE_TYPE_COMBO();
    void LOAD_PLAYLIST_MP3();
    void nodeBecameCurrent(const QModelIndex& index);
    void gridRowBecameCurrent(const QModelIndex& index);
    void takeCurrentGridRow();
    // The card for the row chosen: its song's, or none and why its ID names no song.
    void showChosenRowOnCard();
    QString noSongText(int row, const QVariant& idCell) const;
    void fillCard(SongId songId);
    void runNodeQuery();
    void hideGridForFill();
    void showGrid();
    void setGridPainting(bool on);
    void applyColumnShown(int column, bool shown);
    void setLabel3(const QString& text);
    void arrange();
    void placePanes();
    void startDrag();
    void dragVertical(QPoint pointer);
    void dragHorizontal(QPoint pointer);
    void releaseVertical();
    void releaseHorizontal();
    void openFolderImport();
    void reportInLabel3(const QString& text);
    int gridRowOfSong(SongId songId) const;

    LibraryTreeModel tree_;
    SongGridModel grid_;

    IconBar* iconBar_ = nullptr;
    QWidget* picTop_ = nullptr;
    QWidget* picBottom_ = nullptr;
    QWidget* fraLeft_ = nullptr;
    QWidget* fraRight_ = nullptr;
    QWidget* fraBottom_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    QTreeView* treeView_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QTableView* gridView_ = nullptr;
    CardBrowser* browser_ = nullptr;
    SplitterBar* vBar_ = nullptr;
    SplitterBar* hBar_ = nullptr;
    QWidget* vShadow_ = nullptr;
    QWidget* hShadow_ = nullptr;
    QMenu* columnsMenu_ = nullptr;
    QPointer<QWidget> folderImport_;
    QPointer<QWidget> webImport_;

    PaneLayout layout_;
    int vBarPos_ = PaneLayout::kDefaultVertical;    // twips
    int vShadowPos_ = PaneLayout::kDefaultVertical;
    int hBarPos_ = 0;
    int hShadowPos_ = 0;
    // The stored splitter positions, placed for the window's size until it is first shown
    // (or a bar is dragged): only then is its size the one the positions were stored for.
    long long storedV_ = 0;
    long long storedH_ = 0;
    bool storedPending_ = true;
    bool splitterDragging_ = false;

    std::array<int, SongGridModel::kColumns> widths_{};
    std::array<int, SongGridModel::kColumns> sortOrder_{};  // 0 never sorted, 1 ascending, 2 descending

    std::int32_t selectedGridRow_ = 0;
    SongId cardSongId_ = 0;      // the song the card shows (0 none)
    QString noSongShown_;         // why the chosen row names no song, as the bottom strip shows it
    bool restoringCurrent_ = false;   // the tree's current node is put back after a reload
    bool filling_ = false;        // a node query or playlist is running
    bool fillAgain_ = false;      // a node was clicked while it ran
};

}  // namespace sv
