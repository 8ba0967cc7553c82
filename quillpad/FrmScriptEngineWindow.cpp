// The editor window's construction: menus, toolbar, the editor and run list, the watch and
// breakpoint trees, the four tabs and the status bar, and the secondary windows it opens.

#include "quillpad/FrmScriptEngine.h"

#include "core/Services.h"
#include "core/WindowPlacement.h"
#include "quillpad/FrmAbout_ED.h"
#include "quillpad/FrmBrowserEditor.h"
#include "quillpad/FrmImportEngine.h"
#include "quillpad/FrmRemember.h"
#include "quillpad/QuillpadHost.h"
#include "quillpad/QuillpadSettings.h"
#include "quillpad/ScriptHighlighter.h"
#include "quillpad/StretchedFrameStyle.h"
#include "quillpad/run/QuillpadRunDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sv::quillpad {

namespace {

// Data role under which both trees store a text key on each item: "R" for a root, "R07" for
// variable 7. The click handler of the watch tree reads the variable's number back from this key,
// not from the caption.
constexpr int kKeyRole = Qt::UserRole;

QIcon drawDot(const QColor& fill) {
    QPixmap pm(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared to transparent before the painter
    // starts. The circle is 11 wide and starts at 2.5, which leaves a margin of 2.5 on both sides
    // of the 16 pixel square.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill.darker(150));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pm);
}

// One icon per colour, drawn once: the watch tree alone shows 51 of one colour. (Kept for the
// program's life: pixmaps must not outlive the application object.)
QIcon dot(const QColor& fill) {
    // Only the pointer is static, so the map is left alone at exit and no pixmap is destroyed
    // after the application object has gone.
    static auto* drawn = new std::map<QRgb, QIcon>;
    // The first request for a colour inserts a null icon, which the next line takes as the sign to
    // draw it. The key includes alpha, so two colours that differ only in opacity get separate
    // icons.
    QIcon& icon = (*drawn)[fill.rgba()];
    if (icon.isNull()) icon = drawDot(fill);
    return icon;
}

// The style's own icons, loaded once: the style reads and decodes each icon's image files anew
// on every call, which was a tenth of the time the window takes to open.
QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap which) {
    // The key is the icon alone, not the widget or its style: whichever widget asks first decides
    // the picture for later callers. A change of style while the program runs would not reach
    // icons already loaded.
    static auto* loaded = new std::map<QStyle::StandardPixmap, QIcon>;
    QIcon& icon = (*loaded)[which];
    if (icon.isNull()) icon = w->style()->standardIcon(which);
    return icon;
}

// Recolours a widget through a copy of its own palette, so the roles not named here keep their
// values. Labels draw with WindowText and Window, edit fields and lists with Text and Base, so
// both of each pair are set and one helper serves them all. Without a base argument the colour is
// invalid and the background stays as it was.
void setColours(QWidget* w, const QColor& text, const QColor& base = QColor()) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    if (base.isValid()) {
        p.setColor(QPalette::Base, base);
        p.setColor(QPalette::Window, base);
    }
    w->setPalette(p);
}

}  // namespace

// Builds the window in an order the steps depend on. The driver takes the host, so the host exists
// first. buildCentre() creates the two trees that buildWatchTree() and DISEGNA_BREAKPOINTS() fill,
// and the path field written further down. applyCommands() runs once the menu and toolbar actions
// are in place, and a script is loaded only when the whole window stands.
FrmScriptEngine::FrmScriptEngine(const QString& commandLinePath, const QString& appFolder,
                                 QWidget* parent)
    : QMainWindow(parent), appFolder_(appFolder) {
    setObjectName(QStringLiteral("FrmScriptEngine"));
    setWindowTitle(QString::fromLatin1(kCaption));
    host_ = std::make_unique<QuillpadHost>(*this);
    driver_ = std::make_unique<QuillpadRunDriver>(*host_);
    buildMenus();
    buildToolbar();
    buildCentre();
    buildWatchTree();
    DISEGNA_BREAKPOINTS();
    applyCommands();
    // The divisions come out whole: the window can't shrink below 779 by 568 and opens at 807 by
    // 592.
    setMinimumSize(11685 / 15, 8520 / 15);
    resize(12105 / 15, 8880 / 15);

    // The script of the command line, else the last one of the settings file.
    const QuillpadSettings settings = QuillpadSettings::read();
    session_.setPath(EditorSession::startPath(commandLinePath, settings.scriptPath));
    text3_->setText(session_.path());
    // With neither a command line path nor a stored one the path is empty, and the editor opens
    // without loading anything.
    if (!session_.path().isEmpty()) LOAD_SCRIPT();
    // Set last, so that it marks the end of construction, the first load included.
    initialised_ = true;
}

