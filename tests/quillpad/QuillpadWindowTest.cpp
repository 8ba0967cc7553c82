// Quillpad's windows, offscreen: the editor started with a script, the analysis reports,
// breakpoints, a run that pauses, steps, shows a variable and stops, unsaved edits, the
// result window, the file browser and the About box, the query page handed to the desktop's
// browser, a script path through a link and "..", a UTF-16 script, and a script another
// program rewrites or makes unreadable.

#include "core/QtServices.h"
#include "core/ServiceRecorder.h"
#include "quillpad/run/QuillpadRunDriver.h"
#include "quillpad/FrmAbout_ED.h"
#include "quillpad/FrmBrowserEditor.h"
#include "quillpad/FrmImportEngine.h"
#include "quillpad/FrmScriptEngine.h"
#include "quillpad/NestingAnalysis.h"
#include "quillpad/QuillpadSettings.h"
#include "quillpad/ScriptColouring.h"
#include "quillpad/ScriptFileStore.h"
#include "quillpad/ScriptHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string_view>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace sv;
using namespace sv::quillpad;

namespace {

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A script that runs its right-page section and two gathering sections.
const QByteArray kRunScript =
    "first line\r\n"                    // slot 0, never run
    "#RIGHTPAGEFOUND#\r\n"              // line 2
    "#PUT#=abc#05#\r\n"                 // line 3
    "#PUT#=def#06#\r\n"                 // line 4
    "#PUT#=ghi#08#\r\n"                 // line 5
    "#CONDITIONRIGHTPAGE#=#05##05#==\r\n"
    "#ENDRIGHTPAGEFOUND#\r\n"
    "#MOVIETITLE#\r\n"
    "#TITLE#=#06#\r\n"                  // line 9
    "#ENDMOVIETITLE#\r\n"
    "#SEASON#\r\n"
    "#PUT#=xyz#07#\r\n"                 // line 12
    "#ENDSEASON#\r\n";

class QuillpadWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/config")).toUtf8());
        app_ = dir_.path() + QStringLiteral("/app");
        QDir().mkpath(app_ + QStringLiteral("/scripts"));
        QDir().mkpath(app_ + QStringLiteral("/TempDir"));
        writeAll(app_ + QStringLiteral("/TempDir/html1.txt"), "<html>page</html>\r\n");
    }

    QString script(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.path() + QStringLiteral("/my scripts/") + name;
        writeAll(path, bytes);
        return path;
    }

    // An editor on the script, off line (a run reads TempDir/html1.txt).
    std::unique_ptr<FrmScriptEngine> editor(const QString& path) {
        auto e = std::make_unique<FrmScriptEngine>(path, app_);
        e->offlineBox()->setChecked(true);
        return e;
    }

    // Runs `actions` one by one, each when the run waits; gives up (and stops) after a minute,
    // which only a run that never pauses reaches, however loaded the machine.
    void autopilot(FrmScriptEngine& e, std::deque<std::function<void()>> actions) {
        auto* t = new QTimer(&e);
        auto* clock = new QElapsedTimer;
        clock->start();
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, &e, [&e, t, clock, actions]() mutable {
            if (clock->elapsed() > 60000) {
                ADD_FAILURE() << "the run did not pause as expected";
                e.stopScript();
            }
            if (!e.driver().paused() || actions.empty()) return;
            auto next = actions.front();
            actions.pop_front();
            next();
            if (actions.empty()) {
                t->stop();
                delete clock;
            }
        });
        t->start();
    }

    QTemporaryDir dir_;
    QString app_;
    ServiceRecorder rec_;
    ScopedServices scoped_{rec_};
};

// A click on a toolbar button, as the user gives it (the window shown first).
void clickToolbar(FrmScriptEngine& e, const char* key) {
    if (!e.isVisible()) {
        e.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    }
    QTest::mouseClick(e.toolbar()->widgetForAction(e.toolbarAction(QString::fromLatin1(key))), Qt::LeftButton);
}

// File permissions bind this thread while it lives, also in a test run as root, who may
// otherwise read and write any file: the capabilities that override them are set aside.
class PermissionsBind {
public:
    PermissionsBind() {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct bound[2] = {saved_[0], saved_[1]};
        bound[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, bound);
    }
    ~PermissionsBind() { ::syscall(SYS_capset, &header_, saved_); }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

void caretTo(FrmScriptEngine& e, int line) {
    QTextCursor c(e.editor()->document()->findBlockByNumber(line - 1));
    e.editor()->setTextCursor(c);
}

}  // namespace

