/*
 * Turns a template page into the finished page of one song. readTemplate loads the text, fill
 * replaces its placeholders in three passes (field values, cover pictures, labels) and write
 * stores the result. Each pass scans the text the earlier ones left, so a value that itself
 * contains a later placeholder is filled too. The functions keep no state between calls, and fill
 * reaches the song only through the field reader.
 */
#include "library/SongCard.h"

#include "library/SongGridModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <utility>

namespace sv {

namespace {

struct ValuePlaceholder {
    const char* placeholder;
    const char* field;
};

// fill works through the rows from top to bottom, and a value put in by one row is scanned again
// by the rows after it, so moving a row changes which placeholders inside values get filled. The
// closing underscore matters: without it "_MP3_ALBUM" would also match the start of
// "_MP3_ALBUMARTIST_".
const ValuePlaceholder kValues[] = {
    {"_MP3_ID_", "ID"},
    {"_MP3_TRACKTITLE_", "Title"},
    {"_MP3_TRACKNUMBER_", "Track"},
    {"_MP3_ARTIST_", "Artist"},
    {"_MP3_ALBUM_", "Album"},
    {"_MP3_YEAR_", "Year"},
    {"_MP3_FILE_", "File"},
    {"_MP3_NAME_", "Name"},
    {"_MP3_PATH_", "Path"},
    {"_MP3_GENRE_", "Genre"},
    {"_MP3_SUBGENRE_", "SubGenre"},
    {"_MP3_PRATING_", "PersonalRating"},
    {"_MP3_RATING_", "Rating"},
    {"_MP3_TEMPO_", "Tempo"},
    {"_MP3_MOOD_", "Mood"},
    {"_MP3_OCCASION_", "Occasion"},
    {"_MP3_ALBUMARTIST_", "AlbumArtist"},
    {"_MP3_ALBUMYEAR_", "AlbumYear"},
    {"_MP3_ALBUMGENRE_", "AlbumGenre"},
    {"_MP3_CODEC_", "Codec"},
    {"_MP3_BITRATE_", "BitRate"},
    {"_MP3_SAMPLE_", "Sample"},
    {"_MP3_CHANNELS_", "Channels"},
    {"_MP3_TIME_", "Time"},
    {"_MP3_FILESIZE_", "FileSize"},
    {"_MP3_FILEDATE_", "FileDate"},
    {"_MP3_COUNTER_", "Counter"},
    {"_MP3_DISKLABEL_", "DiskLabel"},
    {"_MP3_MODE_", "Mode"},
    {"_MP3_UDF1_", "UDF1"},
    {"_MP3_UDF2_", "UDF2"},
    {"_MP3_COMMENT_", "Comment"},
    {"_MP3_LYRICS_", "Lyrics"},
    {"_MP3_COPYRIGHT_", "Copyright"},
    {"_MP3_COMPOSER_", "Composer"},
    {"_MP3_ENCODEDBY_", "EncodedBy"},
    // The ID is put in twice more, so an ID that an earlier value brought in is filled too.
    {"_MP3_ID_", "ID"},
    {"_MP3_ID_", "ID"},
};

// The T keeps these keys apart from the value keys: "_TMP3_GENRE_" does not contain "_MP3_GENRE_",
// so the value pass leaves the labels alone.
const std::pair<const char*, const char*> kLabels[] = {
    {"_TMP3_YEAR_ ", "Year:"},
    {"_TMP3_GENRE_", "Genre:"},
    {"_TMP3_SUBGENRE_", "SubGenre:"},
    {"_TMP3_PRATING_", "Personal Rating:"},
    {"_TMP3_RATING_", "Rating:"},
    {"_TMP3_TEMPO_", "Tempo:"},
    {"_TMP3_MOOD_", "Mood:"},
    {"_TMP3_OCCASION_", "Occasion:"},
    {"_TMP3_COMPOSER_", "Composer:"},
    {"_TMP3_COPYRIGHT_", "Copyright:"},
    {"_TMP3_ENCODEDBY_", "Encoded By:"},
    {"_TMP3_MODE_", "Mode:"},
    {"_TMP3_DISKLABEL_", "Disk Label:"},
    {"_TMP3_UDF1_", "UDF1:"},
    {"_TMP3_UDF2_", "UDF2:"},
    {"_TMP3_NAME_", "Name:"},
    {"_TMP3_PATH_", "Path:"},
    {"_TMP3_ALBUMARTIST_", "Album Artist:"},
    {"_TMP3_ALBUMYEAR_", "Album Year:"},
    {"_TMP3_ALBUMGENRE_", "Album Genre:"},
    {"_TMP3_CODEC_", "Codec:"},
    {"_TMP3_BITRATE_", "BitRate:"},
    {"_TMP3_SAMPLE_", "Sample:"},
    {"_TMP3_CHANNELS_", "Channels:"},
    {"_TMP3_TIME_", "Time:"},
    {"_TMP3_FILESIZE_", "FileSize:"},
    {"_TMP3_FILEDATE_", "FileDate:"},
    {"_TMP3_COUNTER_", "Counter:"},
    {"_TMP3_FILE_ ", "File:"},
    {"_TMP3_LYRICS_", "Lyrics:"},
    {"_TMP3_COMMENT_", "Comment:"},
    {"_TMP3_COVER_", "Cover:"},
};

// Every occurrence, left to right, without rescanning what was put in.
void replaceAll(QString& text, QLatin1String placeholder, const QString& with) {
    text.replace(placeholder, with, Qt::CaseSensitive);
}

}  // namespace

QString SongCard::readTemplate(const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists()) return QString();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error) *error = file.errorString();
        return QString();
    }
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString card;
    QString line;
    // The counter is tested before the read, so no line beyond the cap is fetched. readLineInto
    // drops the line end, and the CR LF added below gives the last line one even when the file has
    // none.
    for (int n = 0; n < kMaxLines && in.readLineInto(&line); ++n) {
        card += line;
        card += QLatin1String("\r\n");
    }
    return card;
}

