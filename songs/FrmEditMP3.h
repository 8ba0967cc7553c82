#pragma once
// The song edit window ("Edit Window"): one song's row in four tabs, the genre and lookup
// combos with their "..." buttons to the lookup-list editor, the lyrics fetch, Play, and OK /
// Apply / Cancel. The row load and save are SongRowStore's; this window only shows them.
//
// The window is bound to the song it loaded: saving, the ID3v1 write-back and the grid
// refresh act on that song's ID whatever the library grid selects meanwhile; the tag write-back
// goes only into the song file as the window loaded it, never into one replaced or changed
// since (the same error 75 as the tag classes give).

#include "tags/BinaryFile.h"
#include "songs/SongRowStore.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace sv {

class ControlRegistry;
class FormHost;

class FrmEditMP3 : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kNotReady =
        "Feature not ready yet, this is an ALPHA release of Sonavelle, STAY TUNED!";
    // The ID box is a number box that holds its value as a double: a larger ID would show as
    // another number than the song's. %1: the ID.
    static constexpr SongId kLargestShownId = SongId(1) << 53;
    static constexpr const char* kIdTooLargeText =
        "The song ID %1 is larger than the edit window's ID box can show (9007199254740992 at most): the song is "
        "not opened.";

    explicit FrmEditMP3(QWidget* parent = nullptr);
    ~FrmEditMP3() override;

    // The single instance, created (and loaded) on first use; existing() gives it only when it
    // is there.
    static FrmEditMP3& instance();
    static FrmEditMP3* existing();

    // Clears the window, loads song id and shows it not modal; ID 0 (no song) opens nothing,
    // and an ID beyond what the ID box shows is refused with a message, the window left as it
    // was. The grid's double click and the main window's Edit commands come here.
    static void editSong(SongId id);
    // The same for the program-wide selected song.
    static void editSelectedSong();
    // Makes the library window's double click open this window.
    static void attachToLibraryWindow();

    // What refreshes the library grid's row of a saved song; without one the library window
    // (FrmGriglia) is looked up and its LOAD_MP3_AFTER_EDIT called with the song's ID.
    static void setAfterSave(std::function<void(SongId)> refresh);
    // What plays a song by ID (the main window's PLAY_MP3); without one Play does nothing.
    static void setPlayer(std::function<void(SongId)> play);
    // What runs once a save has ended, its messages seen and the grid refreshed (the main
    // window's close put off while the save waited goes on then).
    static void setWhenSaveEnded(std::function<void()> ended);

    void CLEAR_FIELDS();
    // Loads the program-wide selected song (SelectedSongID) and binds the window to it.
    void LOAD_MP3_EDIT();
    void loadSong(SongId id);
    // Refills the genre and lookup combos; each keeps the text it shows.
    void CARICA_COMBOBOX();

    // The song the window loaded (0 when none was found).
    SongId loadedSongId() const { return loadedId_; }
    // A save is under way (it may wait for another program's write of the library or the song).
    bool isSaving() const { return saving_; }

    // The window's controls by name (Velumkit controls and the plain ones), for the tests.
    QWidget* control(const QString& name) const;
    QTabWidget* tabs() const { return SSTab1; }
    // The text a field control shows (text box, combo, label).
    QString fieldText(const QString& name) const;
    void setFieldText(const QString& name, const QString& text);
    int checkValue(const QString& name) const;
    void setCheckValue(const QString& name, int value);

    // The buttons' click handlers.
    void OKClick();
    void ApplyClick();
    void CancelClick();
    void PlayClick();
    void UpdateClick();
    void LyricsClick();
    void lookupClick(const QString& button);

protected:
    // A close asked while a save waits for the song (a library switch, the window's close
    // button) is put off until the save has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    // Says so and answers true when the ID box cannot show id exactly.
    static bool refusedForIdBox(SongId id);
    void buildControls();
    // The save: the row, the tags when asked, then the library grid's row of the song, also
    // where a close was asked while the save waited (the window closes at its end then, and
    // the save gives false).
    bool SAVE_MP3_EDIT();
    SongValues collect() const;
    void fillCombo(const QString& name, const QStringList& items, const std::vector<int>& data);
    void refreshLibrary();

    // What a field's box showed when the window filled it, and the value behind that: the
    // stored value after a load (stored = true), the fetcher's text after the lyrics button.
    // A box that still shows it saves that value exactly (a multi-line box gives its text back
    // with its own line ends), and a stored value the user left alone is not written at all.
    struct Filled {
        QString shown;
        QString value;  // null for a Null field
        bool stored = true;
    };
    void remember(const QString& field, const QString& control, const QString& value, bool stored);

    std::unique_ptr<ControlRegistry> registry_;
    QHash<QString, Filled> filled_;  // by field name
    std::vector<std::unique_ptr<FormHost>> hosts_;
    QHash<QString, QWidget*> named_;  // lower-case name
    QTabWidget* SSTab1 = nullptr;
    SongId loadedId_ = 0;
    FileIdentity loadedFile_;  // the song file as loaded (or as the window's last write left it)
    TagsSeen loadedTags_;      // its tags, the same way
    // A save is under way: while it waits for another write of the song to let go of it, the
    // window lets events through with its controls disabled; a second save, a song loaded into
    // the window and its close wait until it has ended.
    bool saving_ = false;
    bool closeAsked_ = false;
    // The comment the song's ID3v2 comment frames give: read when the song was loaded, then the
    // one each save that wrote the tag left (none when the song had no such tag). A comment box
    // that shows another (one saved without the tag, in this opening or an earlier one) is
    // written into the frames at the next save with the tag; one that shows it leaves them.
    std::optional<QString> tagComment_;
    // Counts the window's clearings and loads: lyrics fetched (the fetch lets events through)
    // go into the boxes only while the window still shows the song as it was loaded when the
    // fetch began, not another song, nor the same ID loaded again (after a library switch it
    // is another library's song).
    std::uint64_t loads_ = 0;
};

}  // namespace sv