TEST_F(QuillpadWindows, StartsWithAPathWithBlanksAndShowsScriptCaptionAndLineCount) {
    const QByteArray text = "Header\r\n#TITLE# Film Site #/TITLE#\r\n#FIND#=x#01#\r\n";
    const QString path = script(QStringLiteral("a b.txt"), text);
    auto e = editor(path);
    EXPECT_EQ(e->editor()->toPlainText(), QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Film Site"));
    EXPECT_EQ(e->statusPanel(1)->text(), QStringLiteral("N\u00b0 Lines : 3"));
    EXPECT_EQ(e->scriptPathBox()->text(), path);
    EXPECT_TRUE(e->runList()->isHidden());
    // The script is remembered: started without a path, the editor opens it again.
    EXPECT_EQ(QuillpadSettings::read().scriptPath, path);
    auto again = std::make_unique<FrmScriptEngine>(QString(), app_);
    EXPECT_EQ(again->scriptPath(), path);

    // A path that names no file: nothing is shown and nothing is said.
    auto none = std::make_unique<FrmScriptEngine>(dir_.path() + QStringLiteral("/nothing here.txt"), app_);
    EXPECT_TRUE(none->editor()->toPlainText().isEmpty());
    EXPECT_TRUE(none->scriptPath().isEmpty());
    EXPECT_TRUE(rec_.messages().isEmpty());
}

TEST_F(QuillpadWindows, ToolbarAndMenusStartAsTheProgramHasThem) {
    auto e = editor(script(QStringLiteral("s.txt"), "h\r\n"));
    QStringList captions;
    for (QAction* a : e->toolbar()->actions())
        if (!a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Open", "Save", "Run", "Step-By", "Next", "Stop", "Break", "Analyze", "About", "Exit"}));
    EXPECT_EQ(e->toolbarAction(QStringLiteral("break"))->toolTip(), QStringLiteral("Set BreakPoint At Cursor's Position"));
    EXPECT_FALSE(e->toolbarAction(QStringLiteral("next"))->isEnabled());
    EXPECT_FALSE(e->toolbarAction(QStringLiteral("stop"))->isEnabled());
    EXPECT_FALSE(e->menuAction(QStringLiteral("stopscript"))->isEnabled());
    EXPECT_FALSE(e->menuAction(QStringLiteral("executeinstruction"))->isEnabled());
    EXPECT_EQ(e->titleBox()->text(), QStringLiteral("2010 (1984)"));
    EXPECT_TRUE(e->pausedLabel()->isHidden());
    // Made smaller than 11685 x 8520 twips, the window keeps that size.
    e->show();
    e->resize(8000 / 15, 9000 / 15);
    EXPECT_GE(e->width(), 11685 / 15);
    EXPECT_GE(e->height(), 8520 / 15);
}

TEST_F(QuillpadWindows, AnalysisReportsEachRuleWithItsLine) {
    struct Case { const char* name; QByteArray text; QString message; QString title; };
    const QString ifRule = QStringLiteral("Script Error : You Can't Write an #IF# Statement inside another #IF# Statement (Or you have forget to write the #ENDIF# Instruction");
    const Case cases[] = {
        {"unclosed #IF#", "h\r\n#IF#=#01##02#==\r\nx\r\n", QStringLiteral("Analysis Completed, no errors found"), QString()},
        {"stray #ENDIF#", "h\r\na\r\nb\r\n#ENDIF#\r\n", ifRule, QStringLiteral("Error On Script Line : 3")},
        {"deep nesting", "h\r\n#IF#\r\n#REPEAT#\r\n#IF#\r\n#ENDIF#\r\n", ifRule, QStringLiteral("Error On Script Line : 3")},
    };
    for (const Case& c : cases) {
        rec_.calls.clear();
        auto e = editor(script(QStringLiteral("an.txt"), c.text));
        e->visualiseAnalysisBox()->setChecked(true);
        e->checkScript();
        ASSERT_EQ(rec_.messages(), QStringList{c.message}) << c.name;
        if (!c.title.isEmpty()) {
            EXPECT_EQ(rec_.calls.back().title, c.title) << c.name;
            EXPECT_EQ(rec_.calls.back().icon, MsgIcon::Critical) << c.name;
            // The editor comes back with the offending line selected.
            EXPECT_EQ(e->editor()->textCursor().blockNumber(), 3) << c.name;
        }
        EXPECT_FALSE(e->editor()->isHidden()) << c.name;
        EXPECT_TRUE(e->runList()->isHidden()) << c.name;
        EXPECT_EQ(e->passBar()->value(), 0) << c.name;
    }
    auto empty = std::make_unique<FrmScriptEngine>(QString(), app_);
    QuillpadSettings().write();  // no remembered script
    auto blank = std::make_unique<FrmScriptEngine>(QString(), app_);
    rec_.calls.clear();
    blank->checkScript();
    EXPECT_EQ(rec_.messages(), QStringList{QStringLiteral("Script Not Loaded")});
}

// What the editor shows as lines is what Run and Analyze see, whatever the file's line ends:
// the save that comes first writes the editor's lines with CR LF ends; the editor said so when
// it opened the file.
TEST_F(QuillpadWindows, LfAndMixedLineEndsRunAndAnalyseAsTheEditorShowsThem) {
    const QString ifRule = QStringLiteral("Script Error : You Can't Write an #IF# Statement inside another #IF# Statement (Or you have forget to write the #ENDIF# Instruction");
    const QString converted = QString::fromLatin1(FrmScriptEngine::kLineEndsConverted);
    struct Case { const char* what; QByteArray bytes; };
    const QByteArray nested = "h\r\n#IF#\r\n#REPEAT#\r\n#IF#\r\n#ENDIF#\r\n";
    const Case cases[] = {
        {"LF", QByteArray(nested).replace("\r\n", "\n")},
        {"CR LF but a bare LF ending the first line", QByteArray(nested).replace(0, 3, "h\n")},
    };
    for (const Case& c : cases) {
        rec_.calls.clear();
        const QString path = script(QStringLiteral("ends.txt"), c.bytes);
        auto e = editor(path);
        EXPECT_EQ(e->statusPanel(2)->text(), converted) << c.what;
        e->checkScript();
        ASSERT_EQ(rec_.messages(), QStringList{ifRule}) << c.what;
        EXPECT_EQ(rec_.calls.back().title, QStringLiteral("Error On Script Line : 3")) << c.what;
        EXPECT_EQ(readAll(path), nested) << c.what;
        EXPECT_TRUE(e->statusPanel(2)->text().isEmpty()) << c.what;
    }
    // A run of an LF script runs every line the editor shows.
    QByteArray lf = kRunScript;
    auto e = editor(script(QStringLiteral("run.txt"), lf.replace("\r\n", "\n")));
    e->executeScript();
    EXPECT_EQ(e->driver().state().vars[8], QByteArray("ghi"));
    EXPECT_EQ(e->driver().state().vars[7], QByteArray("xyz"));
    EXPECT_EQ(readAll(e->scriptPath()), kRunScript);
    // A CR LF script says nothing about its line ends.
    auto crlf = editor(script(QStringLiteral("crlf.txt"), kRunScript));
    EXPECT_TRUE(crlf->statusPanel(2)->text().isEmpty());
}

// A run reaches the first 5001 lines (line n is slot n - 1, and the last slot runs): a longer
// script is said to have lines that never run, when a run or the analysis starts and when a
// breakpoint is asked for past them; line 5001 takes a breakpoint, and a run stops there.
TEST_F(QuillpadWindows, LinesPastTheOnesARunReachesAreSaid) {
    // A right-page section without its end marker runs to the last slot.
    auto lines = [](int count) {
        QByteArray text = "h\r\n#RIGHTPAGEFOUND#\r\n";
        for (int i = 3; i <= count; ++i) text += "#PUT#=x#01#\r\n";
        return text;
    };
    auto e = editor(script(QStringLiteral("long.txt"), lines(5002)));
    const QString said = QString::fromLatin1(FrmScriptEngine::kLinesNotRun).arg(5002);
    e->checkScript();
    ASSERT_FALSE(rec_.messages().isEmpty());
    EXPECT_EQ(rec_.messages().front(), said);
    EXPECT_EQ(e->runList()->count(), 5002);
    rec_.calls.clear();
    caretTo(*e, 5002);
    e->breakCommand();
    EXPECT_EQ(rec_.messages(), QStringList{said});
    EXPECT_EQ(e->runControl().breakpoints().count(), 0);
    rec_.calls.clear();
    e->executeScript();
    ASSERT_FALSE(rec_.messages().isEmpty());
    EXPECT_EQ(rec_.messages().front(), said);
    e->stopScript();

    // 5001 lines: nothing said, and the breakpoint on the last one stops the run there.
    rec_.calls.clear();
    auto fits = editor(script(QStringLiteral("fits.txt"), lines(5001)));
    fits->checkScript();
    EXPECT_EQ(rec_.messages().filter(QStringLiteral("lines: a run reaches")), QStringList());
    caretTo(*fits, 5001);
    fits->breakCommand();
    EXPECT_EQ(fits->runControl().breakpoints().count(), 1);
    int pausedRow = -1;
    autopilot(*fits, {[&] {
        pausedRow = fits->runList()->currentRow();
        fits->stopScript();
    }});
    rec_.calls.clear();
    fits->executeScript();
    EXPECT_EQ(rec_.messages().filter(QStringLiteral("lines: a run reaches")), QStringList());
    EXPECT_EQ(pausedRow, 5000);
}

TEST_F(QuillpadWindows, BreakpointsAreSetAtTheCaretAndTheHundredAndFirstIsRefused) {
    QByteArray text = "h\r\n";
    for (int i = 2; i <= 1300; ++i) text += "#PUT#=x#01#\r\n";
    auto e = editor(script(QStringLiteral("long.txt"), text));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    caretTo(*e, 1234);
    EXPECT_EQ(e->statusPanel(3)->text(), QStringLiteral("1,234"));
    e->breakCommand();
    e->breakCommand();  // the same line twice: one breakpoint
    QTreeWidgetItem* root = e->breakpointTree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("1234"));
    EXPECT_EQ(root->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("A01"));
    for (int line = 1; e->runControl().breakpoints().count() < 100; ++line) {
        caretTo(*e, line);
        e->breakCommand();
    }
    EXPECT_TRUE(rec_.messages().isEmpty());
    caretTo(*e, 1290);
    e->breakCommand();
    EXPECT_EQ(rec_.messages(), QStringList{QStringLiteral("You can assign only 100 BreakPoints")});
    EXPECT_EQ(root = e->breakpointTree()->topLevelItem(0), root);
    EXPECT_EQ(e->breakpointTree()->topLevelItem(0)->childCount(), 100);
    e->clearAllBreakpoints();
    caretTo(*e, 5);
    e->breakCommand();
    EXPECT_EQ(e->breakpointTree()->topLevelItem(0)->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("A01"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(QuillpadWindows, RunStopsAtABreakpointStepsShowsAVariableAndStops) {
    auto e = editor(script(QStringLiteral("run.txt"), kRunScript));
    auto var = [&e](int n) { return e->driver().state().vars[std::size_t(n)]; };
    caretTo(*e, 4);
    e->breakCommand();
    std::vector<int> pausedRows;
    QString watched;
    bool pausedRow = false;
    autopilot(*e, {
        [&] {  // before line 4: line 3 ran, line 4 not yet
            pausedRows.push_back(e->runList()->currentRow());
            pausedRow = !e->pausedLabel()->isHidden() && e->toolbarAction(QStringLiteral("play"))->isEnabled() &&
                        !e->toolbarAction(QStringLiteral("stepby"))->isEnabled() &&
                        e->toolbarAction(QStringLiteral("next"))->isEnabled();
            QTreeWidgetItem* var05 = e->watchTree()->topLevelItem(0)->child(5);
            emit e->watchTree()->itemClicked(var05, 0);
            watched = e->watchBox()->text();
            EXPECT_TRUE(var(6).isEmpty());
            e->nextInstruction();
        },
        [&] {  // Next ran line 4 alone
            pausedRows.push_back(e->runList()->currentRow());
            EXPECT_EQ(var(6), QByteArray("def"));
            EXPECT_TRUE(var(8).isEmpty());
            e->stopScript();
        }});
    e->executeScript();
    EXPECT_EQ(pausedRows, (std::vector<int>{3, 4}));
    EXPECT_TRUE(pausedRow);
    EXPECT_EQ(watched, QStringLiteral("abc"));
    // Stop ended the run before its next line; the gathering never ran.
    EXPECT_TRUE(var(8).isEmpty());
    EXPECT_TRUE(var(7).isEmpty());
    EXPECT_FALSE(e->runOnStack());
    EXPECT_TRUE(e->runList()->isHidden());
    EXPECT_EQ(e->editor()->textCursor().blockNumber(), 4);  // the line where it stopped
    EXPECT_TRUE(e->toolbarAction(QStringLiteral("play"))->isEnabled());
    EXPECT_TRUE(e->toolbarAction(QStringLiteral("stepby"))->isEnabled());
    EXPECT_FALSE(e->toolbarAction(QStringLiteral("next"))->isEnabled());
    EXPECT_FALSE(e->toolbarAction(QStringLiteral("stop"))->isEnabled());
    EXPECT_TRUE(e->pausedLabel()->isHidden());
}

TEST_F(QuillpadWindows, RunResumesFromABreakpointAndEndsByItself) {
    auto e = editor(script(QStringLiteral("run.txt"), kRunScript));
    auto var = [&e](int n) { return e->driver().state().vars[std::size_t(n)]; };
    caretTo(*e, 3);
    e->breakCommand();
    autopilot(*e, {[&] { e->executeScript(); }});  // Run again only resumes
    e->executeScript();
    EXPECT_EQ(var(8), QByteArray("ghi"));
    EXPECT_EQ(var(7), QByteArray("xyz"));
    // The gathering wrote its field, and the window says the import is complete.
    EXPECT_EQ(e->resultWindow()->fieldText(QStringLiteral("TxtOriginalTitle")), QStringLiteral("def"));
    EXPECT_TRUE(e->resultWindow()->markerTicked(0));
    EXPECT_EQ(e->resultWindow()->statusLabel()->text(), QStringLiteral("Import Complete !"));
    EXPECT_TRUE(e->runList()->isHidden());
    EXPECT_FALSE(e->runControl().runUnderWay());
}

TEST_F(QuillpadWindows, StepByWhilePausedStepsTheSameRunInsteadOfStartingAnother) {
    auto e = editor(script(QStringLiteral("run.txt"), kRunScript));
    auto var = [&e](int n) { return e->driver().state().vars[std::size_t(n)]; };
    caretTo(*e, 3);
    e->breakCommand();
    std::vector<int> rows;
    autopilot(*e, {[&] {
                       rows.push_back(e->runList()->currentRow());
                       e->executeStepBy();
                   },
                   [&] {
                       rows.push_back(e->runList()->currentRow());
                       e->executeStepBy();
                   },
                   [&] {
                       rows.push_back(e->runList()->currentRow());
                       e->stopScript();
                   }});
    e->executeScript();
    // One run went on line by line; a second run would have started again at the top.
    EXPECT_EQ(rows, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(var(5), QByteArray("abc"));
    EXPECT_EQ(var(6), QByteArray("def"));
    EXPECT_TRUE(var(8).isEmpty());
}

TEST_F(QuillpadWindows, RunNeedsAScriptAndATitle) {
    auto e = editor(script(QStringLiteral("run.txt"), kRunScript));
    e->titleBox()->clear();
    e->executeScript();
    EXPECT_EQ(rec_.messages(), QStringList{QStringLiteral("Specify a Movie Name to Import!")});
    caretTo(*e, 2);
    e->editor()->clear();
    rec_.calls.clear();
    e->executeStepBy();
    EXPECT_EQ(rec_.messages(), QStringList{QStringLiteral("Script Not Loaded")});
    EXPECT_TRUE(e->scriptPath().isEmpty());
}

TEST_F(QuillpadWindows, EditsSurviveAnActivationAndAChangedFileIsShownAgain) {
    const QString path = script(QStringLiteral("s.txt"), "h\r\n#PUT#=a#01#\r\n");
    auto e = editor(path);
    e->show();
    QApplication::setActiveWindow(e.get());
    e->editor()->moveCursor(QTextCursor::End);
    e->editor()->insertPlainText(QStringLiteral("typed"));
    e->showAbout();
    QApplication::setActiveWindow(e->aboutWindow());
    writeAll(path, "h\r\nchanged on disk\r\n");
    QApplication::setActiveWindow(e.get());
    EXPECT_TRUE(e->editor()->toPlainText().endsWith(QStringLiteral("typed")));

    // The file changed under the typed text: the save asks before it replaces it.
    rec_.messageReplies = {MsgAnswer::Yes};
    ASSERT_TRUE(e->save());
    EXPECT_EQ(rec_.messages(), QStringList{QString::fromLatin1(FrmScriptEngine::kChangedOnDisk).arg(path)});
    EXPECT_EQ(readAll(path), QByteArray("h\r\n#PUT#=a#01#\r\ntyped"));  // as it is: no line end added
    writeAll(path, "h\r\nchanged on disk, longer\r\n");
    QApplication::setActiveWindow(e->aboutWindow());
    QApplication::setActiveWindow(e.get());
    EXPECT_EQ(e->editor()->toPlainText(), QStringLiteral("h\nchanged on disk, longer\n"));
}

TEST_F(QuillpadWindows, ExitWithUnsavedEditsAsks) {
    const QString path = script(QStringLiteral("s.txt"), "h\r\n");
    auto e = editor(path);
    e->show();
    e->editor()->insertPlainText(QStringLiteral("x"));
    rec_.messageReplies = {MsgAnswer::Cancel};
    EXPECT_FALSE(e->close());
    EXPECT_EQ(rec_.calls.back().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(readAll(path), QByteArray("h\r\n"));
    rec_.messageReplies = {MsgAnswer::Yes};
    EXPECT_TRUE(e->close());
    EXPECT_EQ(readAll(path), QByteArray("xh\r\n"));
}

TEST_F(QuillpadWindows, SaveAsThroughTheBrowserAsksBeforeReplacing) {
    const QString path = script(QStringLiteral("s.txt"), "h\r\n#PUT#=a#01#\r\n");
    auto e = editor(path);
    e->saveAs();
    FrmBrowserEditor* b = e->browser();
    EXPECT_TRUE(b->saveButton()->isEnabled());
    EXPECT_EQ(b->folder(), QDir::cleanPath(app_ + QStringLiteral("/scripts")));
    b->nameBox()->clear();
    b->save();
    EXPECT_EQ(rec_.messages(), QStringList{QStringLiteral("You Must Write the File Name!")});
    EXPECT_TRUE(b->isVisible());

    const QString target = app_ + QStringLiteral("/scripts/copy.txt");
    writeAll(target, "old\r\n");
    b->setFolder(app_ + QStringLiteral("/scripts"));
    b->chooseFile(QStringLiteral("copy.txt"));
    EXPECT_EQ(b->nameBox()->text(), QStringLiteral("copy.txt"));
    rec_.messageReplies = {MsgAnswer::No};
    b->save();
    EXPECT_EQ(rec_.calls.back().buttons, MsgButtons::YesNo);
    EXPECT_TRUE(rec_.calls.back().text.contains(QStringLiteral("already exists")));
    EXPECT_EQ(readAll(target), QByteArray("old\r\n"));
    EXPECT_TRUE(b->isVisible());
    rec_.messageReplies = {MsgAnswer::Yes};
    b->save();
    EXPECT_EQ(readAll(target), QByteArray("h\r\n#PUT#=a#01#\r\n"));
    EXPECT_EQ(e->scriptPath(), target);
    EXPECT_FALSE(b->isVisible());
}

// An editor started without a script has no file: Save asks for a name in the browser of
// Save as; cancelled it writes nothing and says nothing more, given a name it writes the file
// there, and from then on saves to it without asking.
TEST_F(QuillpadWindows, SaveWithoutAFileAsksForAName) {
    auto e = editor(QString());
    ASSERT_TRUE(e->scriptPath().isEmpty());
    e->editor()->insertPlainText(QStringLiteral("h\n#PUT#=a#01#"));
    const QString target = app_ + QStringLiteral("/scripts/new one.txt");

    clickToolbar(*e, "save");
    FrmBrowserEditor* b = e->browser();
    ASSERT_TRUE(b->isVisible());
    EXPECT_EQ(b->mode(), BrowserModel::Mode::SaveAs);
    b->close();
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_TRUE(QDir(app_ + QStringLiteral("/scripts")).isEmpty());
    EXPECT_TRUE(e->editor()->document()->isModified());

    e->menuAction(QStringLiteral("save"))->trigger();
    ASSERT_TRUE(b->isVisible());
    b->setFolder(app_ + QStringLiteral("/scripts"));
    b->nameBox()->setText(QStringLiteral("new one.txt"));
    b->save();
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(readAll(target), QByteArray("h\r\n#PUT#=a#01#"));
    EXPECT_EQ(e->scriptPath(), target);
    EXPECT_EQ(e->scriptPathBox()->text(), target);
    EXPECT_EQ(QuillpadSettings::read().scriptPath, target);

    e->editor()->moveCursor(QTextCursor::End);
    e->editor()->insertPlainText(QStringLiteral("\nmore"));
    clickToolbar(*e, "save");
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(rec_.calls.empty());
    EXPECT_EQ(readAll(target), QByteArray("h\r\n#PUT#=a#01#\r\nmore"));
}

// Another program rewrites the script while it is open, keeping its size and setting its
// modification time back, so that only its bytes tell: before the user's command, or while the
// save writes its new bytes beside the script, before they go to disk. Save, and Run and
// Analyze, which save first, ask before they replace it: No leaves the other program's bytes
// (and starts nothing), Yes writes the editor's text. Saved so, the next save asks nothing.
TEST_F(QuillpadWindows, ASaveAsksBeforeReplacingWhatAnotherProgramWrote) {
    struct Case { const char* what; std::function<void(FrmScriptEngine&)> command; QStringList after; };
    const Case cases[] = {
        {"Save", [](FrmScriptEngine& e) { clickToolbar(e, "save"); }, {}},
        {"Run", [](FrmScriptEngine& e) { clickToolbar(e, "play"); }, {}},
        {"Analyze", [](FrmScriptEngine& e) { clickToolbar(e, "analysis"); },
         {QString::fromLatin1(NestingAnalysis::kCompleted)}},
    };
    enum class When { BeforeTheCommand, WhileTheSaveWrites };
    // Each case in a function of its own, so that a case that stops leaves the others to run.
    for (const Case& c : cases) for (const When when : {When::BeforeTheCommand, When::WhileTheSaveWrites}) [&] {
        SCOPED_TRACE(when == When::BeforeTheCommand ? "before the command" : "while the save writes");
        rec_.calls.clear();
        const QString path = script(QStringLiteral("run.txt"), kRunScript);
        auto e = editor(path);
        e->editor()->moveCursor(QTextCursor::End);
        e->editor()->insertPlainText(QStringLiteral("#PUT#=typed#09#"));
        const QByteArray mine = kRunScript + "#PUT#=typed#09#";

        QByteArray theirs = kRunScript;
        theirs.replace("abc", "XYZ");
        ASSERT_EQ(theirs.size(), kRunScript.size());
        const QDateTime stamp = QFileInfo(path).lastModified();
        // Another program: writes its bytes into the file, then sets its time back.
        const QString bytesFile = dir_.path() + QStringLiteral("/theirs.bin");
        writeAll(bytesFile, theirs);
        const auto otherProgram = [&] {
            ASSERT_EQ(QProcess::execute(QStringLiteral("sh"),
                                        {QStringLiteral("-c"),
                                         QStringLiteral("touch -r \"$1\" \"$1.stamp\" && cat \"$2\" > \"$1\" && "
                                                        "touch -r \"$1.stamp\" \"$1\" && rm \"$1.stamp\""),
                                         QStringLiteral("sh"), path, bytesFile}),
                      0);
            ASSERT_EQ(readAll(path), theirs);
            ASSERT_EQ(QFileInfo(path).lastModified(), stamp);
            ASSERT_EQ(QFileInfo(path).size(), kRunScript.size());
        };
        int writes = 0;
        const auto noHook = qScopeGuard([] { ScriptFileStore::setStepHook({}); });
        if (when == When::BeforeTheCommand) {
            otherProgram();
        } else {
            // Once, at the first save's step where its new bytes are written but not yet on disk.
            ScriptFileStore::setStepHook([&](const char* step) {
                if (std::string_view(step) == "fsync" && writes++ == 0) otherProgram();
            });
        }

        const QString question = QString::fromLatin1(FrmScriptEngine::kChangedOnDisk).arg(path);
        rec_.messageReplies = {MsgAnswer::No};
        c.command(*e);
        EXPECT_EQ(readAll(path), theirs) << c.what;
        ASSERT_EQ(rec_.messages(), QStringList{question}) << c.what;
        EXPECT_EQ(rec_.calls.front().buttons, MsgButtons::YesNo) << c.what;
        EXPECT_EQ(readAll(path), theirs) << c.what;
        EXPECT_TRUE(e->editor()->document()->isModified()) << c.what;
        EXPECT_TRUE(e->runList()->isHidden()) << c.what;  // nothing started
        EXPECT_FALSE(e->resultWindow()->isVisible()) << c.what;

        rec_.calls.clear();
        rec_.messageReplies = {MsgAnswer::Yes};
        c.command(*e);
        EXPECT_EQ(rec_.messages(), QStringList{question} + c.after) << c.what;
        EXPECT_EQ(readAll(path), mine) << c.what;

        rec_.calls.clear();
        e->editor()->moveCursor(QTextCursor::End);
        e->editor()->insertPlainText(QStringLiteral("\n"));
        clickToolbar(*e, "save");
        EXPECT_TRUE(rec_.messages().isEmpty()) << c.what;
        EXPECT_EQ(readAll(path), mine + "\r\n") << c.what;
    }();
}

// A script that another user's program made unreadable (write permission only) may hold
// anything: Save asks before it replaces it, as for bytes another program wrote. No leaves the
// file as it is; Yes writes the editor's text.
TEST_F(QuillpadWindows, AScriptThatCannotBeReadIsNotReplacedUnasked) {
    const QString path = script(QStringLiteral("run.txt"), kRunScript);
    auto e = editor(path);
    e->editor()->moveCursor(QTextCursor::End);
    e->editor()->insertPlainText(QStringLiteral("#PUT#=typed#09#"));
    const QByteArray mine = kRunScript + "#PUT#=typed#09#";
    const QFileDevice::Permissions writeOnly = QFileDevice::WriteOwner;
    // The owner's permissions of the file (those the test's user has: it owns the file).
    const auto ownerPermissions = [&] {
        return QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // The file's bytes, read with the permission to read given back for the moment.
    const auto bytesOnDisk = [&] {
        QFile::setPermissions(path, writeOnly | QFileDevice::ReadOwner);
        const QByteArray bytes = readAll(path);
        QFile::setPermissions(path, writeOnly);
        return bytes;
    };

    PermissionsBind bind;
    ASSERT_TRUE(QFile::setPermissions(path, writeOnly));
    ASSERT_FALSE(QFile(path).open(QIODevice::ReadOnly));

    const QString question = QString::fromLatin1(FrmScriptEngine::kChangedOnDisk).arg(path);
    rec_.messageReplies = {MsgAnswer::No};
    clickToolbar(*e, "save");
    EXPECT_EQ(rec_.messages(), QStringList{question});
    EXPECT_EQ(bytesOnDisk(), kRunScript);
    EXPECT_EQ(ownerPermissions(), writeOnly);
    EXPECT_TRUE(e->editor()->document()->isModified());

    rec_.calls.clear();
    rec_.messageReplies = {MsgAnswer::Yes};
    clickToolbar(*e, "save");
    EXPECT_EQ(rec_.messages(), QStringList{question});
    EXPECT_EQ(bytesOnDisk(), mine);
    EXPECT_FALSE(e->editor()->document()->isModified());
}

TEST_F(QuillpadWindows, OpenThroughTheBrowserLoadsADoubleClickedFile) {
    auto e = editor(script(QStringLiteral("s.txt"), "h\r\n"));
    writeAll(app_ + QStringLiteral("/scripts/other one.txt"), "other\r\n#FIND#=y#02#\r\n");
    QDir().mkpath(app_ + QStringLiteral("/scripts/obsolete"));
    e->open();
    FrmBrowserEditor* b = e->browser();
    EXPECT_FALSE(b->saveButton()->isEnabled());
    EXPECT_EQ(b->fileList()->count(), 1);
    EXPECT_EQ(b->folderList()->item(1)->text(), QStringLiteral("obsolete"));
    b->enterFolder(QStringLiteral("obsolete"));
    EXPECT_TRUE(b->folder().endsWith(QStringLiteral("/scripts/obsolete")));
    b->enterFolder(QStringLiteral("[..]"));
    b->openFile(QStringLiteral("other one.txt"));
    EXPECT_EQ(e->scriptPath(), app_ + QStringLiteral("/scripts/other one.txt"));
    EXPECT_EQ(e->editor()->toPlainText(), QStringLiteral("other\n#FIND#=y#02#\n"));
    EXPECT_FALSE(b->isVisible());

    // In save mode a double click only closes the browser.
    e->saveAs();
    QSignalSpy opened(b, &FrmBrowserEditor::openChosen);
    b->openFile(QStringLiteral("other one.txt"));
    EXPECT_EQ(opened.count(), 0);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(QuillpadWindows, ResultWindowFieldsMarkersClearingAndCandidates) {
    FrmImportEngine w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ScriptEngine - Importing Movie"));
    EXPECT_TRUE(w.statusLabel()->isHidden());
    EXPECT_FALSE(w.searchAgainButton()->isEnabled());
    w.setFieldText(QStringLiteral("TxtPlot"), QStringLiteral("line 1\nline 2"));
    w.setMarker(6);
    w.setFieldText(QStringLiteral("TxtSeason"), QStringLiteral("3"));
    w.setMarker(32);
    w.setFieldText(QStringLiteral("TxtProducer"), QStringLiteral("P"));
    w.setMarker(15);
    EXPECT_EQ(w.marker(6)->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
    w.PULISCI_TEXTBOX();
    EXPECT_TRUE(w.fieldText(QStringLiteral("TxtPlot")).isEmpty());
    EXPECT_FALSE(w.markerTicked(6));
    EXPECT_TRUE(w.fieldText(QStringLiteral("TxtProducer")).isEmpty());
    EXPECT_TRUE(w.markerTicked(15));  // the later markers stay
    EXPECT_EQ(w.fieldText(QStringLiteral("TxtSeason")), QStringLiteral("3"));
    EXPECT_TRUE(w.markerTicked(32));
    // A new run leaves nothing of the last one.
    w.addCandidate(QStringLiteral("http://x  --->X"));
    w.clearForRun();
    EXPECT_TRUE(w.fieldText(QStringLiteral("TxtSeason")).isEmpty());
    EXPECT_FALSE(w.markerTicked(32));
    EXPECT_FALSE(w.markerTicked(15));
    EXPECT_EQ(w.candidateList()->count(), 0);

    EXPECT_EQ(FrmImportEngine::candidateAddress(QStringLiteral("http://a/b  --->Title")), QStringLiteral("http://a/b"));
    EXPECT_EQ(FrmImportEngine::candidateAddress(QStringLiteral("http://a/b --->Title")), QStringLiteral("http://a/"));
    EXPECT_TRUE(FrmImportEngine::candidateAddress(QStringLiteral("no marker")).isEmpty());

    QSignalSpy chosen(&w, &FrmImportEngine::candidateChosen);
    w.addCandidate(QStringLiteral("http://127.0.0.1:9/film  --->Film (1984)"));
    w.setFieldText(QStringLiteral("TxtPlot"), QStringLiteral("old"));
    w.candidateList()->setCurrentRow(0);
    emit w.candidateList()->itemDoubleClicked(w.candidateList()->item(0));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("http://127.0.0.1:9/film  --->Film (1984)"));
    EXPECT_TRUE(w.fieldText(QStringLiteral("TxtPlot")).isEmpty());
    w.setCandidateListEnabled(false);
    w.findChild<QPushButton*>(QStringLiteral("Command3"))->click();  // Skip
    EXPECT_TRUE(w.candidateList()->isEnabled());

    w.show();
    QTest::keyClick(w.findChild<QLineEdit*>(QStringLiteral("TxtMovieTitle")), Qt::Key_A);
    EXPECT_TRUE(w.searchAgainButton()->isEnabled());
    w.setStatusBlinking(true);
    EXPECT_TRUE(w.blinkTimer()->isActive());
    w.setStatusCaption(QStringLiteral("Import Complete !"), true);
    EXPECT_FALSE(w.blinkTimer()->isActive());
    EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("Import Complete !"));
}

// At the default size every text of the result window can be read: a candidate's title after
// its address, the status text, the watch box's page line (a bounded head of a long one) and a
// few lines of each multi-line field.
TEST_F(QuillpadWindows, ResultWindowShowsItsTextsAtTheDefaultSize) {
    FrmImportEngine w;
    const QString address = QStringLiteral("http://movies.sonavelle.example/title/tt0086837/reference/");
    const QString title = QStringLiteral("2010: The Year We Make Contact (1984)");
    w.addCandidate(address + QStringLiteral("  --->") + title);
    const QString notFound = QString::fromLatin1(QuillpadRunDriver::kNoDirectPage);
    w.setFieldText(QStringLiteral("TxtRightPage"), notFound);
    w.show();
    QCoreApplication::processEvents();

    QListWidget* list = w.candidateList();
    const int listWidth = list->viewport()->width() - 2 * list->spacing() - 8;
    const QString shown = FrmImportEngine::shownCandidate(list->item(0)->text(), list->fontMetrics(), listWidth);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("  --->") + title)) << shown.toStdString();
    EXPECT_EQ(list->item(0)->toolTip(), list->item(0)->text());

    auto* rightPage = w.findChild<QLineEdit*>(QStringLiteral("TxtRightPage"));
    EXPECT_GE(rightPage->width() - 8, rightPage->fontMetrics().horizontalAdvance(notFound));

    for (const char* name : {"TxtDirectorName", "TxtActors", "TxtUserComments", "TxtPlot", "TxtTagLine", "TxtCustom11"}) {
        auto* box = w.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(box) << name;
        const QFontMetrics fm = box->fontMetrics();
        EXPECT_GE(box->viewport()->width(), fm.horizontalAdvance(QString(30, QLatin1Char('n')))) << name;
        EXPECT_GE(box->viewport()->height(), 3 * fm.lineSpacing()) << name;
    }

    // A page line of a megabyte: its head is shown, broken anywhere rather than at word ends.
    w.showVariable(QString(1 << 20, QLatin1Char('a')));
    auto* showVar = w.findChild<QPlainTextEdit*>(QStringLiteral("TxtShowVar"));
    EXPECT_EQ(showVar->toPlainText().size(), FrmImportEngine::kShownVariableChars);
    EXPECT_EQ(showVar->wordWrapMode(), QTextOption::WrapAnywhere);
}

// The candidate column grows with the window, and a title too long for the list shows from
// its start: the address before "--->" is cut instead.
TEST_F(QuillpadWindows, TheCandidateColumnGrowsAndLongTitlesShowFromTheirStart) {
    FrmImportEngine w;
    const QString address = QStringLiteral("http://movies.sonavelle.example/title/tt0086837/reference/");
    const QString title = QStringLiteral("2010: The Year We Make Contact, Director's Edition (1984)");
    const QString item = address + QStringLiteral("  --->") + title;
    w.addCandidate(item);
    w.show();
    QCoreApplication::processEvents();
    QListWidget* list = w.candidateList();
    const QFontMetrics fm = list->fontMetrics();
    auto room = [list] { return list->viewport()->width() - 2 * list->spacing() - 8; };
    const int narrow = list->width();
    const QString atDefault = FrmImportEngine::shownCandidate(item, fm, room());
    EXPECT_TRUE(atDefault.contains(QStringLiteral("--->2010: The Year"))) << atDefault.toStdString();

    w.resize(1580, w.height());
    QCoreApplication::processEvents();
    EXPECT_GE(list->width(), narrow + 100);
    ASSERT_LT(fm.horizontalAdvance(QStringLiteral("--->") + title) + 60, room());
    const QString wide = FrmImportEngine::shownCandidate(item, fm, room());
    EXPECT_TRUE(wide.startsWith(QStringLiteral("http"))) << wide.toStdString();
    EXPECT_TRUE(wide.endsWith(QStringLiteral("--->") + title)) << wide.toStdString();
    EXPECT_LE(fm.horizontalAdvance(wide), room());

    // Whole when it fits; a title wider than the list loses its end, never its start; a line
    // without the marker is cut at its end.
    EXPECT_EQ(FrmImportEngine::shownCandidate(item, fm, fm.horizontalAdvance(item)), item);
    const QString cut = FrmImportEngine::shownCandidate(item, fm, fm.horizontalAdvance(title) / 2);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("--->2010"))) << cut.toStdString();
    EXPECT_LE(fm.horizontalAdvance(cut), fm.horizontalAdvance(title) / 2);
    const QString plain = FrmImportEngine::shownCandidate(title, fm, fm.horizontalAdvance(title) / 2);
    EXPECT_TRUE(plain.startsWith(QStringLiteral("2010"))) << plain.toStdString();
}

TEST_F(QuillpadWindows, AboutBoxShowsVersionAndOpensItsLinks) {
    FrmAbout_ED a;
    EXPECT_EQ(a.windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(a.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("2.0 Build 1"));
    EXPECT_EQ(a.findChild<QLabel*>(QStringLiteral("Label11"))->text(), QStringLiteral("Quillscript [1.0]"));
    EXPECT_EQ(a.scrollTimer()->interval(), 30);
    EXPECT_EQ(a.sparkleTimer()->interval(), 100);
    a.show();
    const int start = a.endLine()->y();
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.endLine()->y() < start; }, 60000));  // the credits scroll up
    a.openHomePage();
    a.openMail();
    ASSERT_EQ(rec_.count(ServiceRecorder::Kind::OpenWith), 2u);
    EXPECT_EQ(rec_.calls[0].text, QStringLiteral("https://sonavelle.example/"));
    EXPECT_EQ(rec_.calls[1].text, QStringLiteral("mailto:quillpad@sonavelle.example"));
    EXPECT_TRUE(rec_.messages().isEmpty());
    // Links the desktop cannot open are told, as everywhere a file or address is handed to it.
    rec_.openWithResult = false;
    a.openHomePage();
    a.openMail();
    EXPECT_EQ(rec_.messages(), (QStringList{openFailedText(QStringLiteral("https://sonavelle.example/")),
                                            openFailedText(QStringLiteral("mailto:quillpad@sonavelle.example"))}));
}

TEST_F(QuillpadWindows, CandidateListWaitsAndAFailedCandidateDownloadWarns) {
    const QByteArray text =
        "first line\r\n"
        "#RIGHTPAGEFOUND#\r\n"
        "#PUT#=a#01#\r\n"
        "#PUT#=b#02#\r\n"
        "#CONDITIONRIGHTPAGE#=#01##02#==\r\n"
        "#ENDRIGHTPAGEFOUND#\r\n"
        "#CREATEMOVIELIST#\r\n"
        "#WRITETITLELIST#=http://127.0.0.1:9/film  --->Film (1984)\r\n"
        "#ENDCREATEMOVIELIST#\r\n";
    auto e = editor(script(QStringLiteral("list.txt"), text));
    e->executeScript();
    FrmImportEngine* w = e->resultWindow();
    ASSERT_EQ(w->candidates(), QStringList{QStringLiteral("http://127.0.0.1:9/film  --->Film (1984)")});
    EXPECT_EQ(w->fieldText(QStringLiteral("TxtRightPage")), QStringLiteral("Not Directly Page Found...Select One From List!"));
    // The run waits for a choice: Stop is offered, the run list stays.
    EXPECT_TRUE(e->runControl().runUnderWay());
    EXPECT_TRUE(e->toolbarAction(QStringLiteral("stop"))->isEnabled());
    w->saveButton()->setEnabled(false);
    w->candidateList()->setCurrentRow(0);
    emit w->candidateList()->itemDoubleClicked(w->candidateList()->item(0));
    EXPECT_EQ(rec_.messages(), QStringList{QStringLiteral("Error reading from web, are you connected?")});
    EXPECT_EQ(rec_.calls.back().title, QStringLiteral("WARNING!"));
    EXPECT_TRUE(w->saveButton()->isEnabled());
    EXPECT_FALSE(w->candidateList()->isEnabled());
    e->stopScript();
    EXPECT_FALSE(e->runControl().runUnderWay());
    EXPECT_TRUE(e->runList()->isHidden());
}

// Save writes the characters the editor holds: a no-break space on a line nobody touched
// stays one (0xA0 in a Windows-1252 script, C2 A0 in UTF-8), whether the user saves after an
// edit elsewhere or a run saves before it starts.
TEST_F(QuillpadWindows, SaveKeepsNoBreakSpacesOnLinesNeverTouched) {
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"Windows-1252", "first line\r\n#FIND#=Runtime:\xa0#01#\r\n#PUT#=caf\xe9\xa0x#02#\r\n"},
        {"UTF-8", "first line\r\n#FIND#=Runtime:\xc2\xa0#01#\r\n#PUT#=caf\xc3\xa9\xc2\xa0x#02#\r\n"},
    };
    for (const Case& c : cases) {
        const QString path = script(QStringLiteral("nbsp.txt"), c.bytes);
        auto e = editor(path);
        e->executeScript();
        EXPECT_EQ(readAll(path), c.bytes) << c.what;
        caretTo(*e, 1);
        e->editor()->insertPlainText(QStringLiteral("my "));
        ASSERT_TRUE(e->save()) << c.what;
        EXPECT_EQ(readAll(path), "my " + c.bytes) << c.what;
    }
}

