#include "library/LibraryKey.h"

#include <QStringList>

namespace sv {

const std::array<LibraryCategory, 9>& LibraryKey::categories() {
    static const std::array<LibraryCategory, 9> table{{
        {QChar('A'), "Artist", "Artist", 6},
        {QChar('B'), "Album", "Album", 11},
        {QChar('T'), "Title", "Title", 10},
        {QChar('G'), "Genre", "Genre", 13},
        {QChar('Y'), "Year", "Year", 17},
        {QChar('R'), "Rating", "Rating", 22},
        {QChar('E'), "Tempo", "Tempo", 18},
        {QChar('M'), "Mood", "Mood", 19},
        {QChar('P'), "PersonalRating", "Personal Rating", 20},
    }};
    return table;
}

QString LibraryKey::fieldForLetter(QChar letter) {
    if (letter == kFolderLetter) return QStringLiteral("Path");
    for (const auto& c : categories())
        if (c.letter == letter) return QString::fromLatin1(c.field);
    return QStringLiteral("Title");
}

LibraryKey::Kind LibraryKey::kindOf(const QString& key) {
    if (key == QLatin1String(kPlaylist)) return Kind::Playlist;
    if (key == QLatin1String(kLibraryRoot)) return Kind::LibraryRoot;
    if (key == QLatin1String(kFolderRoot)) return Kind::FolderRoot;
    if (key.isEmpty()) return Kind::Unknown;
    if (key.front() == kSection) return Kind::Category;
    if (key.front() == QChar('#')) {
        // "#" + letter + "#" is the shortest value key (an empty value).
        if (key.size() < 3 || key.at(2) != QChar('#')) return Kind::Unknown;
        return key.at(1) == kFolderLetter ? Kind::Folder : Kind::Value;
    }
    return Kind::Unknown;
}

QChar LibraryKey::letterOf(const QString& key) {
    return key.size() >= 2 ? key.at(1) : QChar();
}

QString LibraryKey::valueOf(const QString& key) {
    return key.size() > 3 ? key.mid(3) : QString();
}

QString LibraryKey::categoryKey(QChar letter) {
    return QString(kSection) + letter + kSection;
}

QString LibraryKey::valueKey(QChar letter, const QString& value) {
    QString key;
    key.reserve(3 + value.size());
    key.append(QChar('#')).append(letter).append(QChar('#')).append(value);
    return key;
}

std::vector<LibraryKey::FolderNode> LibraryKey::folderNodes(const QString& path) {
    std::vector<FolderNode> nodes;
    if (path.isEmpty()) return nodes;

    // Libraries made on another system keep their own splitting: a "\" anywhere wins, then a
    // network path "//host/share/". Native paths begin with "/" and get a first node "/".
    QString separator;
    QStringList segments;
    int picture = kPictureFolder;
    QString cumulative;
    QString parentKey;
    if (path.contains(QChar('\\'))) {
        separator = QStringLiteral("\\");
        segments = path.split(separator);
    } else if (path.startsWith(QLatin1String("//"))) {
        separator = QStringLiteral("/");
        segments = path.mid(2).split(separator);
        picture = kPictureDrive;
    } else if (path.startsWith(QChar('/'))) {
        separator = QStringLiteral("/");
        cumulative = separator;
        nodes.push_back({valueKey(kFolderLetter, cumulative), separator, QString(), kPictureFolder});
        parentKey = nodes.back().key;
        segments = path.mid(1).split(separator);
    } else {
        return nodes;
    }

    for (const QString& segment : segments) {
        if (segment.isEmpty()) break;
        cumulative += segment;
        cumulative += separator;
        nodes.push_back({valueKey(kFolderLetter, cumulative), segment, parentKey, picture});
        parentKey = nodes.back().key;
        picture = kPictureFolder;
    }
    return nodes;
}

}  // namespace sv
