#include "quillpad/FrmScriptEngine.h"

#include "core/Services.h"
#include "engine/EngineState.h"
#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"
#include "quillpad/FrmAbout_ED.h"
#include "quillpad/FrmBrowserEditor.h"
#include "quillpad/FrmImportEngine.h"
#include "quillpad/FrmRemember.h"
#include "quillpad/NestingAnalysis.h"
#include "quillpad/QuillpadHost.h"
#include "quillpad/QuillpadSettings.h"
#include "quillpad/ScriptColouring.h"
#include "quillpad/ScriptHighlighter.h"
#include "quillpad/run/QuillpadRunDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sv {

namespace {

constexpr int kKeyRole = Qt::UserRole;

QIcon drawDot(const QColor& fill) {
    QPixmap pm(16, 16);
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
    static auto* drawn = new std::map<QRgb, QIcon>;
    QIcon& icon = (*drawn)[fill.rgba()];
    if (icon.isNull()) icon = drawDot(fill);
    return icon;
}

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
    setMinimumSize(11685 / 15, 8520 / 15);
    resize(12105 / 15, 8880 / 15);

    // The script of the command line, else the last one of the settings file.
    const QuillpadSettings settings = QuillpadSettings::read();
    session_.setPath(EditorSession::startPath(commandLinePath, settings.scriptPath));
    text3_->setText(session_.path());
    if (!session_.path().isEmpty()) LOAD_SCRIPT();
    initialised_ = true;
}

FrmScriptEngine::~FrmScriptEngine() {
    for (QWidget* w : std::initializer_list<QWidget*>{result_, browser_, about_, remember_})
        delete w;
}

// --- building the window ---

void FrmScriptEngine::buildMenus() {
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
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(22, 22));
    struct Button { const char* caption; const char* key; const char* tip; QStyle::StandardPixmap icon; };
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
        const QIcon icon = b.icon == QStyle::SP_CustomBase ? dot(QColor(200, 30, 30)) : style()->standardIcon(b.icon);
        QAction* a = toolbar_->addAction(icon, QString::fromLatin1(b.caption));
        a->setObjectName(QStringLiteral("tb_") + QString::fromLatin1(b.key));
        a->setData(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.tip));
        toolbarActions_[QString::fromLatin1(b.key)] = a;
    }
    // One handler compares the key with each command in turn, as the toolbar always did.
    connect(toolbar_, &QToolBar::actionTriggered, this, [this](QAction* a) {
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
    runList_->setUniformItemSizes(true);
    setColours(runList_, QColor(0, 100, 0), QColor(224, 224, 224));
    runList_->installEventFilter(this);
    runList_->hide();
    editorRow->addWidget(runList_, 1);
    grid->addLayout(editorRow, 0, 0, 2, 1);

    // Right: the watch and the breakpoints.
    auto* tab2 = new QTabWidget(centre);
    tab2->setObjectName(QStringLiteral("SSTab2"));
    watchTree_ = new QTreeWidget(tab2);
    watchTree_->setObjectName(QStringLiteral("TreeView1"));
    watchTree_->setHeaderHidden(true);
    watchTree_->setToolTip(QStringLiteral("Click To Watch Value"));
    tab2->addTab(watchTree_, QStringLiteral("Variables"));
    tab2->setFixedWidth(3000 / 15);
    connect(watchTree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QString key = item->data(0, kKeyRole).toString();
        watch(key.size() >= 3 ? key.right(2).toInt() : 0);
    });
    grid->addWidget(tab2, 0, 1);

    auto* tab3 = new QTabWidget(centre);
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
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);

    // Below: the four tabs.
    bottomTabs_ = new QTabWidget(centre);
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
        panels_[i]->setMinimumWidth(i == 1 ? 300 : 110);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(panels_[0]);
    statusBar()->addWidget(panels_[1], 1);
    statusBar()->addPermanentWidget(panels_[2]);
}