// A Windows-1252 script stays Windows-1252: a typed character the code page lacks is asked
// about before anything is written. No keeps the file as it was (and a run does not start);
// Yes saves the whole script as UTF-8. A character the code page has is saved without a word.
TEST_F(QuillpadWindows, ACharacterTheCodePageLacksIsAskedAboutBeforeTheScriptIsConverted) {
    const QByteArray cp1252 = "caf\xe9 \x80\r\n#PUT#=a#01#\r\n";
    const QString path = script(QStringLiteral("cp.txt"), cp1252);
    auto e = editor(path);
    caretTo(*e, 2);
    e->editor()->moveCursor(QTextCursor::EndOfBlock);
    e->editor()->insertPlainText(QStringLiteral("\u00e8"));
    ASSERT_TRUE(e->save());
    EXPECT_TRUE(rec_.messages().isEmpty());
    const QByteArray typed = "caf\xe9 \x80\r\n#PUT#=a#01#\xe8\r\n";
    EXPECT_EQ(readAll(path), typed);

    e->editor()->insertPlainText(QStringLiteral("\u4e2d"));
    const QString asked = QString::fromUtf8(FrmScriptEngine::kNotInCp1252).arg(QStringLiteral("\u4e2d"), QStringLiteral("2"));
    for (const MsgAnswer no : {MsgAnswer::No, MsgAnswer::Ok}) {
        rec_.calls.clear();
        rec_.messageReplies = {no};
        EXPECT_FALSE(e->save());
        ASSERT_EQ(rec_.messages(), QStringList{asked});
        EXPECT_EQ(rec_.calls.back().buttons, MsgButtons::YesNo);
        EXPECT_EQ(readAll(path), typed);
        EXPECT_TRUE(e->editor()->document()->isModified());
    }
    rec_.calls.clear();
    rec_.messageReplies = {MsgAnswer::No};
    e->executeScript();
    EXPECT_EQ(rec_.messages(), QStringList{asked});
    EXPECT_FALSE(e->runControl().runUnderWay());
    EXPECT_EQ(readAll(path), typed);

    rec_.calls.clear();
    rec_.messageReplies = {MsgAnswer::Yes};
    ASSERT_TRUE(e->save());
    const QByteArray utf8 = "caf\xc3\xa9 \xe2\x82\xac\r\n#PUT#=a#01#\xc3\xa8\xe4\xb8\xad\r\n";
    EXPECT_EQ(readAll(path), utf8);
    // Converted once, the script is UTF-8: later saves keep it so without asking again.
    rec_.calls.clear();
    ASSERT_TRUE(e->save());
    EXPECT_TRUE(rec_.messages().isEmpty());
    EXPECT_EQ(readAll(path), utf8);
}

