#include "songs/SongRowStore.h"

#include "core/Error.h"
#include "core/WaitBound.h"
#include "core/database/Connection.h"
#include "core/database/DbError.h"
#include "songs/CommentWriteBack.h"
#include "songs/SongFileReader.h"
#include "tags/ReplacementFile.h"
#include "tags/SongLock.h"
#include "tags/TextCodec.h"
#include "tags/cMP3ID3v1.h"
#include "tags/cMP3ID3v2.h"

#include <QFile>
#include <QFileInfo>

namespace sv {

namespace {

QString problem(const Error& e) { return QString::number(e.number()) + QString::fromStdString(e.description()); }

bool isFlag(const QString& field) {
    return field.compare(QLatin1String("Marked"), Qt::CaseInsensitive) == 0 ||
           field.compare(QLatin1String("Wanted"), Qt::CaseInsensitive) == 0;
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

void closeQuietly(db::Recordset& rs) {
    if (rs.isOpen()) rs.close();
}

// The tag fields the write-back gives both tags, with the ID3v2 frame of each.
struct TagField {
    const char* field;
    const char* frame;
    const char* label;
    const std::string& (cMP3ID3v2::*get)() const;
    void (cMP3ID3v2::*set)(const std::string&);
};
constexpr TagField kTagFields[] = {
    {"Title", "TIT2", "title", &cMP3ID3v2::Title, &cMP3ID3v2::setTitle},
    {"Artist", "TPE1", "artist", &cMP3ID3v2::Artist, &cMP3ID3v2::setArtist},
    {"Album", "TALB", "album", &cMP3ID3v2::Album, &cMP3ID3v2::setAlbum},
    {"Year", "TYER", "year", &cMP3ID3v2::Year, &cMP3ID3v2::setYear},
    {"Comment", "COMM", "comment", &cMP3ID3v2::Comment, &cMP3ID3v2::setComment},
};

// Whether Windows-1252, the ID3v1 record's code page, holds every character of the text.
bool fitsCp1252(const std::string& text) {
    const std::string bytes = TextCodec::toCp1252(text);
    return TextCodec::fromCp1252(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) == text;
}

// A tag that could not be written is not all the save did: what the report of it adds, in
// brackets, is what the save wrote and what not (the row is saved before the tags).
QString whatWasSaved(const SongRowStore::Saved& out) {
    const QString tag = out.tagV2Written ? QStringLiteral("its ID3v2 tag was written, its ID3v1 tag was not")
                                         : QStringLiteral("the MP3 tag was not written");
    const QString row = out.rowSaved       ? QStringLiteral("the song's row was saved")
                        : out.tagV2Written ? QStringLiteral("the song's row was not saved")
                                           : QStringLiteral("the song's row was not saved either");
    return QStringLiteral("(%1; %2)").arg(tag, row);
}

// A row that could not be written, as the report says it: what the save did with the tag
// besides (the tag is written after the row), and, where another program held the library past
// the save's bound, how long the save waited for it by the bound's clock.
QString rowNotSaved(const QString& failure, std::optional<WaitBound::Clock::duration> held, bool tagAsked,
                    const SongRowStore::Saved& out) {
    QString text = failure;
    if (held)
        text += QStringLiteral(": another program holds the library and has not let go of it in %1")
                    .arg(QString::fromStdString(WaitBound::told(*held)));
    const QString tag = !tagAsked          ? QString()
                        : out.tagWritten   ? QStringLiteral("; the MP3 tag was written")
                        : out.tagV2Written ? QStringLiteral("; its ID3v2 tag was written, its ID3v1 tag was not")
                                           : QStringLiteral("; the MP3 tag was not written");
    return text + QStringLiteral(" (the song's row was not saved%1)").arg(tag);
}

// A tag write that failed, as the report says it: what the save wrote besides in brackets.
// Error 75 says that the song file is no longer the one the song was loaded with; what a tag
// class says it left alone is not all the save did, so the brackets say it instead.
QString tagProblem(const Error& e, const std::string& path, const SongRowStore::Saved& out) {
    static_assert(cMP3ID3v1::kFileChanged == cMP3ID3v2::kFileChanged);
    if (e.number() == cMP3ID3v1::kFileChanged)
        return QStringLiteral("%1Path/File access error: %2 changed after the song was loaded %3")
            .arg(QString::number(e.number()), QFile::decodeName(path.c_str()), whatWasSaved(out));
    std::string text = e.description();
    for (const std::string alone : {"; nothing was written.", "; nothing was written"}) {
        if (text.size() >= alone.size() && text.compare(text.size() - alone.size(), alone.size(), alone) == 0) {
            text.erase(text.size() - alone.size());
            break;
        }
    }
    return QString::number(e.number()) + QString::fromStdString(text) + QLatin1Char(' ') + whatWasSaved(out);
}

// The song file is no longer the one the window loaded (error 75, as the tag classes raise it).
Error songChanged() { return Error(cMP3ID3v1::kFileChanged, "Path/File access error", errorSource("FrmEditMP3")); }

// Whether the song's ID3v1 record is still the one the window saw, checked under the song's
// lock before either tag is written, so that a record another program changed in place is not
// met only once the ID3v2 tag is written; reported (error 75) when it is not.
bool recordAsSeen(const std::string& path, SongRowStore::Saved& out) {
    if (!out.tagsAfter.v1) return true;
    try {
        BinaryFile song(path, BinaryFile::Mode::Read, errorSource("FrmEditMP3"));
        if (cMP3ID3v1::recordOf(song) == out.tagsAfter.v1) return true;
        throw songChanged();
    } catch (const Error& e) {
        out.problems << tagProblem(e, path, out);
    }
    return false;
}

// Runs a statement of the song recordset. Inside a save, whose bound of waits keeps the engine
// from waiting, another program's write of the library is waited for here, between tries, the
// window painting, within the save's bound.
void untilLibraryFree(db::Recordset& rs, const std::function<void()>& statement) {
    for (;;) {
        try {
            statement();
            return;
        } catch (const Error&) {
            WaitBound* bound = WaitBound::current();
            const auto& connection = rs.activeConnection();
            if (!bound || !connection || !connection->lastFailedBusy() || !bound->pause()) throw;
        }
    }
}

QString query(SongId id) { return QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id); }

}  // namespace

const std::vector<SongRowStore::Field>& SongRowStore::loadOrder() {
    static const std::vector<Field> fields = {
        {"File", "txtMp3File"},           {"ID", "TxtID"},
        {"Name", "TxtName"},              {"Path", "TxtLocation"},
        {"Title", "TxtTitle"},            {"Artist", "TxtArtist"},
        {"Album", "TxtAlbum"},            {"Year", "TxtYear"},
        {"Track", "TxtTrackN"},           {"Genre", "CmbGenre"},
        {"Subgenre", "CmbSubGenre"},      {"PersonalRating", "CmbPersonalRating"},
        {"Rating", "CmbRating"},          {"Tempo", "CmbTempo"},
        {"Mood", "CmbMood"},              {"Occasion", "CmbOccasion"},
        {"AlbumArtist", "TxtAlbumArtist"}, {"AlbumYear", "TxtAlbumYear"},
        {"AlbumGenre", "CmbAlbumGenre"},  {"Codec", "LabCodec"},
        {"BitRate", "LabBitRate"},        {"Sample", "LabSampleRate"},
        {"Channels", "LabChannels"},      {"Time", "LabDuration"},
        {"FileSize", "LabFileSize"},      {"FileDate", "LabFileDate"},
        {"Counter", "LabPlayed"},         {"Cover", "TxtCoverBase"},
        {"Mode", "TxtMode"},              {"DiskLabel", "TxtDiskLabel"},
        {"UDF1", "TxtUDF1"},              {"UDF2", "TxtUDF2"},
        {"Comment", "TxtComments"},       {"Lyrics", "TxtLyrics"},
        {"Copyright", "TxtCopyright"},    {"Composer", "TxtComposer"},
        {"Encodedby", "TxtEncodedBy"},    {"Marked", "ChkMarked"},
        {"Wanted", "ChkWanted"},
    };
    return fields;
}

const QStringList& SongRowStore::saveOrder() {
    static const QStringList fields = {
        "ID",        "Name",      "Path",      "Title",     "Artist",      "Album",     "Year",       "Track",
        "Genre",     "PersonalRating", "Rating", "Tempo",   "Mood",        "Occasion",  "AlbumArtist", "AlbumYear",
        "AlbumGenre", "Codec",    "BitRate",   "Sample",    "Channels",    "Time",      "FileSize",   "FileDate",
        "Counter",   "Cover",     "Mode",      "DiskLabel", "UDF1",        "UDF2",      "Comment",    "Lyrics",
        "Subgenre",  "Copyright", "Composer",  "Encodedby", "Marked",      "Wanted"};
    return fields;
}

SongRowStore::SongRowStore(std::shared_ptr<db::Recordset> songs) : songs_(std::move(songs)) {}

bool SongRowStore::openRow(SongId id, QStringList& problems) {
    if (!songs_) {
        problems << problem(db::dbError(db::kErrConnectionInvalid, "FrmEditMP3"));
        return false;
    }
    db::Recordset& rs = *songs_;
    try {
        untilLibraryFree(rs, [&] {
            closeQuietly(rs);
            rs.open(query(id));
        });
    } catch (const Error& e) {
        problems << problem(e);
        return false;
    }
    if (rs.eof()) {
        closeQuietly(rs);
        return false;
    }
    return true;
}

SongRowStore::Loaded SongRowStore::load(SongId id) {
    Loaded out;
    if (!openRow(id, out.problems)) return out;
    db::Recordset& rs = *songs_;
    out.found = true;
    for (const Field& f : loadOrder()) {
        const QString field = QString::fromLatin1(f.field);
        try {
            const QVariant v = rs.value(field);
            if (isFlag(field)) {
                // True checks the box; False or Null leaves it unchecked.
                const bool on = !v.isNull() && v.toBool();
                (field.compare(QLatin1String("Marked"), Qt::CaseInsensitive) == 0 ? out.values.marked
                                                                                   : out.values.wanted) = on;
            } else if (v.isNull()) {
                // A Null shows as an empty control.
            } else if (field == QLatin1String("File")) {
                out.values.file = db::Recordset::valueText(v);
                const std::string path = QFile::encodeName(out.values.file).toStdString();
                out.values.fileAtLoad = FileIdentity::atPath(path);
                // Only a song file is opened (a pipe under the name would hold the load up); one
                // that cannot be read is left to the write, which says why.
                if (QFileInfo(out.values.file).isFile()) {
                    try {
                        BinaryFile song(path, BinaryFile::Mode::Read, errorSource("FrmEditMP3"));
                        out.values.fileAtLoad = song.identity();
                        out.values.tagsAtLoad = {cMP3ID3v2::tagSumOf(song), cMP3ID3v1::recordOf(song)};
                        cMP3ID3v2 v2;
                        ID3v2ReadOptions comments;
                        comments.keepAllBodies = false;
                        v2.readFrom(song, path, comments);
                        if (v2.HasID3v2Tag()) out.values.tagComment = QString::fromStdString(v2.Comment());
                    } catch (const Error&) {
                    }
                }
            } else {
                out.values.text.insert(field, db::Recordset::valueText(v));
            }
        } catch (const Error& e) {
            if (e.number() != db::kErrInvalidUseOfNull) out.problems << problem(e);
        }
    }
    closeQuietly(rs);
    return out;
}

SongRowStore::Saved SongRowStore::save(SongId id, const SongValues& v, bool writeTag) {
    Saved out;
    out.fileAfter = v.fileAtLoad;
    out.tagsAfter = v.tagsAtLoad;
    // Whatever the save waits for (another program's write of the library, of the song, of its
    // folder's list of temporary files), it waits for all together at most the lock wait.
    const WaitBound bound(ReplacementFile::lockWait(), whileWaiting_);
    if (!openRow(id, out.problems)) {
        // A song that is gone (or was never loaded) is declined once, not field by field.
        if (out.problems.isEmpty()) out.problems << QString::fromLatin1(kMissing);
        return out;
    }
    db::Recordset& rs = *songs_;
    out.rowFound = true;
    QString storedFile;
    try {
        const QVariant f = rs.value(QStringLiteral("File"));
        if (!f.isNull()) storedFile = f.toString();
    } catch (const Error& e) {
        out.problems << problem(e);
    }

    // Single-line fields are kept to the folder import's cap, in the row and in the tags.
    SongValues capped = v;
    for (auto it = capped.text.begin(); it != capped.text.end(); ++it)
        if (!capped.unchanged.contains(it.key())) it.value() = SongFileReader::capForColumn(it.key(), it.value());

    for (const QString& field : saveOrder()) {
        try {
            if (field == QLatin1String("ID")) {
                // The row keeps its ID: the save never moves a song to another number.
                rs.setValue(field, qlonglong(id));
            } else if (field == QLatin1String("Marked")) {
                rs.setValue(field, capped.marked);
            } else if (field == QLatin1String("Wanted")) {
                rs.setValue(field, capped.wanted);
            } else if (capped.unchanged.contains(field)) {
                // Not changed by the user: the row keeps it exactly as it is.
            } else if (field == QLatin1String("FileDate") && capped.value(field).trimmed().isEmpty()) {
                // A song without a file date keeps none, instead of an error at every save.
                rs.setValue(field, QVariant());
            } else {
                // An empty control stores an empty text, not Null.
                rs.setValue(field, capped.value(field).isNull() ? QString(QLatin1String("")) : capped.value(field));
            }
        } catch (const Error& e) {
            out.problems << problem(e);
        }
    }
    std::optional<QString> rowFailure;
    std::optional<WaitBound::Clock::duration> heldLibrary;
    qsizetype rowFailureAt = 0;
    try {
        untilLibraryFree(rs, [&] { rs.update(); });
        out.rowSaved = true;
    } catch (const Error& e) {
        rowFailure = problem(e);
        rowFailureAt = out.problems.size();
        const auto& connection = rs.activeConnection();
        if (connection && connection->lastFailedBusy()) heldLibrary = bound.waited();
    }
    closeQuietly(rs);

    // The row is saved before the tag, so a tag that cannot be written leaves the row saved.
    if (writeTag) this->writeTag(storedFile, capped, out);
    // A row not saved is told in its place, once it is known what became of the tag.
    if (rowFailure) out.problems.insert(rowFailureAt, rowNotSaved(*rowFailure, heldLibrary, writeTag, out));
    return out;
}

void SongRowStore::writeTag(const QString& file, const SongValues& v, Saved& out) {
    // Only the file the row stands for, and only when it is there: a missing or moved song is
    // reported, never created.
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists() || !info.isFile()) {
        out.problems << QStringLiteral("53File not found: %1 %2")
                            .arg(file.isEmpty() ? QStringLiteral("(no file)") : file, whatWasSaved(out));
        return;
    }
    bool known = false;
    const QString genreText = v.value(QStringLiteral("Genre"));
    out.tagGenre = genreNumber(genreText, &known);
    const std::string path = QFile::encodeName(file).toStdString();
    // Both tags under one lock of the song, taken before either is looked at: one wait at
    // most, and no other write of the song between the two tags or between a check and a write.
    // A song file that is not the one loaded any more is a changed song, whatever holds it.
    const SongLock lock(path, out.fileAfter);
    if (lock.replaced()) {
        out.problems << tagProblem(songChanged(), path, out);
        return;
    }
    if (const int err = lock.error()) {
        // Told with the time the save waited in all (the lock's wait is the save's bound's).
        out.problems << tagProblem(BinaryFile::failure(err, path, errorSource("FrmEditMP3"),
                                                       ReplacementFile::lockFailure(err, lock.waited())),
                                   path, out);
        return;
    }
    // The ID3v2 tag first, and the ID3v1 record only once it is written: a failed write leaves
    // both tags as they were, never one of them new.
    if (!recordAsSeen(path, out) || !writeV2Tag(path, v, out)) return;
    try {
        cMP3ID3v1 tag;
        tag.setMP3File(path);  // reads the record, so the track number survives
        tag.expectFile(out.fileAfter);
        if (out.tagsAfter.v1) tag.expectRecord(*out.tagsAfter.v1);
        tag.setArtist(utf8(v.value(QStringLiteral("Artist"))));
        tag.setTitle(utf8(v.value(QStringLiteral("Title"))));
        tag.setAlbum(utf8(v.value(QStringLiteral("Album"))));
        tag.setYear(utf8(v.value(QStringLiteral("Year"))));
        tag.setComment(utf8(v.value(QStringLiteral("Comment"))));
        tag.setGenre(out.tagGenre);
        tag.Update();
        out.tagWritten = true;
        out.fileAfter = tag.fileIdentity();
        out.tagsAfter.v1 = tag.record();
    } catch (const Error& e) {
        out.problems << tagProblem(e, path, out);
    }
    if (!known && !genreText.trimmed().isEmpty()) {
        out.notes << (out.tagV2Written ? QStringLiteral("The genre \"%1\" is not an ID3v1 genre: the song's ID3v2 tag "
                                                        "holds it, its ID3v1 tag's genre was set to none.")
                                       : QStringLiteral("The genre \"%1\" is not an ID3v1 genre: the MP3 tag's genre "
                                                        "was set to none; the song's row keeps \"%1\"."))
                         .arg(genreText);
    }
    // The ID3v1 record holds Windows-1252 only: the user is told which fields it shows with
    // "?" instead of some characters, rather than finding out in a player.
    QStringList approximate;
    for (const TagField& f : kTagFields)
        if (!fitsCp1252(utf8(v.value(QString::fromLatin1(f.field))))) approximate << QString::fromLatin1(f.label);
    if (out.tagWritten && !approximate.isEmpty()) {
        const QString fields = approximate.join(QStringLiteral(", "));
        out.notes << (out.tagV2Written
                          ? QStringLiteral("The song's ID3v2 tag holds the %1 whole; its ID3v1 tag cannot hold some "
                                           "of their characters and shows \"?\" in their place.")
                                .arg(fields)
                          : QStringLiteral("The MP3 tag (ID3v1) cannot hold some characters of the %1 and shows "
                                           "\"?\" in their place; the song's row keeps them whole.")
                                .arg(fields));
    }
}