void FrmScriptEngine::buildWatchTree() {
    auto* root = new QTreeWidgetItem(watchTree_, {QStringLiteral("Values")});
    root->setData(0, kKeyRole, QStringLiteral("R"));
    root->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogContentsView));
    for (int n = 0; n <= 50; ++n) {
        const QString two = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        auto* child = new QTreeWidgetItem(root, {QLatin1Char('#') + two + QLatin1Char('#')});
        child->setData(0, kKeyRole, QStringLiteral("R") + two);
        child->setIcon(0, dot(QColor(60, 120, 200)));
    }
    root->setExpanded(true);
}

// --- state shown ---

QLabel* FrmScriptEngine::statusPanel(int panel) const {
    return panel >= 1 && panel <= 3 ? panels_[panel - 1] : nullptr;
}

QAction* FrmScriptEngine::toolbarAction(const QString& key) const {
    const auto it = toolbarActions_.find(key);
    return it == toolbarActions_.end() ? nullptr : it->second;
}

QAction* FrmScriptEngine::menuAction(const QString& name) const {
    const auto it = menuActions_.find(name);
    return it == menuActions_.end() ? nullptr : it->second;
}

void FrmScriptEngine::applyCommands() {
    const RunControl::Commands c = control_.commands();
    menuAction(QStringLiteral("executescript"))->setEnabled(c.executeScript);
    menuAction(QStringLiteral("executestepby"))->setEnabled(c.executeStepBy);
    menuAction(QStringLiteral("stopscript"))->setEnabled(c.stopScript);
    menuAction(QStringLiteral("executeinstruction"))->setEnabled(c.nextInstruction);
    toolbarAction(QStringLiteral("play"))->setEnabled(c.play);
    toolbarAction(QStringLiteral("stepby"))->setEnabled(c.stepby);
    toolbarAction(QStringLiteral("next"))->setEnabled(c.next);
    toolbarAction(QStringLiteral("stop"))->setEnabled(c.stop);
}

void FrmScriptEngine::showRunList(bool show) {
    if (show && runListStale_) {
        runList_->clear();
        runList_->addItems(runListText_.split(QLatin1Char('\n')).mid(0, lineCount_));
        runListStale_ = false;
    }
    runList_->setVisible(show);
    editor_->setVisible(!show);
}

void FrmScriptEngine::updateCaretLine() {
    panels_[2]->setText(EditorSession::caretLineText(editor_->textCursor().blockNumber() + 1));
}

FrmImportEngine* FrmScriptEngine::resultWindow() {
    if (!result_) {
        result_ = new FrmImportEngine;
        connect(result_, &FrmImportEngine::candidateChosen, this, &FrmScriptEngine::chooseCandidate);
        // Save Information and Skip: every page closed, a waiting run goes on.
        auto goOn = [this] {
            driver_->closeAllFiles();
            driver_->resume();
        };
        connect(result_, &FrmImportEngine::saveRequested, this, goOn);
        connect(result_, &FrmImportEngine::skipRequested, this, goOn);
        connect(result_, &FrmImportEngine::stopRequested, this, [this] { driver_->closeAllFiles(); });
    }
    return result_;
}

FrmBrowserEditor* FrmScriptEngine::browser() {
    if (!browser_) {
        browser_ = new FrmBrowserEditor;
        connect(browser_, &FrmBrowserEditor::openChosen, this, [this](const QString& path) {
            if (!confirmUnsavedEdits()) return;
            session_.setPath(path);
            LOAD_SCRIPT();
        });
        connect(browser_, &FrmBrowserEditor::saveChosen, this, [this](const QString& path) {
            session_.setPath(path);
            text3_->setText(path);
            save();
            writeSettings();
        });
    }
    return browser_;
}

bool FrmScriptEngine::runOnStack() const { return driver_->running(); }

void FrmScriptEngine::writeSettings() {
    QuillpadSettings s = QuillpadSettings::read();
    // A save is flushed to disk: none when the remembered script is this one already.
    if (s.scriptPath == session_.path()) return;
    s.scriptPath = session_.path();
    s.write();
}

void FrmScriptEngine::warnUnreachedLines() {
    if (lineCount_ > EngineState::kLastSlot) services().message(QString::fromLatin1(kLinesNotRun).arg(lineCount_));
}

// --- script files ---