// The result window stays above the editor that runs the script: the editor owns it (the
// window manager keeps an owned dialog-type window above its owner), and both take input.
TEST_F(QuillpadWindows, TheResultWindowIsOwnedByTheEditorAndShownAboveIt) {
    auto e = editor(script(QStringLiteral("run.txt"), kRunScript));
    e->show();
    e->executeScript();
    FrmImportEngine* w = e->resultWindow();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), e.get());
    EXPECT_EQ(w->windowType(), Qt::Dialog);
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), e->windowHandle());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ScriptEngine - Importing Movie"));
}

namespace {

// The recorder that also lets a test look at the windows while a message box is up.
class LookingRecorder : public ServiceRecorder {
public:
    std::function<void()> atMessage;
    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override {
        if (atMessage) atMessage();
        return ServiceRecorder::message(text, buttons, icon, title);
    }
};

}  // namespace

// A run going on by itself shows its line a few times a second; where it ends, where a box
// appears and where it waits for a choice, the line shown is the one the run stands on.
TEST_F(QuillpadWindows, TheLineWhereARunEndsShowsABoxOrWaitsIsTheOneShown) {
    {  // ends by itself: line 12, the last line of the last section, is selected in the editor
        auto e = editor(script(QStringLiteral("run.txt"), kRunScript));
        e->executeScript();
        EXPECT_FALSE(e->runOnStack());
        EXPECT_EQ(e->editor()->textCursor().blockNumber(), 11);
        EXPECT_EQ(e->editor()->textCursor().selectedText(), QStringLiteral("#PUT#=xyz#07#"));
    }
    {  // a box: the line that reports is shown while the box is up
        auto e = editor(script(QStringLiteral("box.txt"),
                               "first\r\n#RIGHTPAGEFOUND#\r\n#PUT#=a#01#\r\n#PUT#=b#02#\r\n#TAKEPOSTER#=\r\n"
                               "#ENDRIGHTPAGEFOUND#\r\n"));
        LookingRecorder looking;
        ScopedServices scoped(looking);
        int rowAtBox = -1;
        looking.atMessage = [&] { rowAtBox = e->runList()->currentRow(); };
        e->executeScript();
        ASSERT_EQ(looking.messages().size(), 1);
        EXPECT_EQ(rowAtBox, 4);
        e->stopScript();
    }
    {  // waits for a choice in the candidate list: its line stays selected in the run list
        auto e = editor(script(QStringLiteral("list.txt"),
                               "first line\r\n#RIGHTPAGEFOUND#\r\n#PUT#=a#01#\r\n#PUT#=b#02#\r\n"
                               "#CONDITIONRIGHTPAGE#=#01##02#==\r\n#ENDRIGHTPAGEFOUND#\r\n#CREATEMOVIELIST#\r\n"
                               "#WRITETITLELIST#=http://127.0.0.1:9/film  --->Film (1984)\r\n#ENDCREATEMOVIELIST#\r\n"));
        e->executeScript();
        ASSERT_TRUE(e->driver().waitingForChoice());
        EXPECT_EQ(e->runList()->currentRow(), 7);
        e->stopScript();
    }
}

