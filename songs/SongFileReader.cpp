#include "songs/SongFileReader.h"

#include "core/Utility.h"
#include "tags/MP3FileReader.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/stat.h>

namespace sv {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A single-line field's text, cut to its cap.
QString line(const std::string& s) {
    if (s.size() <= std::size_t(SongFileReader::kMaxLineField)) return q(s);
    return SongFileReader::capLine(q(s));
}

// Local time as ISO-8601 text, the form the library stores dates in. localtime_r reads the
// time zone once, where a QDateTime conversion looks at the zone file again for every song.
QString localDateText(time_t seconds) {
    struct tm t {};
    if (!localtime_r(&seconds, &t) || t.tm_year + 1900 < 1 || t.tm_year + 1900 > 9999)
        return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return QString::fromLatin1(text);
}

}  // namespace

QString SongFileReader::capLine(QString text) {
    if (text.size() > kMaxLineField) {
        qsizetype cut = kMaxLineField;
        if (text.at(cut - 1).isHighSurrogate()) --cut;
        text.truncate(cut);
    }
    return text;
}

QString SongFileReader::capForColumn(const QString& column, QString text) {
    if (column.compare(QLatin1String("Lyrics"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("Comment"), Qt::CaseInsensitive) == 0)
        return text;
    return capLine(std::move(text));
}

SongFileRead SongFileReader::read(const QString& path, const QString& cover, const struct ::stat* known,
                                  std::function<bool()> stop) {
    SongFileRead out;
    const QByteArray native = QFile::encodeName(path);

    struct stat st {};
    if (known) {
        st = *known;
    } else if (stat(native.constData(), &st) != 0) {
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
        row.set(QStringLiteral("Title"), line(t.Title()));
        row.set(QStringLiteral("Artist"), line(t.Artist()));
        row.set(QStringLiteral("Album"), line(t.Album()));
        row.set(QStringLiteral("Year"), line(t.Year()));
        row.set(QStringLiteral("Comment"), q(t.Comment()));
        row.set(QStringLiteral("Track"), line(t.Track()));
        // A genre written as text only (what current taggers write) has no number; its text
        // is the genre then, rather than an empty one.
        QString genre = q(cMP3ID3v2::GenreName(t.Genre()));
        if (genre.isEmpty()) genre = line(t.OtherGenreName());
        row.set(QStringLiteral("Genre"), genre);
        row.set(QStringLiteral("Composer"), line(t.Composer()));
        row.set(QStringLiteral("Copyright"), line(t.COPYRIGHT()));
        row.set(QStringLiteral("EncodedBy"), line(t.EncodedBy()));
        row.set(QStringLiteral("Lyrics"), q(t.Lyrics()));
        row.set(QStringLiteral("SubGenre"), line(t.OtherGenreName()));
        row.set(QStringLiteral("AlbumArtist"), line(t.OriginalArtist()));
    } else if (data.id3v1.HasID3v1Tag()) {
        const cMP3ID3v1& t = data.id3v1;
        row.set(QStringLiteral("Title"), line(t.Title()));
        row.set(QStringLiteral("Artist"), line(t.Artist()));
        row.set(QStringLiteral("Album"), line(t.Album()));
        row.set(QStringLiteral("Year"), line(t.Year()));
        row.set(QStringLiteral("Comment"), q(t.Comment()));
        row.set(QStringLiteral("Track"), QString::number(t.Track()));
        row.set(QStringLiteral("Genre"), q(cMP3ID3v1::GenreName(t.Genre())));
    }

    row.set(QStringLiteral("Name"), getFileName(path));
    row.set(QStringLiteral("File"), path);
    row.set(QStringLiteral("Path"), getFolder(path) + QLatin1Char('/'));
    row.set(QStringLiteral("FileDate"), localDateText(st.st_mtim.tv_sec));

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