FrmScriptEngine::~FrmScriptEngine() {
    // These windows are created without a parent, so Qt does not delete them along with the
    // editor. A window that was not opened is a null pointer, which delete ignores. The deletion
    // happens in the destructor's body, while the editor's own members, the driver among them,
    // still exist for the handlers connected to these windows.
    for (QWidget* w : std::initializer_list<QWidget*>{result_, browser_, about_, remember_})
        delete w;
}

void FrmScriptEngine::buildMenus() {
    // Adds one entry and files it in menuActions_ under the same name it carries as object name,
    // which is where menuAction() finds it. The slot's type is left open so that QWidget::close
    // fits as well as the editor's own methods. A name used twice would replace the earlier entry
    // in the map.
    auto item = [this](QMenu* menu, const QString& caption, const QString& name, auto slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        menuActions_[name] = a;
        return a;
    };
    QMenu* files = menuBar()->addMenu(QStringLiteral("&Files"));
    item(files, QStringLiteral("Open"), QStringLiteral("open"), &FrmScriptEngine::open);
    item(files, QStringLiteral("Save"), QStringLiteral("save"), &FrmScriptEngine::save);
    item(files, QStringLiteral("Save as..."), QStringLiteral("saveas"), &FrmScriptEngine::saveAs);
    files->addSeparator();
    item(files, QStringLiteral("Exit"), QStringLiteral("exit"), &QWidget::close);

    QMenu* debug = menuBar()->addMenu(QStringLiteral("&Debug"));
    item(debug, QStringLiteral("Execute Script"), QStringLiteral("executescript"), &FrmScriptEngine::executeScript);
    item(debug, QStringLiteral("Execute Step By Step"), QStringLiteral("executestepby"), &FrmScriptEngine::executeStepBy);
    item(debug, QStringLiteral("Stop Execution"), QStringLiteral("stopscript"), &FrmScriptEngine::stopScript);
    debug->addSeparator();
    // The helper returns its action for cases like this one, where the entry needs more than a
    // caption and a slot.
    QAction* next = item(debug, QStringLiteral("Next Instruction"), QStringLiteral("executeinstruction"),
                         &FrmScriptEngine::nextInstruction);
    next->setShortcut(Qt::Key_F8);
    QMenu* block = debug->addMenu(QStringLiteral("Execute Block"));
    block->setObjectName(QStringLiteral("executeblock"));
    block->setEnabled(false);
    for (const char* section : {"#RIGHTPAGEFOUND#", "#CREATEMOVIELIST#", "#MOVIETITLE#", "#DIRECTOR#",
                                "#ACTORS#", "#GENRE#", "#RATING#", "#COMMENTS#", "#PLOT#", "#RUNTIME#",
                                "#YEAR#", "#COUNTRY#", "#LANGUAGE#", "#TAGLINE#", "#MOVIEID#", "#POSTER#"})
        block->addAction(QString::fromLatin1(section));

    QMenu* analysis = menuBar()->addMenu(QStringLiteral("&Analysis"));
    item(analysis, QStringLiteral("Check Script"), QStringLiteral("checkscript"), &FrmScriptEngine::checkScript);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    item(help, QStringLiteral("Remeber That..."), QStringLiteral("remember"), &FrmScriptEngine::showRemember);
    item(help, QStringLiteral("Quick Help"), QStringLiteral("quickhelp"), &FrmScriptEngine::quickHelp);
    item(help, QStringLiteral("Script Language Help..."), QStringLiteral("advancedhelp"), &FrmScriptEngine::languageHelp);
    help->addSeparator();
    item(help, QStringLiteral("Go to Quillscript Home Page"), QStringLiteral("web"), &FrmScriptEngine::homePage);
    help->addSeparator();
    item(help, QStringLiteral("About"), QStringLiteral("about"), &FrmScriptEngine::showAbout);
}

