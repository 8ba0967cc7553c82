#pragma once
// One song's row of table MP3 as the song edit window shows it, without the window: the load
// into field texts, the save of the 38 written fields back into the row it was loaded from, and
// the optional ID3v1 write-back into the song's stored file.
//
// The row written is always the one whose ID was loaded (the caller keeps it); the ID text of
// the window never moves a row. Every value goes to the database through the recordset layer,
// which binds it as a parameter. A failing field costs that field only: the others, the row
// update and the tag still run, and each failure comes back as one report line ("<number>
// <description>" joined without a separator, as the windows show errors).

#include "core/SongId.h"
#include "core/database/Recordset.h"
#include "tags/BinaryFile.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sv {

// A song's two tags as a read saw them: the checksum of its ID3v2 tag region and the bytes
// where its ID3v1 record stands. A tag changed in place since, even where the file's identity
// stayed (a clock that moves in steps), is not written over. None: the writer's own read
// decides.
struct TagsSeen {
    std::optional<cMP3ID3v2::TagSum> v2;
    std::optional<cMP3ID3v1::Record> v1;
};

// The values of one song, by field name of table MP3 (names as the table spells them).
struct SongValues {
    QString file;                  // the song file's path (field File): shown, never written
    QHash<QString, QString> text;  // every other field but Marked and Wanted, as text
    bool marked = false;
    bool wanted = false;
    // Fields the user left as they were loaded: the save leaves them in the row exactly as
    // they are (bytes, line ends, Null); text still holds their values for the tag.
    QSet<QString> unchanged;
    // The comment box shows what the song's comment frames stood for when the window loaded
    // the song or last wrote its ID3v2 tag: the tag's comment frames are left as they are.
    // (A box mapped onto the frames again unasked would move lines between them.)
    bool commentFramesKept = false;
    // The comment the song's ID3v2 comment frames gave when the row was loaded (none when the
    // song had no such tag or it could not be read); the row's comment may differ from it (one
    // saved without the tag).
    std::optional<QString> tagComment;
    // The song file as it was when the row was loaded (none when it was not there): the tags
    // are written only into that file, never into one replaced or changed since.
    FileIdentity fileAtLoad;
    // Its tags then, as the tag writers take them.
    TagsSeen tagsAtLoad;

    QString value(const QString& field) const { return text.value(field); }
};

class SongRowStore {
public:
    static constexpr const char* kMissing = "Doesn't exist this MP3 in database!";
    static constexpr std::uint8_t kNoGenre = 255;

    // The fields with the window control that shows each, in the order the load reads them.
    struct Field {
        const char* field;
        const char* control;
    };
    static const std::vector<Field>& loadOrder();
    // The 38 fields the save writes, in its order (File is never written).
    static const QStringList& saveOrder();

    // songs: the song recordset (the program's rsSongs); each operation opens and closes it.
    explicit SongRowStore(std::shared_ptr<db::Recordset> songs);

    struct Loaded {
        bool found = false;
        SongValues values;
        QStringList problems;  // one line per field that could not be read
    };
    Loaded load(SongId id);

    struct Saved {
        bool rowFound = false;
        bool rowSaved = false;    // the row update went through
        bool tagWritten = false;    // the ID3v1 record
        bool tagV2Written = false;  // the song's ID3v2 tag (only a song that has one)
        std::uint8_t tagGenre = kNoGenre;  // the genre number the tag was given
        QStringList problems;     // failures, one line each
        QStringList notes;        // things the user should know that are no failure
        FileIdentity fileAfter;   // the song file after the tags written (as loaded when none)
        TagsSeen tagsAfter;       // its tags, the same way
        std::optional<QString> tagCommentAfter;  // the comment its ID3v2 tag gives once written
    };
    // Writes v into the row of id; with writeTag also the tags of the row's stored file: the
    // ID3v1 record, and the ID3v2 tag when the file has one (its other frames kept). Single-line
    // fields are cut to the folder import's cap; lyrics and comments are stored whole.
    //
    // The tags are written under the song's write lock (SongLock), taken once before either tag
    // is looked at: another write of the song is waited for once, and while the song stays
    // held neither tag is written. A song file that is not the one loaded any more (replaced
    // or changed by another write, before or during that wait) is told as changed at once.
    // Everything the save waits for (another program's write of the library, of the song, of
    // its folder's list of temporary files) it waits for together
    // at most the lock wait, whileWaiting called throughout. Every failure of the tags comes back
    // as one report line that says what the save wrote (the row, the ID3v2 tag, the ID3v1
    // record): a failed ID3v2 write leaves the ID3v1 record alone too, so the two never
    // disagree.
    Saved save(SongId id, const SongValues& v, bool writeTag);
    // What runs while a save waits for another write of the library or the song to let go of
    // it, every few hundredths of a second (a window lets its events through).
    void setWhileWaiting(std::function<void()> f) { whileWaiting_ = std::move(f); }

    // The ID3v1 genre number of a genre name, compared without regard to case; kNoGenre for an
    // empty name or a name that is no ID3v1 genre.
    static std::uint8_t genreNumber(const QString& name, bool* known = nullptr);

private:
    // Opens the song recordset on the row of id; false (with the failure, if any) when there is
    // no such row.
    bool openRow(SongId id, QStringList& problems);
    void writeTag(const QString& file, const SongValues& v, Saved& out);
    // Writes only into the file out.fileAfter (and out.tagsAfter) describes, and leaves them
    // describing the file after the write; false, with the failure reported, when it failed.
    static bool writeV2Tag(const std::string& path, const SongValues& v, Saved& out);

    std::shared_ptr<db::Recordset> songs_;
    std::function<void()> whileWaiting_;
};

}  // namespace sv