QString SongCard::escape(const QString& text) {
    // toHtmlEscaped leaves the single quote alone, which would end an attribute written in single
    // quotes. It has to run first: the other way round, the ampersand of the quote's own code
    // would be escaped again.
    QString out = text.toHtmlEscaped();
    out.replace(QChar('\''), QLatin1String("&#39;"));
    return out;
}

QString SongCard::valueText(const QVariant& value) {
    return SongGridModel::displayText(value);
}

bool SongCard::pictureExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

QString SongCard::coverPath(const QString& coverText, const QString& coverFolder) {
    if (coverFolder.isEmpty() || QDir::isAbsolutePath(coverText)) return coverText;
    return QDir(coverFolder).filePath(coverText);
}

QString SongCard::fill(QString card, const FieldReader& field, const QString& blankPicture, const FileExists& exists,
                       QStringList* errors, const QString& coverFolder) {
    for (const auto& v : kValues) {
        const QVariant value = field(QString::fromLatin1(v.field));
        // A Null value shows as an empty value: the reader never sees a bare placeholder.
        replaceAll(card, QLatin1String(v.placeholder), value.isNull() ? QString() : escape(valueText(value)));
    }

    const QVariant cover = field(QStringLiteral("Cover"));
    const QString coverText = cover.isNull() ? QString() : valueText(cover);
    const QString coverFile = coverPath(coverText, coverFolder);
    const QString blank = escape(blankPicture);
    const auto numberedPlaceholder = [](int n) { return "_MP3_COVER" + QByteArray::number(n) + "_"; };
    if (coverText.trimmed().isEmpty()) {
        // A song without a cover shows the blank picture in every cover place.
        replaceAll(card, QLatin1String("_MP3_COVER_"), blank);
        // The QLatin1String only points into the temporary QByteArray, which lives until the end
        // of this statement; kept in a variable of its own, the view would dangle.
        for (int n = 1; n <= kNumberedCovers; ++n) replaceAll(card, QLatin1String(numberedPlaceholder(n)), blank);
    } else {
        // One to three characters cannot hold an extension such as ".jpg". The card then goes on
        // to the labels with its cover placeholders still in place, and the message is the only
        // sign of it.
        if (coverText.size() < 4) {
            if (errors) *errors << QStringLiteral("5 Invalid cover picture path: ") + coverText;
        } else {
            // The last four characters are the extension (".jpg"); the pictures beside the
            // cover are looked up by their .jpg names.
            const QString base = coverFile.left(coverFile.size() - 4);
            replaceAll(card, QLatin1String("_MP3_COVER_"),
                       exists(base + QLatin1String(".jpg")) ? escape(coverFile) : blank);
            for (int n = 1; n <= kNumberedCovers; ++n) {
                // For "art/front.jpg" the base is "art/front", so number 3 looks for
                // "art/front_3.jpg". A missing number gets the blank picture and does not end the
                // loop, so gaps are allowed.
                const QString numbered = base + QChar('_') + QString::number(n) + QLatin1String(".jpg");
                replaceAll(card, QLatin1String(numberedPlaceholder(n)), exists(numbered) ? escape(numbered) : blank);
            }
        }
    }

    for (const auto& [placeholder, label] : kLabels)
        replaceAll(card, QLatin1String(placeholder), QString::fromLatin1(label));
    return card;
}

bool SongCard::write(const QString& path, const QString& card, QString* error) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in the target's place on commit, so a
    // failed write leaves an earlier card as it was. Text mode is left out because on Windows it
    // would turn the card's CR LF into CR CR LF.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = (card + QLatin1String("\r\n")).toUtf8();
    // A short write skips commit, and the temporary file is then discarded with the object.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace sv
