#pragma once
// Quillpad's editor window: the script in a coloured editor, the run list shown in its place
// during a run or an analysis, the variable watch and breakpoint trees, the General, Import
// Config, Debug and Analysis tabs, the toolbar, the menus and the status bar. The editing,
// analysis, breakpoint and stepping rules live in window-free classes; this window shows
// them and runs the commands.

#include "quillpad/EditorSession.h"
#include "quillpad/RunControl.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace sv {
class QuillpadRunDriver;
class ScriptHighlighter;
}  // namespace sv

namespace sv::quillpad {

class FrmAbout_ED;
class FrmBrowserEditor;
class FrmImportEngine;
class FrmRemember;
class QuillpadHost;

class FrmScriptEngine : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption =
        "Quillscript Editor [2.0] (ONLY For SECOND  Generation's Scripts)";
    static constexpr const char* kScriptNotLoaded = "Script Not Loaded";
    static constexpr const char* kNoMovieName = "Specify a Movie Name to Import!";
    static constexpr const char* kCantAnalyze = "Executing Script, Can't Analyze";
    static constexpr const char* kCantBreak = "Executing Script, Can't set a BreakPoint";
    // Shown when a script is opened whose lines do not all end with CR LF.
    static constexpr const char* kLineEndsConverted =
        "Line ends other than CR LF: the script is converted to CR LF ends when it is next saved";
    // Said when a run or the analysis starts on a script longer than the lines a run reaches,
    // and when a breakpoint is asked for past them; %1 is the script's line count.
    static constexpr const char* kLinesNotRun =
        "This script has %1 lines: a run reaches only the first 5001, the lines after them are "
        "never run and a breakpoint there never stops.";
    // Asked at a save when a typed character has no byte in the script's Windows-1252;
    // %1 is the character, %2 its line.
    static constexpr const char* kNotInCp1252 =
        "The script is stored in Windows-1252, which has no character for \"%1\" (line %2).\n\n"
        "Yes: the whole script is saved as UTF-8. Every character outside plain ASCII (such as "
        "\u00e9 or \u20ac) is then written with other bytes, and pages in Windows-1252 no longer "
        "match them.\n"
        "No: nothing is saved (a run or an analysis does not start); the file stays as it was.";
    // Said when the script to open is stored in UTF-16 (it begins with a UTF-16 byte-order
    // mark); %1 is its path.
    static constexpr const char* kUtf16NotOpened =
        "The script %1 is stored in UTF-16. Quillscript reads a script one byte a character, so "
        "neither a run nor the analysis could read it: Quillpad does not open it, and the file "
        "stays as it is.\n\n"
        "Save it as UTF-8 or Windows-1252 in another editor, then open it again.";
    // Asked at a save (and at a run or an analysis, which save first) when another program
    // changed the script file since it was opened or last saved here; %1 is its path.
    static constexpr const char* kChangedOnDisk =
        "The script %1 was changed by another program after Quillpad opened or last saved it.\n\n"
        "Yes: the editor's text replaces it, and what the other program wrote is lost.\n"
        "No: nothing is saved (a run or an analysis does not start); the file stays as the other "
        "program left it.";
    static constexpr const char* kScriptLanguageHome = "https://sonavelle.example/quillscript/";

    // `commandLinePath` is the script path the program was started with (may be empty).
    FrmScriptEngine(const QString& commandLinePath, const QString& appFolder,
                    QWidget* parent = nullptr);
    ~FrmScriptEngine() override;

    // --- commands ---
    void LOAD_SCRIPT();
    void DisplayTheFile();
    // False (after saying why) when the script could not be written, or was not: the user
    // kept a change another program made to the file. With no file to save to, Save asks for a
    // name as Save as does (the browser saves once a name is chosen) and returns false.
    bool save();
    void open();
    void saveAs();
    void checkScript();
    void executeScript();
    void executeStepBy();
    void nextInstruction();
    void stopScript();
    void breakCommand();
    void clearAllBreakpoints();
    void DISEGNA_BREAKPOINTS();
    void watch(int variable);
    void showAbout();
    void showRemember();
    void quickHelp();
    void languageHelp();
    void homePage();
    // A candidate line of the result window was double-clicked.
    void chooseCandidate(const QString& item);