bool SongRowStore::writeV2Tag(const std::string& path, const SongValues& v, Saved& out) {
    try {
        cMP3ID3v2 tag;
        tag.setMP3File(path);
        tag.expectFile(out.fileAfter);
        if (out.tagsAfter.v2) tag.expectTag(*out.tagsAfter.v2);
        if (!tag.HasID3v2Tag()) return true;  // a song without one gets the ID3v1 record only
        // Only a frame whose value differs is replaced; every other frame keeps its bytes. The
        // comment stands for all the song's comment frames: a comment the frames already stand
        // for leaves them all as they are (the join is no exact picture of them, so it is never
        // mapped onto them again unasked), another one writes only the frames whose lines it
        // changed.
        for (const TagField& f : kTagFields) {
            const QString field = QString::fromLatin1(f.field);
            const std::string value = utf8(v.value(field));
            if (f.set == &cMP3ID3v2::setComment) {
                if (!v.commentFramesKept) writeCommentBack(tag, value);
                continue;
            }
            if (value == (tag.*f.get)()) continue;
            // An emptied field takes its frame out, and with it what the property stands on
            // besides (a version-2.4 date under the year).
            (tag.*f.set)(value);
            if (value.empty()) tag.RemoveFrame(f.frame);
        }
        // The genre: an ID3v1 genre by its number, any other name whole.
        const QString genre = v.value(QStringLiteral("Genre")).trimmed();
        const bool sameGenre = tag.TagsInFrame("TCON") > 0
                                   ? QString::fromStdString(tag.OtherGenreName()).compare(genre, Qt::CaseInsensitive) == 0
                                   : genre.isEmpty();
        if (!sameGenre) {
            if (genre.isEmpty()) {
                tag.RemoveFrame("TCON");
            } else if (out.tagGenre != kNoGenre) {
                tag.setOtherGenreName(std::string());
                tag.setGenre(out.tagGenre);
            } else {
                tag.setGenre(kNoGenre);
                tag.setOtherGenreName(utf8(genre));
            }
        }
        tag.Update();
        out.tagV2Written = true;
        out.fileAfter = tag.fileIdentity();
        out.tagsAfter.v2 = tag.tagSum();
        out.tagCommentAfter = QString::fromStdString(tag.Comment());
    } catch (const Error& e) {
        out.problems << tagProblem(e, path, out);
        return false;
    }
    return true;
}

std::uint8_t SongRowStore::genreNumber(const QString& name, bool* known) {
    if (known) *known = false;
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return kNoGenre;
    for (int n = 0; n <= 255; ++n) {
        const std::string& g = cMP3ID3v1::GenreName(std::uint8_t(n));
        if (g.empty()) continue;
        if (QString::fromUtf8(g.data(), qsizetype(g.size())).compare(wanted, Qt::CaseInsensitive) == 0) {
            if (known) *known = true;
            return std::uint8_t(n);
        }
    }
    return kNoGenre;
}

}  // namespace sv
