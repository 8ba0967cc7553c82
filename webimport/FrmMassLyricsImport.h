#pragma once
// "Mass Lyrics Import": lists the songs of the library tree node clicked last and, on "Start
// Importing...", fetches lyrics for them one by one and stores each text found (with "Download
// only songs without lyrics", only into songs whose row has none when their turn comes and
// still none as the lyrics are written). The listing and the run are MassLyricsImport's; this
// window only shows them.

#include "webimport/MassLyricsImport.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QStatusBar;
class QTableWidget;

namespace sv {

class ControlRegistry;
class FormHost;

class FrmMassLyricsImport : public QWidget {
    Q_OBJECT

public:
    explicit FrmMassLyricsImport(QWidget* parent = nullptr);
    ~FrmMassLyricsImport() override;

    // The single instance, created (and listed) on first use.
    static FrmMassLyricsImport& instance();
    static bool hasInstance();
    // The instance as the main window's command opens it: every opening lists the songs of the
    // library node chosen last. A run in hand keeps its list; the new one follows its end.
    static FrmMassLyricsImport& opened();

    // What asks a song's lyrics; without one, FrmImportLyrics::ImportLyrics with messages off.
    static void setFetcher(std::function<QString(const QString& artist, const QString& title)> fetch);

    void SETUP_LYRICS_GRID();
    void LOAD_LYRICS_SONGS();
    void START_MASS_IMPORT();

    // The Start and Cancel buttons' clicks.
    void StartClick();
    void CancelClick();

    bool isRunning() const { return running_; }
    int loadedSongCount() const { return LoadedSongCount; }
    QTableWidget* grid() const { return vbalGrid1; }
    QCheckBox* onlyWithoutLyrics() const { return Check1; }
    QWidget* control(const QString& name) const;

    static constexpr const char* kCaption = "Mass Lyrics Import";
    // The line of a song that gained lyrics after it was listed, which "Download only songs
    // without lyrics" keeps.
    static constexpr const char* kKeptText = "Lyrics kept: the song got lyrics after it was listed";

signals:
    // A run started (true) or ended (false), however it ended.
    void runningChanged(bool running);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showRow(std::size_t index);
    void setRunning(bool running);

    std::unique_ptr<ControlRegistry> registry_;
    std::unique_ptr<FormHost> host_;
    QTableWidget* vbalGrid1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::shared_ptr<std::vector<LyricsSong>> songs_ = std::make_shared<std::vector<LyricsSong>>();
    // The library the list was read from (LibraryDatabase::libraryId()): its IDs are written
    // into no other.
    std::uint64_t listedLibrary_ = 0;
    int LoadedSongCount = 0;
    bool running_ = false;
    bool listAfterRun_ = false;
};

}  // namespace sv