void FrmScriptEngine::buildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setStyle(StretchedFrameStyle::forWindows());
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(22, 22));
    struct Button { const char* caption; const char* key; const char* tip; QStyle::StandardPixmap icon; };
    // One row for each button, in display order. A row without a caption is a separator.
    // SP_CustomBase stands for "no icon of the style": on the Break row it selects the red dot, on
    // separators it is not looked at.
    const Button buttons[] = {
        {"Open", "open", "Open Script", QStyle::SP_DialogOpenButton},
        {"Save", "save", "Quick Save", QStyle::SP_DialogSaveButton},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Run", "play", "Execute Script", QStyle::SP_MediaPlay},
        {"Step-By", "stepby", "Execute Step-By-Step", QStyle::SP_MediaSeekForward},
        {"Next", "next", "Execute Next Instruction", QStyle::SP_MediaSkipForward},
        {"Stop", "stop", "Stop Execution", QStyle::SP_MediaStop},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Break", "break", "Set BreakPoint At Cursor's Position", QStyle::SP_CustomBase},
        {"Analyze", "analysis", "Analize Script", QStyle::SP_FileDialogContentsView},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"About", "about", "About ScriptEditor", QStyle::SP_MessageBoxInformation},
        {nullptr, nullptr, nullptr, QStyle::SP_CustomBase},
        {"Exit", "exit", "Exit Editor", QStyle::SP_DialogCloseButton},
    };
    for (const Button& b : buttons) {
        if (!b.caption) {
            toolbar_->addSeparator();
            continue;
        }
        const QIcon icon = b.icon == QStyle::SP_CustomBase ? dot(QColor(200, 30, 30)) : standardIcon(this, b.icon);
        QAction* a = toolbar_->addAction(icon, QString::fromLatin1(b.caption));
        // The key goes to three places: the object name with "tb_" in front, the action's data,
        // which the handler below reads, and the map behind toolbarAction(). "play" therefore
        // gives an action named "tb_play".
        a->setObjectName(QStringLiteral("tb_") + QString::fromLatin1(b.key));
        a->setData(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.tip));
        toolbarActions_[QString::fromLatin1(b.key)] = a;
    }
    // One handler for the whole toolbar: each button is told apart by the key in its data.
    connect(toolbar_, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // The keys differ from one another, so at most one of these tests succeeds for a press. A
        // new row in the table above also needs a line here, or its button does nothing.
        const QString key = a->data().toString();
        if (key == QLatin1String("open")) open();
        if (key == QLatin1String("save")) save();
        if (key == QLatin1String("break")) breakCommand();
        if (key == QLatin1String("play")) executeScript();
        if (key == QLatin1String("stepby")) executeStepBy();
        if (key == QLatin1String("next")) nextInstruction();
        if (key == QLatin1String("analysis")) checkScript();
        if (key == QLatin1String("stop")) stopScript();
        if (key == QLatin1String("about")) showAbout();
        if (key == QLatin1String("exit")) close();
    });
}

