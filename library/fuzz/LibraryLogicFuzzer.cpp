// Any bytes as a node key, a stored column list and a song card template with song values.
#include "library/GridColumns.h"
#include "library/LibraryKey.h"
#include "library/NodeQuery.h"
#include "library/SongCard.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // Keys: every folder node names its parent by a key that is a prefix of its own.
    for (const auto& node : sv::LibraryKey::folderNodes(text)) {
        if (!node.key.startsWith(QStringLiteral("#H#"))) std::abort();
        if (!node.parentKey.isEmpty() && !node.key.startsWith(node.parentKey)) std::abort();
    }
    const sv::NodeQuery q = sv::NodeQuery::fromKey(text);
    if (q.action() == sv::NodeQuery::Action::Songs) {
        // The value never reaches the query text: it is one of the fixed conditions of its field.
        const QString& f = q.field();
        const QString& c = q.condition();
        if (c != f + QStringLiteral(" like ?") && c != f + QStringLiteral(" = ?") &&
            c != QStringLiteral("Path like ?1 and substr(Path, 1, length(?2)) = ?2 COLLATE BINARY") &&
            c != QStringLiteral("substr(Path, 1, length(?1)) = ?1 COLLATE BINARY"))
            std::abort();
        if (q.sql() != QStringLiteral("Select * from MP3 where ") + c + QStringLiteral(" Order By ") + f) std::abort();
    }

    // Column lists always give one entry per column; positions are a permutation.
    const std::vector<int> order = sv::GridColumns::parseOrder(text);
    std::vector<bool> seen(sv::GridColumns::kCount + 1, false);
    for (int p : order) {
        if (p < 1 || p > sv::GridColumns::kCount || seen[p]) std::abort();
        seen[p] = true;
    }
    if (sv::GridColumns::parseWidths(text).size() != std::size_t(sv::GridColumns::kCount)) std::abort();
    if (sv::GridColumns::parseVisible(text).size() != std::size_t(sv::GridColumns::kCount)) std::abort();

    // A card from the text as template, with the text's halves as every value: no "<" of a
    // value reaches the page.
    const QString value = text.mid(text.size() / 2);
    const QString card = sv::SongCard::fill(
        text.left(text.size() / 2) + QStringLiteral("_MP3_ARTIST_"),
        [&](const QString&) { return QVariant(value); }, QStringLiteral("/blank.gif"),
        [](const QString&) { return false; });
    if (!value.contains(QStringLiteral("_MP3_")) && !value.contains(QStringLiteral("_TMP3_")) &&
        card.endsWith(value) && value.contains(QChar('<')))
        std::abort();
    return 0;
}