void FrmScriptEngine::LOAD_SCRIPT() {
    text3_->setText(session_.path());
    const std::optional<ScriptFileStore::Content> c = session_.load();
    if (!c) return;  // the path named no file: it is emptied, nothing is shown
    // The run list is filled when a run or an analysis shows it.
    runListText_ = c->text;
    runListStale_ = true;
    lineCount_ = c->lineCount;
    panels_[0]->setText(QStringLiteral("N\u00b0 Lines : ") + QString::number(c->lineCount));
    panels_[1]->setText(session_.convertsLineEnds() ? QString::fromLatin1(kLineEndsConverted) : QString());
    displayText(c->text);
    writeSettings();
}

void FrmScriptEngine::DisplayTheFile() {
    const std::optional<ScriptFileStore::Content> c = session_.load();
    text3_->setText(session_.path());
    if (!c) {
        editor_->clear();
        return;
    }
    displayText(c->text);
}

void FrmScriptEngine::displayText(const QString& fileText) {
    const QString text = ScriptColouring::insertLineBreaks(fileText);
    editor_->hide();
    editor_->setPlainText(text);
    setWindowTitle(ScriptColouring::caption(text));
    editor_->moveCursor(QTextCursor::Start);
    editor_->document()->setModified(false);
    if (runList_->isHidden()) editor_->show();
    updateCaretLine();
}