// Lays the window out as a grid of two columns. The editor fills rows 0 and 1 on the left, the
// watch and the breakpoints take one row each on the right, and the four tabs span row 2. The
// trees are only created here; their items come from buildWatchTree() and DISEGNA_BREAKPOINTS().
void FrmScriptEngine::buildCentre() {
    auto* centre = new QWidget(this);
    setCentralWidget(centre);
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(6);

    // The editor (or the run list in its place) behind a dark strip.
    auto* editorRow = new QHBoxLayout;
    editorRow->setSpacing(0);
    auto* strip = new QLabel(centre);
    strip->setObjectName(QStringLiteral("Label6"));
    strip->setFixedWidth(14);
    // A label does not paint its palette's background by itself. Without this the dark grey set on
    // the next line would not show.
    strip->setAutoFillBackground(true);
    setColours(strip, Qt::white, QColor(64, 64, 64));
    editorRow->addWidget(strip);

    editor_ = new QPlainTextEdit(centre);
    editor_->setObjectName(QStringLiteral("TxtScriptEditor"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    editor_->setFont(mono);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setColours(editor_, Qt::black, Qt::white);
    highlighter_ = new ScriptHighlighter(editor_);
    // A text edit is a scroll area: mouse events arrive at its viewport, key events at the edit
    // itself. The filter sits on both so that eventFilter() sees the two kinds.
    editor_->viewport()->installEventFilter(this);
    editor_->installEventFilter(this);
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, &FrmScriptEngine::updateCaretLine);
    editorRow->addWidget(editor_, 1);

    runList_ = new QListWidget(centre);
    runList_->setObjectName(QStringLiteral("LstScriptEditor"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSizeF(9.75);
    runList_->setFont(courier);
    // Lets the list measure one row and reuse its size for the others, which keeps long scripts
    // quick to lay out. It holds only while the rows are equally high.
    runList_->setUniformItemSizes(true);
    setColours(runList_, QColor(0, 100, 0), QColor(224, 224, 224));
    runList_->installEventFilter(this);
    // The list shares a layout row with the editor, at the same stretch. A hidden widget takes no
    // room there, so hiding one and showing the other swaps them in place.
    runList_->hide();
    editorRow->addWidget(runList_, 1);
    grid->addLayout(editorRow, 0, 0, 2, 1);

    // Right: the watch and the breakpoints.
    auto* tab2 = new QTabWidget(centre);
    tab2->setStyle(StretchedFrameStyle::forWindows());
    tab2->setObjectName(QStringLiteral("SSTab2"));
    watchTree_ = new QTreeWidget(tab2);
    watchTree_->setObjectName(QStringLiteral("TreeView1"));
    watchTree_->setHeaderHidden(true);
    watchTree_->setToolTip(QStringLiteral("Click To Watch Value"));
    tab2->addTab(watchTree_, QStringLiteral("Variables"));
    // 200 pixels, the same as the breakpoint tabs below, so that the right column has one even
    // edge.
    tab2->setFixedWidth(3000 / 15);
    connect(watchTree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, kKeyRole).toString();
        // The last two characters of the key are the number: "R07" gives "07" and so 7, read as
        // decimal in spite of the leading zero. The root's key "R" is too short and gives 0, so a
        // click on the root watches the same variable as a click on #00#.
        watch(key.size() >= 3 ? key.right(2).toInt() : 0);
    });
    grid->addWidget(tab2, 0, 1);

    auto* tab3 = new QTabWidget(centre);
    tab3->setStyle(StretchedFrameStyle::forWindows());
    tab3->setObjectName(QStringLiteral("SSTab3"));
    auto* breakPage = new QWidget(tab3);
    auto* breakLayout = new QVBoxLayout(breakPage);
    breakLayout->setContentsMargins(4, 4, 4, 4);
    breakTree_ = new QTreeWidget(breakPage);
    breakTree_->setObjectName(QStringLiteral("TreeView2"));
    breakTree_->setHeaderHidden(true);
    breakLayout->addWidget(breakTree_, 1);
    auto* clearAll = new QPushButton(QStringLiteral("Clear All"), breakPage);
    clearAll->setObjectName(QStringLiteral("Command2"));
    connect(clearAll, &QPushButton::clicked, this, &FrmScriptEngine::clearAllBreakpoints);
    breakLayout->addWidget(clearAll);
    tab3->addTab(breakPage, QStringLiteral(" BreakPoints"));
    tab3->setFixedWidth(3000 / 15);
    grid->addWidget(tab3, 1, 1);
    // Spare height is shared 3 to 2 between the watch and the breakpoints. The tabs in row 2 have
    // a fixed height (1900 / 15, cut to 126) and take none of it.
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);

    // Below: the four tabs.
    bottomTabs_ = new QTabWidget(centre);
    bottomTabs_->setStyle(StretchedFrameStyle::forWindows());
    bottomTabs_->setObjectName(QStringLiteral("SSTab1"));
    bottomTabs_->setFixedHeight(1900 / 15);
    grid->addWidget(bottomTabs_, 2, 0, 1, 2);

    auto* general = new QWidget(bottomTabs_);
    auto* gl = new QGridLayout(general);
    gl->addWidget(new QLabel(QStringLiteral("Script File :"), general), 0, 0);
    text3_ = new QLineEdit(general);
    text3_->setObjectName(QStringLiteral("Text3"));
    text3_->setReadOnly(true);
    gl->addWidget(text3_, 0, 1, 1, 2);
    gl->addWidget(new QLabel(QStringLiteral("Movie Name :"), general), 1, 0);
    text1_ = new QLineEdit(QStringLiteral("2010 (1984)"), general);
    text1_->setObjectName(QStringLiteral("Text1"));
    gl->addWidget(text1_, 1, 1);
    check9_ = new QCheckBox(QStringLiteral("Open an Explorer Window"), general);
    check9_->setObjectName(QStringLiteral("Check9"));
    gl->addWidget(check9_, 1, 2);
    chkOffLine_ = new QCheckBox(QStringLiteral("OFF-Line Mode (Editor will work with your last internet "
                                               "connection, remember to load the same Script!!)"),
                                general);
    chkOffLine_->setObjectName(QStringLiteral("ChkOffLine"));
    gl->addWidget(chkOffLine_, 2, 0, 1, 3);
    gl->setColumnStretch(1, 1);
    gl->setRowStretch(3, 1);
    bottomTabs_->addTab(general, QStringLiteral(" General"));

    auto* config = new QWidget(bottomTabs_);
    auto* cl = new QVBoxLayout(config);
    cl->setContentsMargins(4, 2, 4, 2);
    auto* frame3 = new QGroupBox(QStringLiteral("Select Information To Import From Web"), config);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* fl = new QGridLayout(frame3);
    fl->setVerticalSpacing(0);
    const char* what[] = {"Movie Title", "Director", "Cast Actors", "Rating", "Year", "User Comments",
                          "RunTime", "Tag Outline", "Plot", "Genre", "Poster", "Covers", "Box Covers",
                          "Country", "Language"};
    // Five boxes to a row: box 7, "Tag Outline", lands in row 1, column 2 and is named Check100_7.
    // The index is part of the object name, so reordering the captions changes which box a name
    // refers to, and the limit of 15 must match the length of the array.
    for (int i = 0; i < 15; ++i) {
        auto* c = new QCheckBox(QString::fromLatin1(what[i]), frame3);
        c->setObjectName(QStringLiteral("Check100_%1").arg(i));
        c->setChecked(true);
        fl->addWidget(c, i / 5, i % 5);
    }
    cl->addWidget(frame3);
    bottomTabs_->addTab(config, QStringLiteral(" Import Config"));

    auto* debug = new QWidget(bottomTabs_);
    auto* dl = new QGridLayout(debug);
    instruction_ = new QLineEdit(debug);
    instruction_->setObjectName(QStringLiteral("TxtInstruction"));
    instruction_->setReadOnly(true);
    dl->addWidget(instruction_, 0, 0, 1, 4);
    dl->addWidget(new QLabel(QStringLiteral("#CURSOR# Value :"), debug), 1, 0);
    cursor_ = new QLineEdit(debug);
    cursor_->setObjectName(QStringLiteral("TxtCursor"));
    cursor_->setReadOnly(true);
    cursor_->setMaximumWidth(90);
    dl->addWidget(cursor_, 1, 1);
    labPausa_ = new QLabel(QStringLiteral("Script Paused !"), debug);
    labPausa_->setObjectName(QStringLiteral("LabPausa"));
    QFont pf = labPausa_->font();
    pf.setPointSize(12);
    pf.setBold(true);
    labPausa_->setFont(pf);
    setColours(labPausa_, QColor(128, 0, 0));
    QSizePolicy keep = labPausa_->sizePolicy();
    // The label keeps its space in the grid while hidden, so the fields around it don't jump each
    // time a pause shows or hides it.
    keep.setRetainSizeWhenHidden(true);
    labPausa_->setSizePolicy(keep);
    labPausa_->hide();
    dl->addWidget(labPausa_, 1, 2, 1, 2, Qt::AlignRight);
    dl->addWidget(new QLabel(QStringLiteral("Instant Variable Value :"), debug), 2, 0);
    text2_ = new QLineEdit(debug);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setReadOnly(true);
    dl->addWidget(text2_, 2, 1, 1, 3);
    dl->setColumnStretch(3, 1);
    bottomTabs_->addTab(debug, QStringLiteral(" Debug"));

    auto* analysis = new QWidget(bottomTabs_);
    auto* al = new QVBoxLayout(analysis);
    chkVisAnalysis_ = new QCheckBox(QStringLiteral("Visualize Script's Line Analized (Disable if Analysis is too Slow)"),
                                    analysis);
    chkVisAnalysis_->setObjectName(QStringLiteral("ChkVisAnalysis"));
    al->addWidget(chkVisAnalysis_);
    progress1_ = new QProgressBar(analysis);
    progress1_->setObjectName(QStringLiteral("ProgressBar1"));
    progress1_->setRange(0, 3);
    progress1_->setValue(0);
    al->addWidget(progress1_);
    progress2_ = new QProgressBar(analysis);
    progress2_->setObjectName(QStringLiteral("ProgressBar2"));
    progress2_->setValue(0);
    al->addWidget(progress2_);
    al->addStretch(1);
    bottomTabs_->addTab(analysis, QStringLiteral("Analysis"));

    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // The middle panel starts wider and, through its stretch below, takes the spare width. The
        // third is added as a permanent widget: it stays visible while a temporary status message
        // covers the other two.
        panels_[i]->setMinimumWidth(i == 1 ? 300 : 110);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(panels_[0]);
    statusBar()->addWidget(panels_[1], 1);
    statusBar()->addPermanentWidget(panels_[2]);
}