// Shift+Return breaks the line as Return does: the editor counts the new line, and the file
// holds it as one more line, so breakpoints below still land on their lines.
TEST_F(QuillpadWindows, ShiftReturnBreaksTheLineAsReturnDoes) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        const QString path = script(QStringLiteral("s.txt"), "first\r\n#PUT#=a#01#\r\n#PUT#=b#02#\r\n");
        auto e = editor(path);
        e->show();
        caretTo(*e, 2);
        e->editor()->moveCursor(QTextCursor::EndOfBlock);
        QTest::keyClick(e->editor(), key, Qt::ShiftModifier);
        QTest::keyClicks(e->editor(), QStringLiteral("#PUT#=c#03#"));
        EXPECT_EQ(e->editor()->document()->blockCount(), 5) << key;
        EXPECT_EQ(e->statusPanel(3)->text(), QStringLiteral("3")) << key;
        EXPECT_FALSE(e->editor()->document()->toRawText().contains(QChar::LineSeparator)) << key;
        ASSERT_TRUE(e->save());
        EXPECT_EQ(readAll(path), QByteArray("first\r\n#PUT#=a#01#\r\n#PUT#=c#03#\r\n#PUT#=b#02#\r\n")) << key;
        e->editor()->document()->setModified(false);
    }
}


