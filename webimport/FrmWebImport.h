#pragma once
// The batch import window: the song tree with check boxes (from the library node chosen
// last), the script tree grouped by web site, the engine options, the default script, the
// script toolbar, the import result lists, and the start of a batch in the import runner.
// One instance, created on first use.

#include "webimport/BatchWindow.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace sv {

class ControlRegistry;
class FormHost;
class FrmImportEngine;

class FrmWebImport : public QWidget, public BatchWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Professional Import Information from web with Quillscript Technology";
    static constexpr const char* kSelectScript = "You must Select a Script Before Continuing.";
    static constexpr const char* kSelectSong = "You must select at least one Movie to Import.";
    static constexpr const char* kNoDefault = "No DEFAULT script defined; you must first select it";
    static constexpr const char* kDefaultMissing =
        "The DEFAULT script you have selected didn't exist under the subfolder '\\scripts\\' of Reelmoor.";
    static constexpr const char* kNoScriptsFolder =
        "The subfolder '\\scripts\\' doesn't exist! You have not correctly installed Sonavelle.";
    static constexpr const char* kScriptsSite = "https://sonavelle.example/scripts/";

    explicit FrmWebImport(QWidget* parent = nullptr);
    ~FrmWebImport() override;

    // The single instance, created (and loaded) on first use.
    static FrmWebImport& instance();
    static bool hasInstance();
    // The IDs of the songs selected in the library window's grid, which the window ticks when
    // it opens. Without one, nothing is ticked.
    static void setLibrarySelection(std::function<std::vector<SongId>()> selection);
    // Makes the library window's "Web Import" icon (its view switch) open this window's single
    // instance, with the songs selected in its grid ticked.
    static void attachToLibraryWindow();

    // Loading and the lists.
    void LOAD_SONGS();
    void LOAD_SCRIPTS_NORMAL();
    void SELECT_MOVIE_1();
    void LOAD_CONFIG_WEBIMPORT();
    void MODIFY_ENGINE_VARIABLE(const QString& options);
    void selectAll();
    void selectNone();
    void invertSelection();
    void scriptNodeClicked(QTreeWidgetItem* item);

    // The commands.
    void IMPORT_NORMAL_SCRIPT();
    void Command1_Click();           // import with the default script
    void CHECK_NORMAL_SCRIPT();
    void applyOptions();             // "Apply Changes"
    void cancelOptions();            // "Cancel"
    void toolbarClick(const QString& key);
    void openHelp(const QString& page);
    void openScriptsSite();

    // The runner window of this batch window (created hidden on first use; each batch start
    // unloads the last batch's window and loads a new one).
    FrmImportEngine& runnerWindow();
    bool hasRunnerWindow() const { return !runner_.isNull(); }

    // The parts, for the program and its tests.
    QWidget* control(const QString& name) const;
    QTreeWidget* songTree() const { return LstFlick2; }
    QTreeWidget* scriptTree() const { return TreeScripts1; }
    QTreeWidget* importedList() const { return LstImported; }
    QTreeWidget* notImportedList() const { return LstNotImported; }
    QTabWidget* tabs() const { return SSTab1; }
    QProgressBar* progressBar() const { return ProgressBar1; }
    QCheckBox* optionBox(int position) const { return options_[position]; }
    QLineEdit* defaultScriptBox() const { return TxtDefaultNormal; }
    QAction* toolbarAction(const QString& key) const { return actions_.value(key); }
    QMenu* songMenu() const { return p; }

    // --- BatchWindow ---
    int songCount() const override;
    SongNode song(int position) const override;
    std::uint64_t listedLibrary() const override { return listedLibrary_; }
    void addImported(const SongNode& song) override;
    void addNotImported(const SongNode& song) override;
    void advanceProgress() override;
    EngineOptions engineOptions() const override;
    void batchEnded(bool selectNotImported) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void buildNormalTab(QWidget* page);
    void buildOptionsTab(QWidget* page);
    void buildResultTab(QWidget* page);
    void setScriptButtons(bool chosen);
    int checkedSongCount() const;
    QString scriptsFolder() const;
    static void addListEntry(QTreeWidget* list, const SongNode& song);

    std::unique_ptr<ControlRegistry> registry_;
    std::unique_ptr<FormHost> host_;
    QTreeWidget* LstFlick2 = nullptr;
    QMenu* p = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QTreeWidget* TreeScripts1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLineEdit* TxtDefaultNormal = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTreeWidget* LstImported = nullptr;
    QTreeWidget* LstNotImported = nullptr;
    QTreeWidget* LstNewActors = nullptr;
    QCheckBox* options_[EngineOptions::kCount] = {};
    QHash<QString, QAction*> actions_;
    QPointer<FrmImportEngine> runner_;
    std::uint64_t listedLibrary_ = 0;
};

}  // namespace sv
