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

LibraryKey::FolderSpans LibraryKey::folderSpans(const QString& path) {
    FolderSpans spans;
    if (path.isEmpty()) return spans;

    // A native path begins with a single "/": it is split on "/" alone, a "\" in it being a
    // character of a folder's name, and gets a first node "/". Any other path comes from a
    // library made on another system and keeps that system's splitting: a "\" anywhere wins,
    // then a network path "//host/share/".
    qsizetype from = 0;
    const bool network = path.startsWith(QLatin1String("//"));
    if (path.startsWith(QChar('/')) && !network) {
        spans.separator = QChar('/');
        spans.root = true;
        from = 1;
    } else if (path.contains(QChar('\\'))) {
        spans.separator = QChar('\\');
    } else if (network) {
        spans.separator = QChar('/');
        spans.keyFrom = from = 2;
        spans.firstPicture = kPictureDrive;
    } else {
        return spans;
    }
    for (;;) {
        const qsizetype end = path.indexOf(spans.separator, from);
        const qsizetype length = (end < 0 ? path.size() : end) - from;
        if (length == 0) break;  // an empty segment ends the walk
        spans.segments.emplace_back(from, length);
        if (end < 0) break;
        from = end + 1;
    }
    return spans;
}

QString LibraryKey::folderKey(const QString& path, const FolderSpans& spans, std::size_t segment) {
    const auto [start, length] = spans.segments[segment];
    // A path without its final separator still gives keys that end with one.
    const QStringView folder = QStringView(path).mid(spans.keyFrom, start + length - spans.keyFrom);
    QString key;
    key.reserve(4 + folder.size());
    key.append(QChar('#')).append(kFolderLetter).append(QChar('#')).append(folder).append(spans.separator);
    return key;
}

QString LibraryKey::folderOf(const QString& keyValue) {
    // Of the keys the tree makes, only a network path's neither begin with "/" nor hold a "\".
    if (keyValue.isEmpty() || keyValue.startsWith(QChar('/')) || keyValue.contains(QChar('\\'))) return keyValue;
    return QStringLiteral("//") + keyValue;
}

std::vector<LibraryKey::FolderNode> LibraryKey::folderNodes(const QString& path) {
    std::vector<FolderNode> nodes;
    const FolderSpans spans = folderSpans(path);
    if (spans.separator.isNull()) return nodes;
    if (spans.root) nodes.push_back({valueKey(kFolderLetter, QStringLiteral("/")), QStringLiteral("/"), QString(), kPictureFolder});
    for (std::size_t i = 0; i < spans.segments.size(); ++i) {
        const QString parentKey = nodes.empty() ? QString() : nodes.back().key;
        nodes.push_back({folderKey(path, spans, i), path.mid(spans.segments[i].first, spans.segments[i].second),
                         parentKey, i == 0 ? spans.firstPicture : kPictureFolder});
    }
    return nodes;
}

}  // namespace sv
