/*
 * Builds the library window, loads the tree and keeps panes, splitters and grid columns in step.
 * The constructor makes the widgets first, then restores the columns, builds the menu that mirrors
 * them, loads the library and places the panes. From then on signals drive it: a drag moves a
 * shadow, and its release lets arrange() turn the shadow's place into the bar's. Positions are
 * kept in twips and become pixels when widgets are placed. Column numbers start at 1 in the
 * methods that take a column, while Qt's header and the arrays here count from 0.
 */
#include "library/FrmGriglia.h"

#include "core/Globale.h"
#include "core/Settings.h"
#include "core/WindowPlacement.h"
#include "core/database/LibraryDatabase.h"
#include "library/CardBrowser.h"
#include "library/ErrorReport.h"
#include "library/GridColumns.h"
#include "library/IconBar.h"
#include "library/LibraryIcons.h"
#include "library/LibraryKey.h"
#include "library/LibraryTreeLoader.h"
#include "library/PendingWindow.h"
#include "library/SplitterBar.h"
#include "windows/FrmExit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTreeView>

#include <cstdlib>

namespace sv {

namespace {

int px(int twips) { return PaneLayout::toPixels(twips); }

// Converts both edges and takes their difference instead of converting the width by itself. Two
// rectangles that meet at one twip edge thus meet at the same pixel, with no gap or overlap from
// rounding. A negative extent becomes 0.
QRect pixels(const TwipRect& r) {
    const int x = px(r.x), y = px(r.y);
    return QRect(x, y, std::max(0, px(r.x + r.w) - x), std::max(0, px(r.y + r.h) - y));
}

const QColor kDarkGrey(64, 64, 64);

// The busy pointer for the whole program while it lives.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// Runs the waiting events inside the caller, so other handlers of this window may run before it
// returns. Call it just where the members are in a state those handlers can work with.
void letMessagesRun() { QCoreApplication::processEvents(); }

QLabel* stripLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(IconBar::tahoma(6.75, false));
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    l->setGeometry(geometry);
    return l;
}

// The title gets no geometry here; placePanes() gives it the width of its pane.
QLabel* paneTitle(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"));
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(12);
    f.setBold(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, kDarkGrey);
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

QWidget* panel(QWidget* parent, const char* name, const QColor& colour) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    // A child widget does not paint its palette's Window colour unless it fills its background.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    return w;
}

}  // namespace

// One set of hooks serves every window of this class and is made at the first call. An empty
// function is allowed: each use here tests it and falls back to a built-in action.
FrmGriglia::Hooks& FrmGriglia::hooks() {
    static Hooks h;
    return h;
}

