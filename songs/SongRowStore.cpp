#include "songs/SongRowStore.h"

#include "core/Error.h"
#include "core/database/DbError.h"
#include "tags/cMP3ID3v1.h"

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

QString query(std::int32_t id) { return QStringLiteral("Select * from MP3 where [ID] = ") + QString::number(id); }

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

bool SongRowStore::openRow(std::int32_t id, QStringList& problems) {
    if (!songs_) {
        problems << problem(db::dbError(db::kErrConnectionInvalid, "FrmEditMP3"));
        return false;
    }
    db::Recordset& rs = *songs_;
    try {
        closeQuietly(rs);
        rs.open(query(id));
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

SongRowStore::Loaded SongRowStore::load(std::int32_t id) {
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

SongRowStore::Saved SongRowStore::save(std::int32_t id, const SongValues& v, bool writeTag) {
    Saved out;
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

    for (const QString& field : saveOrder()) {
        try {
            if (field == QLatin1String("ID")) {
                // The row keeps its ID: the save never moves a song to another number.
                rs.setValue(field, qlonglong(id));
            } else if (field == QLatin1String("Marked")) {
                rs.setValue(field, v.marked);
            } else if (field == QLatin1String("Wanted")) {
                rs.setValue(field, v.wanted);
            } else if (field == QLatin1String("FileDate") && v.value(field).trimmed().isEmpty()) {
                // A song without a file date keeps none, instead of an error at every save.
                rs.setValue(field, QVariant());
            } else {
                // An empty control stores an empty text, not Null.
                rs.setValue(field, v.value(field).isNull() ? QString(QLatin1String("")) : v.value(field));
            }
        } catch (const Error& e) {
            out.problems << problem(e);
        }
    }
    try {
        rs.update();
        out.rowSaved = true;
    } catch (const Error& e) {
        out.problems << problem(e);
    }
    closeQuietly(rs);

    // The row is saved before the tag, so a tag that cannot be written leaves the row saved.
    if (writeTag) this->writeTag(storedFile, v, out);
    return out;
}

void SongRowStore::writeTag(const QString& file, const SongValues& v, Saved& out) {
    // Only the file the row stands for, and only when it is there: a missing or moved song is
    // reported, never created.
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists() || !info.isFile()) {
        out.problems << QStringLiteral("53File not found: %1 (the MP3 tag was not written; the song's row was saved)")
                            .arg(file.isEmpty() ? QStringLiteral("(no file)") : file);
        return;
    }
    bool known = false;
    const QString genreText = v.value(QStringLiteral("Genre"));
    out.tagGenre = genreNumber(genreText, &known);
    if (!known && !genreText.trimmed().isEmpty()) {
        out.notes << QStringLiteral("The genre \"%1\" is not an ID3v1 genre: the MP3 tag's genre was set to none; "
                                    "the song's row keeps \"%1\".")
                         .arg(genreText);
    }
    try {
        cMP3ID3v1 tag;
        tag.setMP3File(QFile::encodeName(file).toStdString());  // reads the record, so the track number survives
        tag.setArtist(utf8(v.value(QStringLiteral("Artist"))));
        tag.setTitle(utf8(v.value(QStringLiteral("Title"))));
        tag.setAlbum(utf8(v.value(QStringLiteral("Album"))));
        tag.setYear(utf8(v.value(QStringLiteral("Year"))));
        tag.setComment(utf8(v.value(QStringLiteral("Comment"))));
        tag.setGenre(out.tagGenre);
        tag.Update();
        out.tagWritten = true;
    } catch (const Error& e) {
        out.problems << problem(e);
    }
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