// Saving writes back what the file held on every line nobody touched: a UTF-8 byte-order mark
// stays in front of the first line, and a character the editor's document would take as a
// line break (U+2029, U+2028, the document's frame marks U+FDD0 and U+FDD1) stays inside its
// line, on screen too. The editor's lines stay the lines a run reads: a breakpoint set on a
// line below such a character stops the run on that line, and the run reads the character
// as part of its instruction.
TEST_F(QuillpadWindows, SaveAndRunKeepAByteOrderMarkAndLineBreakLikeCharactersInsideALine) {
    const QByteArray bom = "\xef\xbb\xbf";
    struct Case { const char* what; QByteArray head; QByteArray value; };
    const Case cases[] = {
        {"UTF-8 with a byte-order mark", bom, "abc"},
        {"paragraph separator inside a line", {}, "a\xe2\x80\xa9" "c \xc3\xa9"},
        {"line separator inside a line", {}, "a\xe2\x80\xa8" "c \xc3\xa9"},
        {"both, with a byte-order mark", bom, "\xe2\x80\xa9\xe2\x80\xa8\xe2\x80\xa9"},
        {"the document's frame marks", {}, "a\xef\xb7\x90" "b\xef\xb7\x91" "c"},
        {"private use characters beside a separator", {}, "\xee\x80\x80\xe2\x80\xa9\xee\x80\x81" "c"},
        {"Windows-1252 ellipsis and a C1 byte", {}, "a\x85" "b\x81" "c \xe9"},
    };
    for (const Case& c : cases) {
        rec_.calls.clear();
        const QByteArray body = QByteArray(kRunScript).replace("#PUT#=abc#05#", "#PUT#=" + c.value + "#05#");
        const QString path = script(QStringLiteral("kept.txt"), c.head + body);
        auto e = editor(path);
        e->show();
        QCoreApplication::processEvents();
        QTextDocument* doc = e->editor()->document();
        // One block and one screen line per line of the file.
        ASSERT_EQ(doc->blockCount(), 14) << c.what;  // 13 lines and the empty one after the last end
        EXPECT_EQ(e->statusPanel(1)->text(), QStringLiteral("N\u00b0 Lines : 13")) << c.what;
        for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
            EXPECT_LE(b.lineCount(), 1) << c.what << " line " << b.blockNumber() + 1;
        EXPECT_EQ(doc->findBlockByNumber(0).text(), QStringLiteral("first line")) << c.what;
        EXPECT_EQ(doc->findBlockByNumber(8).text(), QStringLiteral("#TITLE#=#06#")) << c.what;

        // An edit on another line, a breakpoint on the line the user sees as "#TITLE#=#06#".
        caretTo(*e, 1);
        e->editor()->insertPlainText(QStringLiteral("my "));
        const QTextCursor title = doc->find(QStringLiteral("#TITLE#=#06#"));
        ASSERT_FALSE(title.isNull()) << c.what;
        e->editor()->setTextCursor(title);
        e->breakCommand();
        int pausedRow = -1;
        autopilot(*e, {[&] {
            pausedRow = e->runList()->currentRow();
            e->executeScript();
        }});
        e->executeScript();
        EXPECT_TRUE(rec_.messages().isEmpty()) << c.what;
        EXPECT_EQ(readAll(path), c.head + "my " + body) << c.what;
        EXPECT_EQ(pausedRow, 8) << c.what;
        EXPECT_EQ(e->driver().state().vars[5], c.value) << c.what;
        EXPECT_EQ(e->driver().state().vars[7], QByteArray("xyz")) << c.what;
        EXPECT_EQ(doc->blockCount(), 14) << c.what;

        // Saved again unchanged, and after the analysis (which saves first), the same bytes.
        ASSERT_TRUE(e->save()) << c.what;
        e->checkScript();
        EXPECT_EQ(readAll(path), c.head + "my " + body) << c.what;
        EXPECT_EQ(doc->findBlockByNumber(8).text(), QStringLiteral("#TITLE#=#06#")) << c.what;
    }
}