// Fills the watch tree with one root and 51 variables, 0 to 50. Number 7 becomes the caption
// "#07#" and the key "R07".
void FrmScriptEngine::buildWatchTree() {
    auto* root = new QTreeWidgetItem(watchTree_, {QStringLiteral("Values")});
    root->setData(0, kKeyRole, QStringLiteral("R"));
    root->setIcon(0, standardIcon(this, QStyle::SP_FileDialogContentsView));
    for (int n = 0; n <= 50; ++n) {
        // The padding to two digits is needed by the click handler, which wants a key of at least
        // three characters: "R7" would be read as variable 0.
        const QString two = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        auto* child = new QTreeWidgetItem(root, {QLatin1Char('#') + two + QLatin1Char('#')});
        child->setData(0, kKeyRole, QStringLiteral("R") + two);
        child->setIcon(0, dot(QColor(60, 120, 200)));
    }
    root->setExpanded(true);
}

// Panels are numbered from 1 for callers, as in their object names, while the array starts at 0:
// statusPanel(1) is panels_[0]. Other numbers give null, so a caller with a computed number has to
// test the result.
QLabel* FrmScriptEngine::statusPanel(int panel) const {
    return panel >= 1 && panel <= 3 ? panels_[panel - 1] : nullptr;
}

// Looks a button up by the key from the toolbar table. An unknown key gives null and, unlike
// operator[], leaves no empty entry behind.
QAction* FrmScriptEngine::toolbarAction(const QString& key) const {
    const auto it = toolbarActions_.find(key);
    return it == toolbarActions_.end() ? nullptr : it->second;
}