FrmGriglia::FrmGriglia(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmGriglia"));
    setWindowTitle(QStringLiteral("Grid View"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDarkGrey);
    setPalette(pal);
    // The smallest outer size the layout is made for, less the frame that the outer size counts.
    setMinimumSize(px(PaneLayout::kMinOuterWidth - PaneLayout::kFrameWidth),
                   px(PaneLayout::kMinOuterHeight - PaneLayout::kFrameHeight));
    resize(px(11130), px(7425));

    // Has to come before the steps below, which use the views, the labels and the menu without
    // testing for null.
    buildWidgets();
    browser_->navigate(QStringLiteral("about:blank"));
    const QList<QIcon> pictures = LibraryIcons::treePictures();
    tree_.setPictures(pictures);
    grid_.setImageList(pictures);

    // The columns are restored before the menu is built, because the menu takes its ticks from
    // what the header shows.
    SETUP_GRID_COLUMNS();
    BUILD_COLUMNS_MENU();
    LOADING_THE_WHOLE_DB();

    storedV_ = globale().splitterV;
    storedH_ = globale().splitterH;
    arrange();
    // Registered last, once the splitters and columns hold their stored values, so that the
    // settings store does not read the defaults of a window still being built.
    Settings::setLayoutSource(this);
}

FrmGriglia::~FrmGriglia() {
    // Another window may have registered since; its entry must stay.
    if (Settings::layoutSource() == this) Settings::setLayoutSource(nullptr);
    for (const QPointer<QWidget>& w : {folderImport_, webImport_})
        if (w && qobject_cast<PendingWindow*>(w.data())) delete w.data();
    // Made without a parent, so Qt does not delete it together with this window.
    delete columnsMenu_;
}

void FrmGriglia::buildWidgets() {
    // Made back to front: the tree pane lowest, the header strip on top.
    fraLeft_ = panel(this, "fraLeft", Qt::white);
    label1_ = paneTitle(fraLeft_, "Label1", QStringLiteral(" MP3 Collection"));
    treeView_ = new QTreeView(fraLeft_);
    treeView_->setObjectName(QStringLiteral("TreeView1"));
    treeView_->setModel(&tree_);
    treeView_->setHeaderHidden(true);
    treeView_->setUniformRowHeights(true);
    treeView_->setIconSize(QSize(16, 16));
    treeView_->setFrameShape(QFrame::NoFrame);
    treeView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column is as wide as its longest shown name, so that a deep or long name is read
    // whole through the horizontal scroll bar instead of being cut at the pane's edge.
    treeView_->header()->setStretchLastSection(false);
    treeView_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Mouse events of a scrolling view arrive at its viewport, so a filter on the view itself
    // would miss them.
    treeView_->viewport()->installEventFilter(this);
    // Both signals lead to nodeClick(): a click gives the first, the Enter key the second. Where
    // the desktop activates items on a single click, one click can give both.
    connect(treeView_, &QTreeView::clicked, this, [this](const QModelIndex& i) { nodeClick(tree_.keyOf(i)); });
    connect(treeView_, &QTreeView::activated, this, [this](const QModelIndex& i) { nodeClick(tree_.keyOf(i)); });
    // The connection must follow setModel(), which gives the view a new selection model; one made
    // earlier would listen to the old object.
    connect(treeView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { nodeBecameCurrent(i); });
    chooser_ = new QComboBox(fraLeft_);
    chooser_->setObjectName(QStringLiteral("ImageCombo1"));
    chooser_->setGeometry(px(210), px(5220), px(3525), px(330));
    chooser_->hide();
    // The signal activated comes from a choice by the user, not from setCurrentIndex(), so filling
    // the chooser does not load the tree.
    connect(chooser_, &QComboBox::activated, this, [this](int) { SMISTA_CARICAMENTO(); });

    vBar_ = new SplitterBar(Qt::Vertical, this);
    vBar_->setObjectName(QStringLiteral("pctVerticalSlider"));
    hBar_ = new SplitterBar(Qt::Horizontal, this);
    hBar_->setObjectName(QStringLiteral("pctHorizontalSlider"));
    connect(vBar_, &SplitterBar::pressed, this, &FrmGriglia::startDrag);
    connect(hBar_, &SplitterBar::pressed, this, &FrmGriglia::startDrag);
    connect(vBar_, &SplitterBar::moved, this, &FrmGriglia::dragVertical);
    connect(hBar_, &SplitterBar::moved, this, &FrmGriglia::dragHorizontal);
    connect(vBar_, &SplitterBar::released, this, &FrmGriglia::releaseVertical);
    connect(hBar_, &SplitterBar::released, this, &FrmGriglia::releaseHorizontal);

    fraBottom_ = panel(this, "fraBottom", Qt::white);
    browser_ = new CardBrowser(fraBottom_);

    fraRight_ = panel(this, "fraRight", Qt::white);
    label2_ = paneTitle(fraRight_, "Label2", QStringLiteral(" Songs in database"));
    gridView_ = new QTableView(fraRight_);
    gridView_->setObjectName(QStringLiteral("vbalGrid1"));
    gridView_->setModel(&grid_);
    gridView_->setFrameShape(QFrame::NoFrame);
    gridView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridView_->setSelectionMode(QAbstractItemView::SingleSelection);
    gridView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridView_->setAlternatingRowColors(true);
    gridView_->setWordWrap(false);
    gridView_->setIconSize(QSize(16, 16));
    gridView_->setGridStyle(Qt::SolidLine);
    QPalette gp = gridView_->palette();
    gp.setColor(QPalette::AlternateBase, QColor(246, 246, 246));
    gp.setColor(QPalette::Highlight, QColor(90, 90, 90));
    gp.setColor(QPalette::HighlightedText, Qt::white);
    gridView_->setPalette(gp);
    gridView_->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(228, 228, 228); }"));
    gridView_->verticalHeader()->hide();
    gridView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    gridView_->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView* header = gridView_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    // Section -1 means that no column carries a sort mark until a header is clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Dragging can narrow a column to one pixel but not to zero, which is the size a hidden column
    // reports.
    header->setMinimumSectionSize(1);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The logical index belongs to the column and not to its place, so it still names the right
    // column after the user has moved it.
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) { headerClick(logical + 1); });
    connect(header, &QHeaderView::sectionResized, this, [this, header](int logical, int, int size) {
        // Hiding a column reports size 0. Skipping that keeps the last real width in widths_,
        // which gridColumnPixels() returns for hidden columns as well.
        if (size > 0 && !header->isSectionHidden(logical)) widths_[logical] = size;
    });
    connect(gridView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { gridRowBecameCurrent(i); });
    connect(gridView_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { vbalGrid1_DblClick(i.row() + 1, i.column() + 1); });
    gridView_->viewport()->installEventFilter(this);

    iconBar_ = new IconBar(this);
    connect(iconBar_, &IconBar::iconClicked, this, [this](int index) {
        if (index == IconBar::kWebImport) {
            // SHOW_VIEW() takes a reference, so the number needs a variable.
            std::int16_t view = 2;
            SHOW_VIEW(view);
        } else {
            openFolderImport();
        }
    });
    connect(iconBar_, &IconBar::resized, this, &FrmGriglia::arrange);

    const QString shadowStyle = QStringLiteral("background-color: palette(dark);");
    // Made after the panes and bars, so the shadows are drawn over them during a drag.
    vShadow_ = new QWidget(this);
    vShadow_->setObjectName(QStringLiteral("pctVerticalShadow"));
    vShadow_->setStyleSheet(shadowStyle);
    vShadow_->hide();
    hShadow_ = new QWidget(this);
    hShadow_->setObjectName(QStringLiteral("pctHorizontalShadow"));
    hShadow_->setStyleSheet(shadowStyle);
    hShadow_->hide();

    picBottom_ = panel(this, "PicBottom", kDarkGrey);
    label3_ = stripLabel(picBottom_, "Label3", QStringLiteral("Label3"), QRect(px(60), px(60), px(11175), px(285) - px(60)));

    picTop_ = panel(this, "PicTop", kDarkGrey);
    auto* bitmap = new QLabel(picTop_);
    bitmap->setPixmap(LibraryIcons::headerBitmap());
    bitmap->setGeometry(0, 0, 90, 52);
    label4_ = stripLabel(picTop_, "Label4", QStringLiteral("Current DB: "), QRect(px(1050), px(60), px(17455), px(225)));
    label5_ = stripLabel(picTop_, "Label5", QStringLiteral("Total Songs: "), QRect(px(1050), px(270), px(6645), px(225)));
    label6_ = stripLabel(picTop_, "Label6", QStringLiteral("Database Filesize:"), QRect(px(1050), px(510), px(6645), px(225)));

    columnsMenu_ = new QMenu(QStringLiteral("Columns"));
    columnsMenu_->setObjectName(QStringLiteral("mnuColumns"));
}