// The script given on the command line is remembered by its full path: started again without
// one, from another working folder, the editor opens it.
TEST_F(QuillpadWindows, AScriptStartedByARelativePathIsOpenedAgainFromAnotherFolder) {
    script(QStringLiteral("rel.txt"), kRunScript);
    const QString shown = QString::fromLatin1(kRunScript).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString work = dir_.path() + QStringLiteral("/work");
    const QString elsewhere = dir_.path() + QStringLiteral("/elsewhere/deeper");
    QDir().mkpath(work);
    QDir().mkpath(elsewhere);
    const QString before = QDir::currentPath();
    struct Restore {
        QString folder;
        ~Restore() { QDir::setCurrent(folder); }
    } restore{before};

    ASSERT_TRUE(QDir::setCurrent(work));
    // The working folder as the system names it (the temporary folder may lie behind a link).
    const QString full = QDir::currentPath().section(QLatin1Char('/'), 0, -2) + QStringLiteral("/my scripts/rel.txt");
    {
        auto first = editor(QStringLiteral("../my scripts/./rel.txt"));
        EXPECT_EQ(first->editor()->toPlainText(), shown);
        EXPECT_EQ(first->scriptPathBox()->text(), full);
    }
    EXPECT_EQ(QuillpadSettings::read().scriptPath, full);

    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    auto again = editor(QString());
    EXPECT_EQ(again->scriptPath(), full);
    EXPECT_EQ(again->editor()->toPlainText(), shown);
    again->executeScript();
    EXPECT_FALSE(rec_.messages().contains(QStringLiteral("Script Not Loaded")));
    EXPECT_EQ(again->driver().state().vars[7], QByteArray("xyz"));
}

namespace {

// The recorder, except that files and addresses go to the desktop's real opener (the program's
// services), so that a test sees what reaches it.
class DesktopOpens : public ServiceRecorder {
public:
    bool openWithAssociated(const QString& fileOrAddress) override {
        ServiceRecorder::openWithAssociated(fileOrAddress);
        return desktop_.openWithAssociated(fileOrAddress);
    }

private:
    QtServices desktop_;
};

// A desktop opener on the PATH for the life of the object that writes what it is handed, one
// argument a line, into `handed` and finds a program for everything.
class RecordingOpener {
public:
    explicit RecordingOpener(const QString& folder) : handed(folder + "/handed.txt"), path_(qgetenv("PATH")) {
        const QString bin = folder + QStringLiteral("/bin");
        QDir().mkpath(bin);
        writeAll(bin + QStringLiteral("/xdg-open"),
                 "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + handed.toUtf8() + ".part\"\nmv \"" + handed.toUtf8() +
                     ".part\" \"" + handed.toUtf8() + "\"\n");
        QFile(bin + QStringLiteral("/xdg-open")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8() + ':' + path_);
    }
    ~RecordingOpener() { qputenv("PATH", path_); }

    const QString handed;

private:
    const QByteArray path_;
};

}  // namespace

// "Open an Explorer Window" ticked and Run clicked with the title the editor offers,
// "2010 (1984)": the query page the run fetches, built as Sonavelle builds it (blanks and
// brackets percent-encoded), reaches the desktop's browser as it is, and nobody is told that
// no program could open it.
TEST_F(QuillpadWindows, OpenAnExplorerWindowHandsTheBrowserThePageTheRunFetches) {
    const QByteArray text =
        "first line\r\n"
        "#WEBQUERY#=http://127.0.0.1:9/find?q=#MOVIE#&kind=film\r\n"
        "#RIGHTPAGEFOUND#\r\n"
        "#ENDRIGHTPAGEFOUND#\r\n";
    DesktopOpens desktop;
    ScopedServices scoped(desktop);
    RecordingOpener opener(dir_.path());
    auto e = std::make_unique<FrmScriptEngine>(script(QStringLiteral("query.txt"), text), app_);
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    ASSERT_EQ(e->titleBox()->text(), QStringLiteral("2010 (1984)"));
    ASSERT_FALSE(e->offlineBox()->isChecked());
    QTest::mouseClick(e->explorerBox(), Qt::LeftButton, {}, QPoint(8, e->explorerBox()->height() / 2));
    ASSERT_TRUE(e->explorerBox()->isChecked());
    QTest::mouseClick(e->toolbar()->widgetForAction(e->toolbarAction(QStringLiteral("play"))), Qt::LeftButton);

    ASSERT_EQ(desktop.count(ServiceRecorder::Kind::OpenWith), 1u);
    EXPECT_EQ(desktop.calls.front().text, QStringLiteral("http://127.0.0.1:9/find?q=2010%20%281984%29&kind=film"));
    // Nothing answers on that port: the run says so, and only that.
    ASSERT_EQ(desktop.messages(), QStringList{QStringLiteral("Error reading from web, are you connected?")});
    // The opener runs beside the program; a generous wait for it, which only a fault uses up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(opener.handed); }, 60000));
    EXPECT_EQ(readAll(opener.handed), QByteArray("http://127.0.0.1:9/find?q=2010%20%281984%29&kind=film\n"));
}

