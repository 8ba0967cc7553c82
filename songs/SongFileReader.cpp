#include "songs/SongFileReader.h"

#include "tags/BinaryFile.h"
#include "tags/MP3FileReader.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

namespace {

// Local time as ISO-8601 text, the form the library stores dates in. localtime_r reads the
// time zone once, where a QDateTime conversion looks at the zone file again for every song.
std::string localDateText(time_t seconds) {
    struct tm t {};
    if (!localtime_r(&seconds, &t) || t.tm_year + 1900 < 1 || t.tm_year + 1900 > 9999)
        return QDateTime::fromSecsSinceEpoch(qint64(seconds))
            .toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"))
            .toStdString();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// The failure of a file that cannot be looked up at all, under the import window's name like
// the walk's other failures: that window is the one that lists them.
Error lookUpFailure(int code) { return Error(code, std::strerror(code), errorSource("FrmImportMP3")); }

const std::string& readerSource() {
    static const std::string source = errorSource("MP3FileReader");
    return source;
}

// The row's values from what the reader found; folder ends in "/".
void fill(SongRow& row, const MP3FileData& data, std::int64_t modified, const std::string& folder,
          const std::string& name, const std::string& cover) {
    using F = SongRow::Field;
    auto line = [](const std::string& s) { return SongFileReader::capLine(s); };
    if (!cover.empty()) row.set(F::Cover, cover);
    // The fields both tag versions carry.
    auto common = [&](const auto& t) {
        row.set(F::Title, line(t.Title()));
        row.set(F::Artist, line(t.Artist()));
        row.set(F::Album, line(t.Album()));
        row.set(F::Year, line(t.Year()));
        row.set(F::Comment, t.Comment());
    };

    if (data.id3v2.HasID3v2Tag()) {
        const cMP3ID3v2& t = data.id3v2;
        common(t);
        row.set(F::Track, line(t.Track()));
        // A genre written as text only (what current taggers write) has no number; its text
        // is the genre then, rather than an empty one.
        std::string genre = cMP3ID3v2::GenreName(t.Genre());
        if (genre.empty()) genre = line(t.OtherGenreName());
        row.set(F::Genre, std::move(genre));
        row.set(F::Composer, line(t.Composer()));
        row.set(F::Copyright, line(t.COPYRIGHT()));
        row.set(F::EncodedBy, line(t.EncodedBy()));
        row.set(F::Lyrics, t.Lyrics());
        row.set(F::SubGenre, line(t.OtherGenreName()));
        row.set(F::AlbumArtist, line(t.OriginalArtist()));
    } else if (data.id3v1.HasID3v1Tag()) {
        const cMP3ID3v1& t = data.id3v1;
        common(t);
        row.set(F::Track, std::to_string(t.Track()));
        row.set(F::Genre, cMP3ID3v1::GenreName(t.Genre()));
    }

    row.set(F::Name, name);
    row.set(F::File, folder + name);
    row.set(F::Path, folder);
    row.set(F::FileDate, localDateText(time_t(modified)));

    const MpegInfo& m = data.mpeg;
    row.set(F::FileSize, m.FileSizeText);
    row.set(F::Time, m.DurationText);
    row.set(F::Codec, m.VersionText + ' ' + m.LayerText);
    row.set(F::BitRate, m.BitRateText);
    row.set(F::Sample, m.SampleRateText);
    row.set(F::Channels, m.ChannelModeText);
    // The header's copyright bit (" Yes", " No") replaces the tag's copyright text, so that the
    // column holds one kind of value for every song, tagged or not.
    row.set(F::Copyright, m.CopyrightFlag);
}

// Reads the open file into out; the walk's names are kept as they are.
void readOpen(SongFileRead& out, std::optional<BinaryFile>& file, const std::string& folder, const std::string& name,
              const std::string& cover, std::function<bool()> stop) {
    MP3FileData data;
    try {
        data = MP3FileReader::read(*file, std::move(stop));
    } catch (const Error& e) {
        // A file that cannot be read gets no row: an empty row would hide it from every
        // later scan as a duplicate.
        out.errors.push_back(e);
        return;
    }
    out.readable = true;
    out.frameHeaderFound = data.mpegFound;
    fill(out.row, data, file->modifiedSeconds(), folder, name, cover);
}

}  // namespace

std::string SongFileReader::capLine(std::string s) {
    if (s.size() <= std::size_t(kMaxLineField)) return s;  // never more characters than bytes
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t width = bytes == 4 ? 2 : 1;  // a surrogate pair counts twice
        if (units + width > std::size_t(kMaxLineField)) {
            s.resize(i);
            break;
        }
        units += width;
        i += bytes;
    }
    return s;
}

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

SongFileRead SongFileReader::read(const QString& path, const QString& cover, std::function<bool()> stop) {
    SongFileRead out;
    const QByteArray native = QFile::encodeName(path);
    std::optional<BinaryFile> file;
    try {
        file.emplace(native.toStdString(), BinaryFile::Mode::Read, readerSource());
    } catch (const Error& e) {
        struct stat st {};
        if (::stat(native.constData(), &st) != 0) out.errors.push_back(lookUpFailure(errno));
        else out.errors.push_back(e);
        return out;
    }
    const qsizetype slash = native.lastIndexOf('/');
    readOpen(out, file, native.left(slash + 1).toStdString(), native.mid(slash + 1).toStdString(),
             cover.toStdString(), std::move(stop));
    return out;
}

SongFileRead SongFileReader::readIn(int folderFd, const std::string& folder, const std::string& name,
                                    const std::string& cover, std::function<bool()> stop) {
    SongFileRead out;
    int fd;
    do {
        fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        // A name that cannot even be looked up (a dangling link) is reported as the look-up's
        // failure; one that exists but cannot be opened as the reader's.
        if (::fstatat(folderFd, name.c_str(), &st, 0) != 0) out.errors.push_back(lookUpFailure(errno));
        else out.errors.push_back(BinaryFile::failure(err, folder + name, readerSource()));
        return out;
    }
    std::optional<BinaryFile> file;
    try {
        file.emplace(fd, folder + name, readerSource());
    } catch (const Error& e) {
        out.errors.push_back(e);
        return out;
    }
    readOpen(out, file, folder, name, cover, std::move(stop));
    return out;
}

}  // namespace sv