// The same lookup for menu entries. The two maps are separate because their names overlap and
// differ: "save" is in both, but the command to run is "executescript" here and "play" on the
// toolbar.
QAction* FrmScriptEngine::menuAction(const QString& name) const {
    const auto it = menuActions_.find(name);
    return it == menuActions_.end() ? nullptr : it->second;
}

// Creates the result window on the first call and returns the same one afterwards. The connections
// are made inside the test for that reason: made on each call, they would multiply and one click
// would act several times.
FrmImportEngine* FrmScriptEngine::resultWindow() {
    if (!result_) {
        result_ = new FrmImportEngine;
        // Owned by the editor, so that the window manager keeps it above: a run shows its
        // progress and its results there while the editor keeps the keyboard.
        WindowPlacement::keepAbove(result_, this);
        connect(result_, &FrmImportEngine::candidateChosen, this, &FrmScriptEngine::chooseCandidate);
        // Save Information and Skip: every page closed, a waiting run goes on.
        auto goOn = [this] {
            // Files are closed before the run is resumed, because the resumed script may open new
            // ones that must not be closed with the old.
            driver_->closeAllFiles();
            driver_->resume();
        };
        connect(result_, &FrmImportEngine::saveRequested, this, goOn);
        connect(result_, &FrmImportEngine::skipRequested, this, goOn);
        connect(result_, &FrmImportEngine::stopRequested, this, [this] { driver_->closeAllFiles(); });
    }
    return result_;
}

