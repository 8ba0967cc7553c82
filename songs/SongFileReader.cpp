#include "songs/SongFileReader.h"

#include "core/Utility.h"
#include "tags/MP3FileReader.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace sv {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

SongFileRead SongFileReader::read(const QString& path, const QString& cover,
                                  std::function<bool()> stop) {
    SongFileRead out;
    const QByteArray native = QFile::encodeName(path);

    struct stat st {};
    if (stat(native.constData(), &st) != 0) {
        const int code = errno;
        out.errors.emplace_back(code, std::strerror(code), errorSource("FrmImportMP3"));
        return out;
    }

    MP3FileData data;
    try {
        data = MP3FileReader::read(native.toStdString(), std::move(stop));
    } catch (const Error& e) {
        // A file that cannot be read gets no row: an empty row would hide it from every
        // later scan as a duplicate.
        out.errors.push_back(e);
        return out;
    }
    out.readable = true;
    out.frameHeaderFound = data.mpegFound;

    SongRow& row = out.row;
    if (!cover.isEmpty()) row.set(QStringLiteral("Cover"), cover);

    if (data.id3v2.HasID3v2Tag()) {
        const cMP3ID3v2& t = data.id3v2;
        row.set(QStringLiteral("Title"), q(t.Title()));
        row.set(QStringLiteral("Artist"), q(t.Artist()));
        row.set(QStringLiteral("Album"), q(t.Album()));
        row.set(QStringLiteral("Year"), q(t.Year()));
        row.set(QStringLiteral("Comment"), q(t.Comment()));
        row.set(QStringLiteral("Track"), q(t.Track()));
        // A genre written as text only (what current taggers write) has no number; its text
        // is the genre then, rather than an empty one.
        QString genre = q(cMP3ID3v2::GenreName(t.Genre()));
        if (genre.isEmpty()) genre = q(t.OtherGenreName());
        row.set(QStringLiteral("Genre"), genre);
        row.set(QStringLiteral("Composer"), q(t.Composer()));
        row.set(QStringLiteral("Copyright"), q(t.COPYRIGHT()));
        row.set(QStringLiteral("EncodedBy"), q(t.EncodedBy()));
        row.set(QStringLiteral("Lyrics"), q(t.Lyrics()));
        row.set(QStringLiteral("SubGenre"), q(t.OtherGenreName()));
        row.set(QStringLiteral("AlbumArtist"), q(t.OriginalArtist()));
    } else if (data.id3v1.HasID3v1Tag()) {
        const cMP3ID3v1& t = data.id3v1;
        row.set(QStringLiteral("Title"), q(t.Title()));
        row.set(QStringLiteral("Artist"), q(t.Artist()));
        row.set(QStringLiteral("Album"), q(t.Album()));
        row.set(QStringLiteral("Year"), q(t.Year()));
        row.set(QStringLiteral("Comment"), q(t.Comment()));
        row.set(QStringLiteral("Track"), QString::number(t.Track()));
        row.set(QStringLiteral("Genre"), q(cMP3ID3v1::GenreName(t.Genre())));
    }

    row.set(QStringLiteral("Name"), getFileName(path));
    row.set(QStringLiteral("File"), path);
    row.set(QStringLiteral("Path"), getFolder(path) + QLatin1Char('/'));
    // Local time as ISO-8601 text, the form the library stores dates in.
    row.set(QStringLiteral("FileDate"), QDateTime::fromSecsSinceEpoch(qint64(st.st_mtim.tv_sec))
                                            .toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")));

    const MpegInfo& m = data.mpeg;
    row.set(QStringLiteral("FileSize"), q(m.FileSizeText));
    row.set(QStringLiteral("Time"), q(m.DurationText));
    row.set(QStringLiteral("Codec"), q(m.VersionText) + QLatin1Char(' ') + q(m.LayerText));
    row.set(QStringLiteral("BitRate"), q(m.BitRateText));
    row.set(QStringLiteral("Sample"), q(m.SampleRateText));
    row.set(QStringLiteral("Channels"), q(m.ChannelModeText));
    // The header's copyright bit replaces the tag's copyright text, as it always has.
    row.set(QStringLiteral("Copyright"), q(m.CopyrightFlag));
    return out;
}

}  // namespace sv