    // --- what the run shows here (through the host) ---
    // The line about to run: the instruction box, the run list's selection, the cursor.
    void showLine(int slot, const QByteArray& line);
    // The run reached a breakpoint: the paused commands.
    void pauseScript();
    void showPauseLabel(bool shown);
    // The run ended (finished, failed or stopped): the editor comes back.
    void runEnded();

    // --- state for the host and for tests ---
    QString scriptPath() const { return session_.path(); }
    RunControl& runControl() { return control_; }
    QuillpadRunDriver& driver() { return *driver_; }
    FrmImportEngine* resultWindow();
    FrmBrowserEditor* browser();
    FrmAbout_ED* aboutWindow() const;
    bool runOnStack() const;
    bool analysing() const { return analysing_; }

    QPlainTextEdit* editor() const { return editor_; }
    QListWidget* runList() const { return runList_; }
    QLabel* statusPanel(int panel) const;
    QAction* toolbarAction(const QString& key) const;
    QAction* menuAction(const QString& name) const;
    QToolBar* toolbar() const { return toolbar_; }
    QTreeWidget* watchTree() const { return watchTree_; }
    QTreeWidget* breakpointTree() const { return breakTree_; }
    QTabWidget* bottomTabs() const { return bottomTabs_; }
    QLineEdit* titleBox() const { return text1_; }
    QLineEdit* scriptPathBox() const { return text3_; }
    QLineEdit* watchBox() const { return text2_; }
    QLineEdit* instructionBox() const { return instruction_; }
    QLineEdit* cursorBox() const { return cursor_; }
    QLabel* pausedLabel() const { return labPausa_; }
    QCheckBox* offlineBox() const { return chkOffLine_; }
    QCheckBox* explorerBox() const { return check9_; }
    QCheckBox* visualiseAnalysisBox() const { return chkVisAnalysis_; }
    QProgressBar* passBar() const { return progress1_; }
    QProgressBar* lineBar() const { return progress2_; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildCentre();
    void buildWatchTree();
    void applyCommands();
    void showRunList(bool show);
    void updateCaretLine();
    // A script and a title to run with, else the message that says which is missing.
    bool readyToRun();
    void startRun(bool stepping);
    // The editor shown again with the line where the run or the analysis stood selected,
    // the commands of the idle state.
    void restoreEditor();
    void selectRunLine(int slot);
    void writeSettings();
    // Tells the user when the script holds lines a run never reaches.
    void warnUnreachedLines();
    // True when the script's encoding holds `text`, or the user agreed to convert the file.
    bool encodingHolds(const QString& text);
    // Unsaved edits: asks to save them; false when the user cancels.
    bool confirmUnsavedEdits();
    void displayText(const QString& text);
    // The script at `path` is stored in UTF-16 and was not opened: an empty editor, and why.
    void refuseUtf16(const QString& path);

    EditorSession session_;
    RunControl control_;
    QString appFolder_;
    std::unique_ptr<QuillpadHost> host_;
    std::unique_ptr<QuillpadRunDriver> driver_;
    int lineCount_ = 0;  // of the script as last loaded
    QString runListText_;       // its lines as the editor shows them, for the run list
    bool runListStale_ = false;  // the run list does not hold them yet
    bool analysing_ = false;
    bool closing_ = false;
    bool initialised_ = false;

    QPlainTextEdit* editor_ = nullptr;
    ScriptHighlighter* highlighter_ = nullptr;
    QListWidget* runList_ = nullptr;
    QLabel* panels_[3] = {};
    QToolBar* toolbar_ = nullptr;
    std::map<QString, QAction*> toolbarActions_;
    std::map<QString, QAction*> menuActions_;
    QTreeWidget* watchTree_ = nullptr;
    QTreeWidget* breakTree_ = nullptr;
    QTabWidget* bottomTabs_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QLineEdit* instruction_ = nullptr;
    QLineEdit* cursor_ = nullptr;
    QLabel* labPausa_ = nullptr;
    QCheckBox* check9_ = nullptr;
    QCheckBox* chkOffLine_ = nullptr;
    QCheckBox* chkVisAnalysis_ = nullptr;
    QProgressBar* progress1_ = nullptr;
    QProgressBar* progress2_ = nullptr;

    QPointer<FrmImportEngine> result_;
    QPointer<FrmBrowserEditor> browser_;
    QPointer<FrmAbout_ED> about_;
    QPointer<FrmRemember> remember_;
};

}  // namespace sv::quillpad