// A script path through a linked folder and "..": the editor opens, shows and saves the file
// the system opens for that path (the link's folder's parent), never a file that the path
// names only when ".." is taken off the text, and from another working folder too.
TEST_F(QuillpadWindows, APathThroughALinkAndDotDotOpensAndSavesTheFileTheSystemOpens) {
    const QString real = dir_.path() + QStringLiteral("/real");
    QDir().mkpath(real + QStringLiteral("/inner"));
    ASSERT_TRUE(QFile::link(real + QStringLiteral("/inner"), dir_.path() + QStringLiteral("/lnk")));
    const QString target = QFileInfo(real).canonicalFilePath() + QStringLiteral("/s.txt");
    const QString decoy = dir_.path() + QStringLiteral("/s.txt");
    const QString before = QDir::currentPath();
    struct Restore {
        QString folder;
        ~Restore() { QDir::setCurrent(folder); }
    } restore{before};
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));

    struct Case { const char* what; QString given; bool decoy; };
    const Case cases[] = {
        {"relative, another file where .. is taken off", QStringLiteral("lnk/../s.txt"), true},
        {"relative, no file where .. is taken off", QStringLiteral("lnk/../s.txt"), false},
        {"full path", dir_.path() + QStringLiteral("/lnk/../s.txt"), true},
        {"dots after the link", QStringLiteral("./lnk/./../s.txt"), true},
    };
    for (const Case& c : cases) {
        rec_.calls.clear();
        writeAll(target, "real script\r\n#PUT#=a#01#\r\n");
        QFile::remove(decoy);
        if (c.decoy) writeAll(decoy, "decoy\r\n");
        {
            auto e = editor(c.given);
            EXPECT_EQ(e->editor()->toPlainText(), QStringLiteral("real script\n#PUT#=a#01#\n")) << c.what;
            EXPECT_EQ(e->scriptPathBox()->text(), target) << c.what;
            EXPECT_EQ(e->statusPanel(1)->text(), QStringLiteral("N\u00b0 Lines : 2")) << c.what;
            e->editor()->moveCursor(QTextCursor::End);
            e->editor()->insertPlainText(QStringLiteral("typed"));
            ASSERT_TRUE(e->save()) << c.what;
            EXPECT_TRUE(rec_.messages().isEmpty()) << c.what;
        }
        EXPECT_EQ(readAll(target), QByteArray("real script\r\n#PUT#=a#01#\r\ntyped")) << c.what;
        EXPECT_EQ(QFileInfo::exists(decoy), c.decoy) << c.what;
        if (c.decoy) {
            EXPECT_EQ(readAll(decoy), QByteArray("decoy\r\n")) << c.what;
        }
        // Remembered so that a start without a script, from another folder, opens it again.
        ASSERT_TRUE(QDir::setCurrent(real + QStringLiteral("/inner")));
        EXPECT_EQ(editor(QString())->editor()->toPlainText(), QStringLiteral("real script\n#PUT#=a#01#\ntyped")) << c.what;
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    }
}

// A script stored in UTF-16 (it begins with a byte-order mark) is not opened: a run and the
// analysis read a script a byte a character and cannot read it. The user is told, the editor
// stays empty, nothing names the file any more (the "Script File" box, the window's title, the
// last script the settings remember), and nothing writes it: Save asks for a name as Save as
// does, and writes where it is told; cancelled, it writes nothing and says nothing more.
TEST_F(QuillpadWindows, AUtf16ScriptIsRefusedWithAMessageAndNeverWritten) {
    // "first line", "#PUT#=caf\u00e9#01#", each ended by CR LF, in UTF-16 after its byte-order mark.
    const auto utf16 = [](bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xfe\xff", 2) : QByteArray("\xff\xfe", 2);
        for (const QChar ch : QStringLiteral("first line\r\n#PUT#=caf\u00e9#01#\r\n")) {
            const char high = char(ch.unicode() >> 8), low = char(ch.unicode() & 0xff);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    const QString caption = QString::fromLatin1(FrmScriptEngine::kCaption);
    const QString notLoaded = QString::fromLatin1(FrmScriptEngine::kScriptNotLoaded);
    const QString folder = dir_.path() + QStringLiteral("/my scripts");
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {{"UTF-16 LE", utf16(false)}, {"UTF-16 BE", utf16(true)}};
    for (const Case& c : cases) {
        rec_.calls.clear();
        const QString path = script(QStringLiteral("wide.txt"), c.bytes);
        const QString refused = QString::fromLatin1(FrmScriptEngine::kUtf16NotOpened).arg(path);

        // On the command line.
        {
            auto e = editor(path);
            EXPECT_EQ(rec_.messages(), QStringList{refused}) << c.what;
            EXPECT_TRUE(!rec_.calls.empty() && rec_.calls.back().icon == MsgIcon::Exclamation) << c.what;
            EXPECT_TRUE(e->editor()->toPlainText().isEmpty()) << c.what;
            EXPECT_TRUE(e->scriptPath().isEmpty()) << c.what;
            EXPECT_TRUE(e->scriptPathBox()->text().isEmpty()) << c.what;
            EXPECT_EQ(e->windowTitle(), caption) << c.what;
            EXPECT_TRUE(e->statusPanel(1)->text().isEmpty()) << c.what;
            EXPECT_NE(QuillpadSettings::read().scriptPath, path) << c.what;
            e->editor()->insertPlainText(QStringLiteral("typed"));
            rec_.calls.clear();
            e->executeScript();
            e->checkScript();
            EXPECT_EQ(rec_.messages(), (QStringList{notLoaded, notLoaded})) << c.what;

            // Save asks for the name, in the browser of Save as, and writes nothing meanwhile.
            rec_.calls.clear();
            clickToolbar(*e, "save");
            FrmBrowserEditor* b = e->browser();
            EXPECT_TRUE(b->isVisible()) << c.what;
            EXPECT_EQ(b->mode(), BrowserModel::Mode::SaveAs) << c.what;
            EXPECT_TRUE(b->saveButton()->isEnabled()) << c.what;
            EXPECT_EQ(readAll(path), c.bytes) << c.what;
            b->setFolder(folder);
            b->nameBox()->setText(QStringLiteral("narrow.txt"));
            b->save();
            EXPECT_TRUE(rec_.messages().isEmpty()) << c.what;
            EXPECT_EQ(readAll(folder + QStringLiteral("/narrow.txt")), QByteArray("typed")) << c.what;
            EXPECT_EQ(e->scriptPath(), folder + QStringLiteral("/narrow.txt")) << c.what;
            EXPECT_EQ(e->scriptPathBox()->text(), e->scriptPath()) << c.what;
            EXPECT_FALSE(e->editor()->document()->isModified()) << c.what;
            EXPECT_EQ(readAll(path), c.bytes) << c.what;
            QFile::remove(folder + QStringLiteral("/narrow.txt"));
        }

        // Through Open, with another script in the editor: that one is left, unchanged, and stays
        // the one a start opens.
        rec_.calls.clear();
        const QString other = script(QStringLiteral("other.txt"), "other\r\n");
        {
            auto e = editor(other);
            e->open();
            e->browser()->setFolder(folder);
            e->browser()->openFile(QStringLiteral("wide.txt"));
            EXPECT_EQ(rec_.messages(), QStringList{refused}) << c.what;
            EXPECT_TRUE(e->editor()->toPlainText().isEmpty()) << c.what;
            EXPECT_TRUE(e->scriptPath().isEmpty()) << c.what;
            EXPECT_TRUE(e->scriptPathBox()->text().isEmpty()) << c.what;
            EXPECT_EQ(e->windowTitle(), caption) << c.what;
            EXPECT_EQ(QuillpadSettings::read().scriptPath, other) << c.what;
            e->editor()->insertPlainText(QStringLiteral("typed"));
            rec_.calls.clear();
            EXPECT_FALSE(e->save()) << c.what;
            ASSERT_TRUE(e->browser()->isVisible()) << c.what;
            EXPECT_EQ(e->browser()->mode(), BrowserModel::Mode::SaveAs) << c.what;
            // Cancelled: the text stays in the editor, unsaved, and nothing more is said.
            QTest::mouseClick(e->browser()->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
            EXPECT_FALSE(e->browser()->isVisible()) << c.what;
            EXPECT_TRUE(rec_.messages().isEmpty()) << c.what;
            EXPECT_EQ(e->editor()->toPlainText(), QStringLiteral("typed")) << c.what;
            EXPECT_TRUE(e->editor()->document()->isModified()) << c.what;
            EXPECT_EQ(readAll(path), c.bytes) << c.what;
            EXPECT_EQ(readAll(other), QByteArray("other\r\n")) << c.what;
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"other.txt", "wide.txt"})) << c.what;
        }

        // Remembered while it was stored in UTF-8, then rewritten in UTF-16 by another program:
        // a start without a script refuses it once, and the settings forget it.
        writeAll(path, "first line\r\n");
        editor(path);
        ASSERT_EQ(QuillpadSettings::read().scriptPath, path) << c.what;
        writeAll(path, c.bytes);
        rec_.calls.clear();
        {
            auto e = editor(QString());
            EXPECT_EQ(rec_.messages(), QStringList{refused}) << c.what;
            EXPECT_TRUE(e->scriptPathBox()->text().isEmpty()) << c.what;
        }
        EXPECT_TRUE(QuillpadSettings::read().scriptPath.isEmpty()) << c.what;
        rec_.calls.clear();
        EXPECT_TRUE(editor(QString())->editor()->toPlainText().isEmpty()) << c.what;
        EXPECT_TRUE(rec_.messages().isEmpty()) << c.what;
        EXPECT_EQ(readAll(path), c.bytes) << c.what;
    }
}
