#pragma once
// The script file: loading it into the 5001 line slots, the header keys read as items of the
// whole file, and the query-line scan that builds the query address.

#include <QByteArray>
#include <QString>

#include <vector>

namespace sv {

class ScriptFile {
public:
    // The longest text a query line or address is let grow to.
    static constexpr qsizetype kMaxText = qsizetype(1) << 24;

    static constexpr int kMaxHeaderItems = 4900;

    // The file's lines in slots 0..5000 (slot n holds line n + 1; slots past the end are
    // empty; lines past slot 5000 are not read). Throws sv::Error (53 "File not found",
    // 75 "Path/File access error") when the file cannot be read.
    static std::vector<QByteArray> load(const QString& path);
    static std::vector<QByteArray> fromBytes(const QByteArray& data);

    // The file read as items: an item ends at a comma or a line end, blanks before it are
    // skipped, an item that begins with a double quote runs to the next one (quotes dropped,
    // what follows up to the next comma or line end ignored). At most `maxItems` items.
    static std::vector<QByteArray> headerItems(const QByteArray& data,
                                               int maxItems = kMaxHeaderItems);
    // The rest of the last item that holds `key` (letter case ignored), after the key's
    // first occurrence; empty when no item holds it.
    static QByteArray lastHeaderValue(const QByteArray& data, const QByteArray& key);

    // "#REPLACESPACES#=": the value, or "%20" when empty or unreadable.
    static QByteArray readReplaceSpaces(const QString& path);
    static QByteArray replaceSpacesFrom(const QByteArray& data);
    // "#SCRIPTGENERATION#=": the whole number the value begins with (0 when none), as text,
    // or "1" when the key is missing or the file unreadable.
    static QByteArray readScriptGeneration(const QString& path);
    static QByteArray scriptGenerationFrom(const QByteArray& data);

    struct QueryLine {
        int slot = 0;          // 0: no query line
        bool hasHttp = false;  // false: the slot's whole text was taken (an error to report)
        QByteArray url;        // the address with its placeholders replaced
    };
    // Finds the first slot from 1 to `scriptLen` holding "#WEBQUERY#", cuts it from its
    // first "http:" or "https:", replaces "#MOVIE#" by `searchText` and "#SERIE#", "#UPC#" by
    // nothing (letter case respected; texts cut at `maxText`) and writes the result back into
    // the slot.
    static QueryLine scanQuery(std::vector<QByteArray>& lines, int scriptLen,
                               const QByteArray& searchText, qsizetype maxText = kMaxText);
    // The address trimmed of spaces with every remaining space replaced.
    static QByteArray finishQueryUrl(const QByteArray& url, const QByteArray& spaceReplacement);
};

}  // namespace sv
