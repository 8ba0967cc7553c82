#pragma once
// The song card: a template page whose placeholders are replaced by one song's values
// ("_MP3_ARTIST_"), cover pictures ("_MP3_COVER_", "_MP3_COVER1_".."_MP3_COVER49_") and fixed
// labels ("_TMP3_GENRE_"), in that order. Every replacement scans the whole text once, exact
// and case-sensitive. Values and picture paths are HTML-escaped, since tags and web imports
// are outside input.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace sv {

class SongCard {
public:
    static constexpr int kMaxLines = 30000;
    static constexpr int kNumberedCovers = 49;

    // The value of one MP3 field of the song; a null QVariant for Null.
    using FieldReader = std::function<QVariant(const QString& field)>;
    using FileExists = std::function<bool(const QString& path)>;

    // The template's lines, each followed by CR LF, at most kMaxLines of them. A missing
    // template gives an empty text; one that cannot be read gives an empty text and *error.
    static QString readTemplate(const QString& path, QString* error = nullptr);

    // Replaces values, covers and labels. Problems that do not stop the card (a cover text
    // too short to carry an extension) are appended to *errors. A relative cover text (the web
    // import stores the file name of the cover it saved) names a picture of coverFolder.
    static QString fill(QString card, const FieldReader& field, const QString& blankPicture,
                        const FileExists& exists = &SongCard::pictureExists, QStringList* errors = nullptr,
                        const QString& coverFolder = QString());

    // The cover picture a cover text names: an absolute path as it is, a relative one inside
    // coverFolder (as it is when no folder is given).
    static QString coverPath(const QString& coverText, const QString& coverFolder);

    // Writes the card followed by CR LF; false with *error when the file cannot be written.
    static bool write(const QString& path, const QString& card, QString* error = nullptr);

    // A regular, visible file.
    static bool pictureExists(const QString& path);
    static QString escape(const QString& text);
    // A field value as the card shows it.
    static QString valueText(const QVariant& value);
};

}  // namespace sv