// Finds the widget by its object name at any depth; null when no widget has that name.
QWidget* FrmGriglia::pane(const char* name) const { return findChild<QWidget*>(QString::fromLatin1(name)); }

QString FrmGriglia::labelText(const char* name) const {
    const auto* l = findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

// ---- Columns ----------------------------------------------------------------------------

void FrmGriglia::SETUP_GRID_COLUMNS() {
    QHeaderView* header = gridView_->horizontalHeader();
    const std::vector<int> order = GridColumns::parseOrder(globale().gridColumnOrder);
    const std::vector<int> widths = GridColumns::parseWidths(globale().gridColumnWidths);
    const std::vector<bool> shown = GridColumns::parseVisible(globale().gridColumnVisible);
    for (int i = 0; i < GridColumns::kCount; ++i) {
        // Every column is shown while widths and places are set, then hidden as stored at the end.
        // A hidden section has size 0 and would not take its width in the normal way.
        header->setSectionHidden(i, false);
        // Written directly as well, because the header sends no resize signal when the width stays
        // the same.
        widths_[i] = widths[i];
        header->resizeSection(i, widths[i]);
        sortOrder_[i] = 0;
    }
    // Fills the places from left to right, so a move does not disturb the places already filled.
    // With three columns and order {2, 1, 3}, place 1 moves the second column to the front, and
    // the first is then already in place 2. A place that no column claims is passed over; when two
    // claim the same one, the lower column gets it.
    for (int place = 1; place <= GridColumns::kCount; ++place) {
        for (int i = 0; i < GridColumns::kCount; ++i) {
            if (order[i] == place) {
                header->moveSection(header->visualIndex(i), place - 1);
                break;
            }
        }
    }
    for (int i = 0; i < GridColumns::kCount; ++i) header->setSectionHidden(i, !shown[i]);
}

// Adds one action for each column in column order, so action i - 1 belongs to column i.
// applyColumnShown() relies on that position, whatever order the user gives the columns in the
// grid.
void FrmGriglia::BUILD_COLUMNS_MENU() {
    columnsMenu_->clear();
    for (int i = 1; i <= GridColumns::kCount; ++i) {
        const QString key = QString::fromLatin1(GridColumns::definitions()[i - 1].key);
        const QString title = grid_.headerData(i - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        QAction* a = columnsMenu_->addAction(title.isEmpty() ? GridColumns::properCase(key) : title);
        a->setData(key);
        a->setCheckable(true);
        a->setChecked(gridColumnShown(i));
        // The signal triggered comes from a user's choice and not from setChecked(), so ticking
        // the action in applyColumnShown() does not call back here.
        connect(a, &QAction::triggered, this, [this, i](bool checked) { applyColumnShown(i, checked); });
    }
}

// The index counts menu actions from 0, and one outside the menu is ignored. The column is found
// through the key kept in the action.
void FrmGriglia::TOGGLE_COLUMN_VISIBLE(int& index) {
    const QList<QAction*> items = columnsMenu_->actions();
    if (index < 0 || index >= items.size()) return;
    QAction* a = items.at(index);
    const bool shown = !a->isChecked();
    a->setChecked(shown);
    applyColumnShown(GridColumns::columnOfKey(a->data().toString()), shown);
}

// The one place where a column is shown or hidden after setup, so that header and menu tick stay
// equal. A column number out of range changes nothing, and the size test allows for a menu that
// has not been filled yet.
void FrmGriglia::applyColumnShown(int column, bool shown) {
    if (column < 1 || column > GridColumns::kCount) return;
    gridView_->horizontalHeader()->setSectionHidden(column - 1, !shown);
    const QList<QAction*> items = columnsMenu_->actions();
    if (column - 1 < items.size()) items.at(column - 1)->setChecked(shown);
}

// Gives the place from the left, counted from 1 and with hidden columns included. A column the
// header does not know has visual index -1 and so gives 0.
int FrmGriglia::gridColumnPlace(int column) const {
    return gridView_->horizontalHeader()->visualIndex(column - 1) + 1;
}

int FrmGriglia::gridColumnPixels(int column) const {
    if (column < 1 || column > GridColumns::kCount) return 0;
    // Read from widths_ and not from the header, which would give 0 for a hidden column.
    return widths_[column - 1];
}

bool FrmGriglia::gridColumnShown(int column) const {
    return !gridView_->horizontalHeader()->isSectionHidden(column - 1);
}

void FrmGriglia::setGridColumnShown(int column, bool shown) { applyColumnShown(column, shown); }

// Each column remembers its own direction. Clicking A, A, B, A sorts A ascending, A descending, B
// ascending, then A ascending again, because A's last order was descending.
void FrmGriglia::headerClick(int column) {
    if (column < 1 || column > GridColumns::kCount) return;
    int& remembered = sortOrder_[column - 1];
    const int order = (remembered == 0 || remembered == SongGridModel::kDescending) ? SongGridModel::kAscending
                                                                                   : SongGridModel::kDescending;
    remembered = order;
    // The header changes its mark by itself on a click; this call makes the mark agree with the
    // order used for the sort.
    gridView_->horizontalHeader()->setSortIndicator(
        column - 1, order == SongGridModel::kAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    BusyPointer busy;
    grid_.sortRows(column, order, GridColumns::definitions()[column - 1].sortType);
}

// ---- Library and tree ------------------------------------------------------------------

void FrmGriglia::LOADING_THE_WHOLE_DB() {
    libraryDatabase().open();
    // The tree is rebuilt with no node highlighted and the grid stays empty until a node is
    // clicked: no node is chosen either, so that Lyrics and the batch import window list what
    // they list at start, not the songs of a node that nothing shows any more.
    grid_.clearRows();
    globale().libraryNodeKey.clear();
    CARICA_CATEGORIE_ALBERO_MP3();
    FILL_TREE_TYPE_COMBO();
    CARICA_ALBERO_MP3();
    // Comes last, so the library's path replaces any text put in the strips while loading.
    setLabel3(globale().databasePath);
}

void FrmGriglia::CARICA_CATEGORIE_ALBERO_MP3() {
    BusyPointer busy;
    treeView_->hide();
    // Lets the hidden state reach the screen before the tree is rebuilt.
    letMessagesRun();
    try {
        LibraryTreeLoader::buildSkeleton(tree_);
    } catch (const Error& e) {
        // These two numbers are passed over in silence and others are shown. In either case the
        // code goes on, so the tree does not stay hidden after an error.
        ErrorReport::show(e, {94, 35600});
    }
    treeView_->expand(tree_.indexOfKey(QString::fromLatin1(LibraryKey::kLibraryRoot)));
    treeView_->show();
}

void FrmGriglia::FILL_TREE_TYPE_COMBO() {
    chooser_->clear();
    const QList<QIcon> pictures = LibraryIcons::chooserPictures();
    chooser_->addItem(pictures.at(0), QStringLiteral("Artist Name"), QStringLiteral("Artist"));
    chooser_->addItem(pictures.at(1), QStringLiteral("Album Name"), QStringLiteral("Album"));
    chooser_->addItem(pictures.at(2), QStringLiteral("Artist/Album"), QStringLiteral("Artist/Album"));
    chooser_->addItem(pictures.at(2), QStringLiteral("Custom Tree ()"), QString());
    chooser_->setCurrentIndex(0);
}

void FrmGriglia::CARICA_ALBERO_MP3() {
    BusyPointer busy;
    // Of the chooser's entries, "Artist/Album" has a slash in its data and ends here with the tree
    // unchanged. The custom entry has null data and goes on like the first two.
    if (chooser_->currentData().toString().contains(QChar('/'))) return;
    // Without a library the open has said why, once; the tree keeps its skeleton.
    if (!libraryDatabase().isOpen() || !libraryDatabase().rsSongs) return;

    // The view forgets expanded nodes when the model is rebuilt in one go.
    QStringList expanded;
    // Collects keys, since model indexes do not outlive a rebuild. It goes down into expanded
    // nodes alone, so an open node below a closed one is not remembered. A parent comes before its
    // children in the list.
    std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
        for (int r = 0; r < tree_.rowCount(parent); ++r) {
            const QModelIndex i = tree_.index(r, 0, parent);
            if (treeView_->isExpanded(i)) {
                expanded << tree_.keyOf(i);
                collect(i);
            }
        }
    };
    collect(QModelIndex());
    const QString current = tree_.keyOf(treeView_->currentIndex());

    auto songs = libraryDatabase().rsSongs;
    QString count;
    tree_.beginBulk();
    LibraryTreeLoader::fill(tree_, *songs, &count);
    tree_.endBulk();
    // A null count means that none was delivered; the label then keeps its former text.
    if (!count.isNull()) label5_->setText(QStringLiteral("Total Songs: ") + count);

    for (const QString& key : expanded) treeView_->expand(tree_.indexOfKey(key));
    if (!current.isEmpty()) {
        // The node stays current after the reload; the grid is not filled again for it.
        restoringCurrent_ = true;
        treeView_->setCurrentIndex(tree_.indexOfKey(current));
        restoringCurrent_ = false;
    }
}

void FrmGriglia::SMISTA_CARICAMENTO() { CARICA_ALBERO_MP3(); }

// The argument is neither read nor changed; the query is the same for each call.
QString FrmGriglia::CREATE_BASE_QUERY_MP3(bool&) { return QStringLiteral("Select * from MP3"); }

// The same text goes to the bottom strip and, after "Current DB: ", to the header strip.
void FrmGriglia::setLabel3(const QString& text) {
    label3_->setText(text);
    label4_->setText(QStringLiteral("Current DB: ") + text);
}

void FrmGriglia::reportInLabel3(const QString& text) { setLabel3(text); }

// ---- Shell: layout, splitters, icons, views, close -----------------------------------------

void FrmGriglia::arrange() {
    // Events can arrive before buildWidgets() has made the icon bar, and a minimized window has no
    // useful size. Returning keeps the last positions.
    if (isMinimized() || !iconBar_) return;
    const int wi = width() * PaneLayout::kTwipsPerPixel;
    const int hi = height() * PaneLayout::kTwipsPerPixel;
    const int wo = wi + PaneLayout::kFrameWidth;
    const int ho = hi + PaneLayout::kFrameHeight;
    if (ho < 1200 || wo < 1200) return;
    // While the window is hidden, the positions are worked out afresh from the stored values for
    // each size, so a passing size leaves no trace in them. The first pass with the window visible
    // is the last to do so; later ones start from the current bars.
    if (storedPending_) {
        vBarPos_ = vShadowPos_ = PaneLayout::storedVertical(storedV_, wi);
        hBarPos_ = hShadowPos_ = PaneLayout::storedHorizontal(storedH_, hi);
        if (isVisible()) storedPending_ = false;
    }
    // The layout is given the shadow positions, which is how the end of a drag takes effect. It
    // may answer with other positions, so bar and shadow are both set to the answer and start the
    // next drag level.
    layout_ = PaneLayout::arrange({wi, hi, wo, ho, vBarPos_, vShadowPos_, hShadowPos_});
    vBarPos_ = vShadowPos_ = layout_.verticalBar;
    hBarPos_ = hShadowPos_ = layout_.horizontalBar;
    placePanes();
}

void FrmGriglia::placePanes() {
    iconBar_->setGeometry(pixels(layout_.iconBar));
    picTop_->setGeometry(pixels(layout_.header));
    picBottom_->setGeometry(pixels(layout_.status));
    label3_->resize(std::max(px(11175), picBottom_->width() - 8), label3_->height());
    fraLeft_->setGeometry(pixels(layout_.tree));
    fraRight_->setGeometry(pixels(layout_.grid));
    fraBottom_->setGeometry(pixels(layout_.card));
    vBar_->setGeometry(pixels(layout_.verticalSplitter));
    hBar_->setGeometry(pixels(layout_.horizontalSplitter));
    // The shadows take their length and cross position from the bars, so the bars must be placed
    // first.
    vShadow_->setGeometry(px(vShadowPos_), vBar_->y(), px(PaneLayout::kVerticalShadowWidth), vBar_->height());
    hShadow_->setGeometry(hBar_->x(), px(hShadowPos_), hBar_->width(), px(PaneLayout::kHorizontalShadowHeight));

    // The panes' contents.
    const int lw = fraLeft_->width(), lh = fraLeft_->height();
    // From here on coordinates are relative to each pane. Heights and widths that subtract a
    // margin are held at 0 or more, for panes smaller than the margin.
    label1_->setGeometry(0, 0, lw + px(20), px(315));
    treeView_->setGeometry(px(-30), px(660), lw, std::max(0, lh - px(660) - px(20)));
    chooser_->resize(lw, chooser_->height());
    const int rw = fraRight_->width(), rh = fraRight_->height();
    label2_->setGeometry(0, 0, rw + px(20), px(315));
    gridView_->setGeometry(0, px(330), std::max(0, rw - px(100)), std::max(0, rh - px(330)));
    browser_->setGeometry(0, 0, fraBottom_->width(), fraBottom_->height());
}

void FrmGriglia::startDrag() {
    splitterDragging_ = true;
    // Without this, a drag before the stored positions are settled would be undone by the next
    // arrange().
    storedPending_ = false;
}

// The pointer is an offset from the bar, which stays put while the shadow moves. At 15 twips a
// pixel, for example, a bar at 3000 and a pointer at 10 put the shadow at 3150.
void FrmGriglia::dragVertical(QPoint pointer) {
    if (!splitterDragging_) return;
    vShadowPos_ = vBarPos_ + pointer.x() * PaneLayout::kTwipsPerPixel;
    // The checked value serves just for the comparison. When it differs, bar and shadow both go to
    // the floor position, so later offsets count from there.
    if (PaneLayout::dragVertical(vShadowPos_) != vShadowPos_) {
        vShadowPos_ = vBarPos_ = PaneLayout::kDragFloorVertical;
        vBar_->move(px(vBarPos_), vBar_->y());
    }
    vShadow_->move(px(vShadowPos_), vBar_->y());
    vShadow_->show();
}

// Works as dragVertical() does, with the pointer's y and the horizontal bar's own floor.
void FrmGriglia::dragHorizontal(QPoint pointer) {
    if (!splitterDragging_) return;
    hShadowPos_ = hBarPos_ + pointer.y() * PaneLayout::kTwipsPerPixel;
    if (PaneLayout::dragHorizontal(hShadowPos_) != hShadowPos_) {
        hShadowPos_ = hBarPos_ = PaneLayout::kDragFloorHorizontal;
        hBar_->move(hBar_->x(), px(hBarPos_));
    }
    hShadow_->move(hBar_->x(), px(hShadowPos_));
    hShadow_->show();
}

void FrmGriglia::releaseVertical() {
    splitterDragging_ = false;
    vShadow_->hide();
    arrange();
    // Saved after arrange(), so that verticalSplitterLeft() already gives the new position.
    Settings::save();
}

void FrmGriglia::releaseHorizontal() {
    splitterDragging_ = false;
    hShadow_->hide();
    // Turns the shadow's height in the window into the bar's and lays out the panes around it.
    arrange();
}

void FrmGriglia::openFolderImport() {
    QWidget* w = nullptr;
    if (hooks().folderImportWindow) {
        // A window that could not be made has been reported by the hook: nothing opens.
        w = hooks().folderImportWindow();
        if (!w) return;
    } else {
        if (!folderImport_) folderImport_ = new PendingWindow(QStringLiteral("FrmImportMP3"), QStringLiteral("Import MP3"));
        w = folderImport_;
    }
    WindowPlacement::centreOver(w, this);
    w->show();
    w->raise();
}

void FrmGriglia::SHOW_VIEW(std::int16_t& view) {
    switch (view) {
    case 0:
        show();
        break;
    case 2: {
        QWidget* w = nullptr;
        if (hooks().webImportWindow) {
            // A window that could not be made has been reported by the hook: nothing opens.
            w = hooks().webImportWindow();
            if (!w) break;
        } else {
            if (!webImport_) webImport_ = new PendingWindow(QStringLiteral("FrmWebImport"), QStringLiteral("Web Import"));
            w = webImport_;
        }
        WindowPlacement::centreOver(w, this);
        w->show();
        w->raise();
        w->activateWindow();
        break;
    }
    case 21:
        if (hooks().endProcess)
            hooks().endProcess();
        else
            std::_Exit(0);
        break;
    default:
        break;
    }
}

void FrmGriglia::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void FrmGriglia::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window counts as visible here, so this call settles the stored splitter positions.
    arrange();
}

void FrmGriglia::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window coming back from minimized is laid out here, since arrange() did nothing while it
    // was minimized.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) arrange();
}

void FrmGriglia::closeEvent(QCloseEvent* event) {
    // Closing the library window ends the program through the shutdown window, unless the end
    // is put off for now.
    if (!hooks().shutdown)
        FrmExit::showShutdown();
    else if (!hooks().shutdown()) {
        event->ignore();
        return;
    }
    // Waiting events run once before the close is accepted and once after, both times with this
    // window still in existence.
    letMessagesRun();
    event->accept();
    letMessagesRun();
}

}  // namespace sv
