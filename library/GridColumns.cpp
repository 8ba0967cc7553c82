/*
 * Holds the fixed table of the song grid's columns and turns the stored column lists into vectors
 * and back. The three parsers send their text through entries(), which checks its shape, then
 * apply their own rule to the numbers; a refused list gives way to a default text parsed the same
 * way. Nothing is kept between calls except the table, so the functions need no order of calls.
 */
#include "library/GridColumns.h"

#include <QStringList>

#include <optional>

namespace sv {

namespace {

constexpr int N = GridColumns::kSortNumbers;
constexpr int T = GridColumns::kSortText;

// Whole numbers of a list, one per column, or nothing when the list is not of that shape.
// The entries are followed by "|", so the last piece after splitting is empty; a list that
// lacks the final "|" is accepted too.
std::optional<std::vector<int>> entries(const QString& list) {
    QStringList pieces = list.split(QChar('|'));
    // Only one blank piece is dropped, so a list whose last entry is itself blank still comes out
    // one short and is refused.
    if (!pieces.isEmpty() && pieces.back().trimmed().isEmpty()) pieces.removeLast();
    if (pieces.size() != GridColumns::kCount) return std::nullopt;
    std::vector<int> values;
    values.reserve(GridColumns::kCount);
    for (const QString& p : pieces) {
        bool ok = false;
        // Blanks around a number are accepted, but one piece such as "7.5" or "" refuses the whole
        // list.
        const int v = p.trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        values.push_back(v);
    }
    return values;
}

}  // namespace

// Row order is the column number: "Title" is the fifth row and must stay so to match kTitleColumn,
// as "Lyrics" must stay the 33rd for kLyricsColumn.
const std::array<GridColumnDef, GridColumns::kCount>& GridColumns::definitions() {
    static const std::array<GridColumnDef, kCount> table{{
        {"ID", -1, 1, 1, T},
        {"Name", -1, 192, -1, T},
        {"Path", -1, 128, -1, T},
        {"Artist", -1, 192, -1, T},
        {"Title", 0, -1, -1, T},
        {"Album", -1, -1, 1, T},
        {"Genre", 0, 50, 0, T},
        {"Year", -1, 192, -1, N},
        {"Comment", -1, 128, -1, T},
        {"Track", -1, 192, -1, N},
        {"FileSize", 1, -1, -1, N},
        {"FileDate", -1, -1, 1, T},
        {"Time", 0, 50, 0, N},
        {"Sample", -1, 192, -1, N},
        {"BitRate", -1, 128, -1, N},
        {"Codec", -1, 192, -1, T},
        {"Mode", 0, -1, -1, T},
        {"Rating", -1, -1, 1, N},
        {"DiskLabel", 0, 50, 0, T},
        {"Cover", -1, 192, -1, T},
        {"AlbumArtist", -1, 128, -1, T},
        {"AlbumYear", -1, 192, -1, N},
        {"AlbumGenre", 0, -1, -1, N},
        {"UDF1", -1, -1, 1, T},
        {"UDF2", 0, 50, 0, T},
        {"SubGenre", -1, 192, -1, T},
        {"Counter", -1, 128, -1, T},
        {"Mood", -1, 192, -1, T},
        {"Tempo", 0, -1, -1, T},
        {"Occasion", -1, -1, 1, T},
        {"PersonalRating", 0, 50, 0, T},
        {"Channels", -1, 192, -1, T},
        {"Lyrics", -1, 128, -1, T},
        {"Composer", -1, 192, -1, T},
        {"Copyright", 0, -1, -1, T},
        {"EncodedBy", -1, -1, 1, T},
    }};
    return table;
}

int GridColumns::columnOfKey(const QString& key) {
    const auto& defs = definitions();
    for (int i = 0; i < kCount; ++i)
        if (key.compare(QLatin1String(defs[i].key), Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

std::vector<int> GridColumns::parseOrder(const QString& list) {
    if (auto values = entries(list)) {
        // One slot more than the columns lets positions 1 to 36 index it directly. With exactly 36
        // entries, all in range and none repeated, no position can be missing.
        std::vector<bool> seen(kCount + 1, false);
        bool permutation = true;
        for (int v : *values) {
            // The range tests come first because seen[v] would otherwise be read outside the
            // vector.
            if (v < 1 || v > kCount || seen[v]) {
                permutation = false;
                break;
            }
            seen[v] = true;
        }
        if (permutation) return *values;
    }
    // Dereferenced without a test, so the default text must itself hold exactly kCount whole
    // numbers.
    return *entries(QLatin1String(kDefaultOrder));
}

std::vector<int> GridColumns::parseWidths(const QString& list) {
    if (auto values = entries(list)) {
        bool valid = true;
        for (int v : *values) valid = valid && v >= 0;
        if (valid) return *values;
    }
    return *entries(QLatin1String(kDefaultWidths));
}

std::vector<bool> GridColumns::parseVisible(const QString& list) {
    auto values = entries(list);
    if (!values) values = entries(QLatin1String(kDefaultVisible));
    std::vector<bool> flags;
    flags.reserve(kCount);
    for (int v : *values) flags.push_back(v != 0);
    return flags;
}

QString GridColumns::formatList(const std::vector<int>& values) {
    QString text;
    for (int v : values) text += QString::number(v) + QChar('|');
    return text;
}

QString GridColumns::formatList(const std::vector<bool>& flags) {
    QString text;
    for (bool f : flags) text += (f ? QStringLiteral("1|") : QStringLiteral("0|"));
    return text;
}

QString GridColumns::properCase(const QString& text) {
    // Lowering everything first leaves only word starts to raise. Any character that is neither
    // letter nor digit ends a word, so "AC/DC" becomes "Ac/Dc"; a leading digit uses up the word
    // start, so "2ND" becomes "2nd".
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isLetterOrNumber()) {
            if (wordStart) c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return out;
}

}  // namespace sv