// One browser window serves both opening and saving, and reports the choice through two different
// signals. Like the result window it is built on first use and wired once.
FrmBrowserEditor* FrmScriptEngine::browser() {
    if (!browser_) {
        browser_ = new FrmBrowserEditor;
        connect(browser_, &FrmBrowserEditor::openChosen, this, [this](const QString& path) {
            // Asked before anything changes: if the answer is no, the session keeps its path and
            // the editor its text.
            if (!confirmUnsavedEdits()) return;
            session_.setPath(path);
            LOAD_SCRIPT();
        });
        connect(browser_, &FrmBrowserEditor::saveChosen, this, [this](const QString& path) {
            // The path changes first, so that the steps after it work on the chosen file and not
            // on the one open until now.
            session_.setPath(path);
            // The browser asked before the name replaces a file: what is there now may go.
            session_.acceptDiskVersion();
            text3_->setText(path);
            save();
            writeSettings();
        });
    }
    return browser_;
}

// The tree is a copy of the breakpoint list and does not follow it by itself, so a change to the
// list needs a redraw after it.
void FrmScriptEngine::clearAllBreakpoints() {
    control_.breakpoints().clear();
    DISEGNA_BREAKPOINTS();
}

// Rebuilds the breakpoint tree from the list in control_. Clearing the tree deletes its items, so
// no pointer to an item may be kept across a call.
void FrmScriptEngine::DISEGNA_BREAKPOINTS() {
    breakTree_->clear();
    auto* root = new QTreeWidgetItem(breakTree_, {QStringLiteral("BreakPoints")});
    root->setData(0, kKeyRole, QStringLiteral("R"));
    root->setIcon(0, dot(QColor(120, 0, 0)));
    QTreeWidgetItem* last = root;
    const Breakpoints& b = control_.breakpoints();
    for (int i = 1; i <= b.count(); ++i) {
        last = new QTreeWidgetItem(root, {QString::number(b.line(i))});
        last->setData(0, kKeyRole, Breakpoints::key(i));
        last->setIcon(0, dot(QColor(220, 30, 30)));
    }
    // A new root starts collapsed, so it is opened again on each rebuild. With no breakpoints last
    // is still the root: nothing is expanded and the scroll goes to the root itself.
    if (last != root) root->setExpanded(true);
    breakTree_->scrollToItem(last);
}

void FrmScriptEngine::showAbout() {
    if (!about_) {
        about_ = new FrmAbout_ED;
        // Closing this window destroys it, so the null test above relies on about_ becoming null
        // along with it.
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    // show() does nothing for a window that is already visible, perhaps behind others; raise()
    // brings it to the front.
    about_->raise();
}

// Only reports the window and may return null, where resultWindow() and browser() create theirs.
FrmAbout_ED* FrmScriptEngine::aboutWindow() const { return about_; }

void FrmScriptEngine::showRemember() {
    if (!remember_) remember_ = new FrmRemember;
    remember_->show();
    remember_->raise();
}

// Help pages are looked up below the folder given to the constructor.
void FrmScriptEngine::quickHelp() { openOrReport(appFolder_ + QStringLiteral("/help/scripteditor.htm")); }

void FrmScriptEngine::languageHelp() { openOrReport(appFolder_ + QStringLiteral("/help/quillscript.htm")); }

void FrmScriptEngine::homePage() { openOrReport(QString::fromLatin1(kScriptLanguageHome)); }

}  // namespace sv::quillpad