bool FrmScriptEngine::save() {
    if (session_.path().isEmpty()) return true;
    QString error;
    if (!session_.save(editor_->toPlainText(), &error)) {
        services().message(QStringLiteral("The script could not be saved to ") + session_.path() +
                               QStringLiteral(":\n") + error,
                           MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    if (panels_[1]->text() == QLatin1String(kLineEndsConverted)) panels_[1]->clear();
    editor_->document()->setModified(false);
    return true;
}

void FrmScriptEngine::open() {
    browser()->showFor(BrowserModel::Mode::Open, appFolder_ + QStringLiteral("/scripts"));
}

void FrmScriptEngine::saveAs() {
    browser()->showFor(BrowserModel::Mode::SaveAs, appFolder_ + QStringLiteral("/scripts"));
}

bool FrmScriptEngine::confirmUnsavedEdits() {
    if (!editor_->document()->isModified()) return true;
    if (session_.path().isEmpty()) {
        if (editor_->toPlainText().isEmpty()) return true;
        return services().message(QStringLiteral("The text in the editor was never saved to a file. "
                                                 "Discard it?"),
                                  MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes;
    }
    const MsgAnswer a = services().message(
        QStringLiteral("The script ") + session_.path() +
            QStringLiteral(" has changed.\nSave the changes?"),
        MsgButtons::YesNoCancel, MsgIcon::Question);
    if (a == MsgAnswer::Cancel) return false;
    if (a == MsgAnswer::Yes) {
        save();
        return !editor_->document()->isModified();  // a failed save keeps the editor open
    }
    return true;
}

// --- analysis ---

void FrmScriptEngine::checkScript() {
    if (editor_->toPlainText().isEmpty() || session_.path().isEmpty()) {
        services().message(QString::fromLatin1(kScriptNotLoaded));
        session_.setPath({});
        text3_->clear();
        return;
    }
    if (control_.runUnderWay() || runOnStack() || analysing_) {
        services().message(QString::fromLatin1(kCantAnalyze));
        return;
    }
    driver_->resume();
    bottomTabs_->setCurrentIndex(3);
    QCoreApplication::processEvents();
    // What is analysed is the file: it must hold the editor's lines.
    if (!save()) return;
    LOAD_SCRIPT();
    if (session_.path().isEmpty()) return;
    warnUnreachedLines();
    showRunList(true);
    raise();

    QFile f(session_.path());
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    const std::vector<QByteArray> lines = ScriptFile::fromBytes(bytes);
    const int count = std::min(ScriptFileStore::fromBytes(bytes).lineCount, int(lines.size()));
    progress2_->setRange(0, std::max(count, 1));
    progress1_->setRange(0, NestingAnalysis::kPassCount);
    progress1_->setValue(0);
    progress2_->setValue(0);

    analysing_ = true;
    const bool visualise = chkVisAnalysis_->isChecked();
    int shownPass = -1;
    const NestingAnalysis::Result r = NestingAnalysis::analyse(lines, count, [&](int pass, int slot) {
        if (pass != shownPass) {
            shownPass = pass;
            progress1_->setValue(pass + 1);
        }
        progress2_->setValue(slot);
        instruction_->setText(ScriptText::decode(lines[std::size_t(slot)]));
        cursor_->setText(QStringLiteral("0"));
        if (visualise) runList_->setCurrentRow(slot);
        QCoreApplication::processEvents();
        return !closing_;
    });
    analysing_ = false;
    if (r.stopped) {
        stopScript();
        if (closing_) close();
        return;
    }
    if (!r.ok) {
        runList_->setCurrentRow(r.slot);
        services().message(r.message(), MsgButtons::Ok, MsgIcon::Critical, r.title());
    } else {
        services().message(QString::fromLatin1(NestingAnalysis::kCompleted));
    }
    stopScript();
}

// --- breakpoints and watch ---

void FrmScriptEngine::breakCommand() {
    if (panels_[2]->text().isEmpty()) return;
    if (control_.runUnderWay() || analysing_ || !runList_->isHidden()) {
        services().message(QString::fromLatin1(kCantBreak));
        return;
    }
    const int line = editor_->textCursor().blockNumber() + 1;
    if (line > EngineState::kLastSlot) {
        services().message(QString::fromLatin1(kLinesNotRun).arg(std::max(lineCount_, line)));
        return;
    }
    switch (control_.breakpoints().add(line)) {
    case Breakpoints::AddResult::Full:
        services().message(QString::fromLatin1(Breakpoints::kFullMessage));
        break;
    case Breakpoints::AddResult::Added:
        DISEGNA_BREAKPOINTS();
        break;
    case Breakpoints::AddResult::AlreadySet:
        break;
    }
}

void FrmScriptEngine::clearAllBreakpoints() {
    control_.breakpoints().clear();
    DISEGNA_BREAKPOINTS();
}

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
    if (last != root) root->setExpanded(true);
    breakTree_->scrollToItem(last);
}

void FrmScriptEngine::watch(int variable) {
    const auto& vars = driver_->state().vars;
    text2_->setText(variable >= 0 && variable < int(vars.size()) ? ScriptText::decode(vars[std::size_t(variable)])
                                                                 : QString());
}

// --- runs ---

void FrmScriptEngine::executeScript() {
    if (runOnStack()) {
        // A run on the stack is never joined by a second one: Run resumes it.
        driver_->continueRun();
        return;
    }
    if (readyToRun()) startRun(false);
}

void FrmScriptEngine::executeStepBy() {
    if (runOnStack()) {
        // While a run waits, Step-By goes on one line in the same run.
        driver_->nextInstruction();
        return;
    }
    if (readyToRun()) startRun(true);
}

bool FrmScriptEngine::readyToRun() {
    if (editor_->toPlainText().isEmpty() || session_.path().isEmpty()) {
        services().message(QString::fromLatin1(kScriptNotLoaded));
        session_.setPath({});
        text3_->clear();
        return false;
    }
    if (text1_->text().isEmpty()) {
        services().message(QString::fromLatin1(kNoMovieName));
        return false;
    }
    return true;
}

void FrmScriptEngine::startRun(bool stepping) {
    // What runs is the file: it must hold the editor's lines.
    if (!save()) return;
    control_.beginRun(stepping);
    applyCommands();
    LOAD_SCRIPT();
    warnUnreachedLines();
    showRunList(true);
    FrmImportEngine* result = resultWindow();
    result->show();
    raise();
    activateWindow();
    bottomTabs_->setCurrentIndex(2);

    QuillpadRunSettings settings;
    settings.appFolder = appFolder_;
    settings.scriptPathFull = session_.path();
    settings.searchText = text1_->text();
    settings.offLine = chkOffLine_->isChecked();
    settings.openQueryInBrowser = check9_->isChecked();
    driver_->INIZIO_SCRIPT(settings, stepping);
    // The run has ended (runEnded() brought the editor back), or it waits with the candidate
    // list for a double click in the result window.
}

void FrmScriptEngine::chooseCandidate(const QString& item) {
    if (runOnStack()) return;
    const bool wasIdle = !control_.runUnderWay();
    if (wasIdle) {
        control_.beginRun(false);
        applyCommands();
        showRunList(true);
    }
    if (!driver_->chooseCandidate(item) && wasIdle && !runOnStack()) restoreEditor();
}

void FrmScriptEngine::showLine(int slot, const QByteArray& line) {
    instruction_->setText(ScriptText::decode(line));
    selectRunLine(slot);
    cursor_->setText(ScriptText::decode(driver_->state().webCursor));
}

void FrmScriptEngine::pauseScript() {
    control_.pausedAtBreakpoint();
    applyCommands();
}

void FrmScriptEngine::showPauseLabel(bool shown) { labPausa_->setVisible(shown); }

void FrmScriptEngine::runEnded() {
    restoreEditor();
    if (closing_) QTimer::singleShot(0, this, &QWidget::close);
}

void FrmScriptEngine::selectRunLine(int slot) {
    if (slot >= 0 && slot < runList_->count()) runList_->setCurrentRow(slot);
}

void FrmScriptEngine::nextInstruction() { driver_->nextInstruction(); }

void FrmScriptEngine::stopScript() {
    // The run on the stack (if any) ends before its next line; the editor comes back now.
    driver_->stopScript();
    QCoreApplication::processEvents();
    restoreEditor();
}

void FrmScriptEngine::restoreEditor() {
    control_.ended();
    // Where the run or the analysis stood: the run list's selected entry.
    const int row = std::max(runList_->currentRow(), 0);
    applyCommands();
    labPausa_->hide();
    instruction_->clear();
    const bool wasListed = !runList_->isHidden();
    showRunList(false);
    progress1_->setValue(0);
    progress2_->setValue(0);
    if (!wasListed) return;
    const QTextBlock block = editor_->document()->findBlockByNumber(row);
    if (block.isValid()) {
        QTextCursor c(block);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        editor_->setTextCursor(c);
    }
    editor_->setFocus();
}

// --- help ---

void FrmScriptEngine::showAbout() {
    if (!about_) {
        about_ = new FrmAbout_ED;
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
}

FrmAbout_ED* FrmScriptEngine::aboutWindow() const { return about_; }

void FrmScriptEngine::showRemember() {
    if (!remember_) remember_ = new FrmRemember;
    remember_->show();
    remember_->raise();
}

void FrmScriptEngine::quickHelp() { services().openWithAssociated(appFolder_ + QStringLiteral("/help/scripteditor.htm")); }
void FrmScriptEngine::languageHelp() { services().openWithAssociated(appFolder_ + QStringLiteral("/help/quillscript.htm")); }
void FrmScriptEngine::homePage() { services().openWithAssociated(QString::fromLatin1(kScriptLanguageHome)); }

// --- events ---

void FrmScriptEngine::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !initialised_) return;
    // Coming back from another window: show the file again only when it changed on disk
    // and nothing typed here would be lost.
    if (control_.runUnderWay() || analysing_ || runOnStack()) return;
    if (session_.shouldReload(editor_->document()->isModified())) LOAD_SCRIPT();
}

void FrmScriptEngine::closeEvent(QCloseEvent* event) {
    if (!closing_ && !confirmUnsavedEdits()) {
        event->ignore();
        return;
    }
    if (runOnStack() || analysing_) {
        // The run ends at its next line; the window closes when it has unwound.
        closing_ = true;
        if (runOnStack()) stopScript();
        event->ignore();
        return;
    }
    if (control_.runUnderWay()) stopScript();
    for (QWidget* w : std::initializer_list<QWidget*>{result_, browser_, about_, remember_})
        if (w) w->close();
    event->accept();
    QCoreApplication::quit();
}

bool FrmScriptEngine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == runList_ && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8 && !menuAction(QStringLiteral("executeinstruction"))->isEnabled())
        nextInstruction();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace sv
