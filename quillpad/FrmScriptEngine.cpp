// The editor window's commands and run control: script files, the analysis, breakpoints,
// the watch, runs and what they show, and the window's events. The window is built in
// FrmScriptEngineWindow.cpp.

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
#include "quillpad/QuillpadSettings.h"
#include "quillpad/ScriptColouring.h"
#include "quillpad/run/QuillpadRunDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTimer>

namespace sv::quillpad {

namespace {

// The last script line a run reaches: line n is held in slot n - 1, and a run's scans go up
// to the last slot.
constexpr int kLastLineRun = EngineState::kLastSlot + 1;

// The run list and the instruction box show a line's head of at most this many characters:
// wider than any screen, and laid out at once. A script line of a megabyte took seconds to lay
// out each time the list was painted.
constexpr qsizetype kShownLineChars = 1024;

QString head(QString line) {
    if (line.size() > kShownLineChars) line.truncate(kShownLineChars);
    return line;
}

}  // namespace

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
        QStringList lines = runListText_.split(QLatin1Char('\n')).mid(0, lineCount_);
        for (QString& line : lines) line = head(std::move(line));
        runList_->addItems(lines);
        runListStale_ = false;
    }
    runList_->setVisible(show);
    editor_->setVisible(!show);
}

void FrmScriptEngine::updateCaretLine() {
    panels_[2]->setText(EditorSession::caretLineText(editor_->textCursor().blockNumber() + 1));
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
    if (lineCount_ > kLastLineRun) services().message(QString::fromLatin1(kLinesNotRun).arg(lineCount_));
}

// --- script files ---

void FrmScriptEngine::LOAD_SCRIPT() {
    const QString path = session_.path();
    const std::optional<ScriptFileStore::Content> c = session_.load();
    // The box names the file the editor saves to: none when the path named no file (it is
    // emptied, nothing is shown) or a script in UTF-16.
    text3_->setText(session_.path());
    if (!c) {
        if (session_.refusedUtf16()) refuseUtf16(path);
        return;
    }
    // The run list is filled when a run or an analysis shows it.
    runListText_ = session_.shownText(c->text);
    runListStale_ = true;
    lineCount_ = c->lineCount;
    panels_[0]->setText(QStringLiteral("N\u00b0 Lines : ") + QString::number(c->lineCount));
    panels_[1]->setText(session_.convertsLineEnds() ? QString::fromLatin1(kLineEndsConverted) : QString());
    displayText(c->text);
    writeSettings();
}

void FrmScriptEngine::DisplayTheFile() {
    const QString path = session_.path();
    const std::optional<ScriptFileStore::Content> c = session_.load();
    text3_->setText(session_.path());
    if (!c) {
        if (session_.refusedUtf16())
            refuseUtf16(path);
        else
            editor_->clear();
        return;
    }
    displayText(c->text);
}

void FrmScriptEngine::refuseUtf16(const QString& path) {
    // Nothing of another script stays on show under the emptied path: the editor is as at a
    // start without a script.
    editor_->clear();
    editor_->document()->setModified(false);
    runListText_.clear();
    runListStale_ = true;
    lineCount_ = 0;
    panels_[0]->clear();
    panels_[1]->clear();
    setWindowTitle(QString::fromLatin1(kCaption));
    updateCaretLine();
    // Nor does the next start open it again.
    QuillpadSettings settings = QuillpadSettings::read();
    if (!settings.scriptPath.isEmpty() && (settings.scriptPath == path ||
                                           QFileInfo(settings.scriptPath).canonicalFilePath() ==
                                               QFileInfo(path).canonicalFilePath())) {
        settings.scriptPath.clear();
        settings.write();
    }
    services().message(QString::fromLatin1(kUtf16NotOpened).arg(path), MsgButtons::Ok, MsgIcon::Exclamation);
}

void FrmScriptEngine::displayText(const QString& fileText) {
    const QString text = ScriptColouring::insertLineBreaks(fileText);
    if (!text.isEmpty() && text == session_.editorText(*editor_->document())) {
        // The editor holds the file already (a run or the analysis has just saved it): laying
        // out its lines again would keep the window from answering, for seconds when a line
        // is long.
        editor_->document()->setModified(false);
        updateCaretLine();
        return;
    }
    editor_->hide();
    // Straight into the document: the editor's own setPlainText goes over the whole text a
    // second time to give it the format the text has anyway.
    editor_->document()->setPlainText(session_.shownText(text));
    setWindowTitle(ScriptColouring::caption(text));
    editor_->moveCursor(QTextCursor::Start);
    editor_->document()->setModified(false);
    if (runList_->isHidden()) editor_->show();
    updateCaretLine();
}

bool FrmScriptEngine::save() {
    if (session_.path().isEmpty()) {
        // Nothing names a file to save to: the name is asked for as Save as asks it. Cancelled,
        // the text stays in the editor unsaved, as the cancel says.
        saveAs();
        return false;
    }
    const QString text = session_.editorText(*editor_->document());
    if (!encodingHolds(text)) return false;
    for (;;) {
        QString error;
        bool changedOnDisk = false;
        if (session_.save(text, &error, &changedOnDisk)) break;
        if (!changedOnDisk) {
            services().message(QStringLiteral("The script could not be saved to ") + session_.path() +
                                   QStringLiteral(":\n") + error,
                               MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
        if (services().message(QString::fromLatin1(kChangedOnDisk).arg(session_.path()), MsgButtons::YesNo,
                               MsgIcon::Exclamation) != MsgAnswer::Yes)
            return false;
        // The bytes the user was just told of are the ones replaced; changed once more
        // meanwhile, the file is asked about again.
        session_.acceptChangeOnDisk();
    }
    if (panels_[1]->text() == QLatin1String(kLineEndsConverted)) panels_[1]->clear();
    editor_->document()->setModified(false);
    return true;
}

bool FrmScriptEngine::encodingHolds(const QString& text) {
    const qsizetype at = session_.firstUnstorable(text);
    if (at < 0) return true;
    const QString character = text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
    const QString line = QString::number(QStringView(text).left(at).count(QLatin1Char('\n')) + 1);
    if (services().message(QString::fromUtf8(kNotInCp1252).arg(character, line), MsgButtons::YesNo,
                           MsgIcon::Exclamation) != MsgAnswer::Yes)
        return false;
    session_.setEncoding(ScriptFileStore::Encoding::Utf8);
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
        instruction_->setText(head(ScriptText::decode(lines[std::size_t(slot)])));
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
    if (line > kLastLineRun) {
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
    instruction_->setText(head(ScriptText::decode(line)));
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
    if (watched == editor_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Return breaks the line as Return does: a line separator would show a new line
        // that the file, the line numbers and a run do not have.
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(editor_, &plain);
        return true;
    }
    if (watched == runList_ && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8 && !menuAction(QStringLiteral("executeinstruction"))->isEnabled())
        nextInstruction();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace sv::quillpad
