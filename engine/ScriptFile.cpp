/*
 * Loads a script into its fixed line slots and reads its settings and query address. The same
 * bytes are seen in two ways: load() cuts them into lines by the page rule, while headerItems()
 * cuts them at commas and line ends, independent of the slots. An unreadable file makes load()
 * throw, but the header readers fall back to a default. scanQuery() rewrites the query line in its
 * slot, and finishQueryUrl() deals with the spaces of an address.
 */
#include "engine/ScriptFile.h"

#include "core/Error.h"
#include "engine/EngineState.h"
#include "engine/PageFiles.h"
#include "engine/ScriptText.h"

#include <QFile>

namespace sv {

namespace {

// On a read error `data` still holds the bytes read so far, and the header readers make use of
// them.
bool readWhole(const QString& path, QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    data = file.readAll();
    return file.error() == QFileDevice::NoError;
}

}  // namespace

std::vector<QByteArray> ScriptFile::load(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw Error(53, "File not found", errorSource("Scripts"));
    QByteArray data;
    if (!readWhole(path, data))
        throw Error(75, "Path/File access error", errorSource("Scripts"));
    return fromBytes(data);
}

std::vector<QByteArray> ScriptFile::fromBytes(const QByteArray& data) {
    std::vector<QByteArray> lines = PageFiles::splitLines(data, EngineState::kSlotCount);
    // Pads a short script with empty lines, so every slot index below kSlotCount is valid.
    lines.resize(EngineState::kSlotCount);
    return lines;
}

// The text `"a,b" x,c` gives the items `a,b` and `c`. Empty items are kept and count towards
// `maxItems`: "a,,b" gives three, but "a," only one, as nothing follows the last delimiter.
std::vector<QByteArray> ScriptFile::headerItems(const QByteArray& data, int maxItems) {
    std::vector<QByteArray> items;
    const qsizetype n = data.size();
    // A byte-order mark before the first item is no part of it: it would hide the quote that
    // lets a value hold commas.
    qsizetype pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    while (pos < n && int(items.size()) < maxItems) {
        while (pos < n && (data[pos] == ' ' || data[pos] == '\t')) ++pos;
        if (pos >= n) break;
        QByteArray item;
        if (data[pos] == '"') {
            const qsizetype close = data.indexOf('"', pos + 1);
            const qsizetype end = close < 0 ? n : close;
            item = data.mid(pos + 1, end - pos - 1);
            pos = close < 0 ? n : close + 1;
            while (pos < n && data[pos] != ',' && !isLineEnd(data[pos])) ++pos;
        } else {
            qsizetype end = pos;
            while (end < n && data[end] != ',' && !isLineEnd(data[end])) ++end;
            item = data.mid(pos, end - pos);
            pos = end;
        }
        // One delimiter ends the item; a carriage return and line feed count as one.
        if (pos < n) {
            if (data[pos] == '\r' && pos + 1 < n && data[pos + 1] == '\n')
                pos += 2;
            else
                ++pos;
        }
        items.push_back(item);
    }
    return items;
}

QByteArray ScriptFile::lastHeaderValue(const QByteArray& data, const QByteArray& key) {
    QByteArray value;
    for (const QByteArray& item : headerItems(data)) {
        const qsizetype at = ScriptText::find(item, key);
        // A later item replaces an earlier value even when nothing follows its key, so an empty
        // last entry brings replaceSpacesFrom() back to "%20".
        if (at > 0) value = ScriptText::midToEnd(item, at + key.size());
    }
    return value;
}

QByteArray ScriptFile::replaceSpacesFrom(const QByteArray& data) {
    const QByteArray value = lastHeaderValue(data, "#REPLACESPACES#=");
    return value.isEmpty() ? QByteArray("%20") : value;
}

QByteArray ScriptFile::scriptGenerationFrom(const QByteArray& data) {
    bool found = false;
    QByteArray result;
    for (const QByteArray& item : headerItems(data)) {
        const qsizetype at = ScriptText::find(item, "#SCRIPTGENERATION#=");
        // 19 is the length of the key with its "=". A value of "2.5 beta" is read as 2.5 and
        // rounds to "2"; a key without a number gives "0", unlike a missing key, which gives "1".
        if (at > 0) {
            found = true;
            const double value = ScriptText::numericValue(
                ScriptText::midToEnd(item, at + 19));
            result = QByteArray::number(ScriptText::roundEven(value));
        }
    }
    return found && !result.isEmpty() ? result : QByteArray("1");
}

QByteArray ScriptFile::readReplaceSpaces(const QString& path) {
    QByteArray data;
    // The default is used only when nothing could be read; after a failure midway the bytes
    // already read are searched.
    if (!readWhole(path, data) && data.isEmpty()) return "%20";
    return replaceSpacesFrom(data);
}

QByteArray ScriptFile::readScriptGeneration(const QString& path) {
    QByteArray data;
    if (!readWhole(path, data) && data.isEmpty()) return "1";
    return scriptGenerationFrom(data);
}

ScriptFile::QueryLine ScriptFile::scanQuery(std::vector<QByteArray>& lines, int scriptLen,
                                            const QByteArray& searchText, qsizetype maxText) {
    QueryLine result;
    // The scan stays inside the vector when `scriptLen` is larger. It starts at slot 1 because 0
    // in the result means that no query line was found.
    const int last = std::min<int>(scriptLen, int(lines.size()) - 1);
    for (int slot = 1; slot <= last; ++slot) {
        if (!ScriptText::contains(lines[slot], "#WEBQUERY#")) continue;
        QByteArray text = lines[slot];
        // "http:" and "https:" are told apart by the colon: the address starts at whichever
        // comes first.
        const qsizetype http = ScriptText::find(text, "http:");
        const qsizetype https = ScriptText::find(text, "https:");
        // find() gives 0 for a missing word, so a plain minimum would pick the missing one. With
        // only "https:" present, at column 12, the result is 12.
        const qsizetype from = http == 0 ? https : https == 0 ? http : std::min(http, https);
        result.hasHttp = from > 0;
        if (result.hasHttp) text = ScriptText::midToEnd(text, from);
        text = ScriptText::replaceAll(text, "#MOVIE#", searchText, maxText);
        text = ScriptText::replaceAll(text, "#SERIE#", {}, maxText);
        text = ScriptText::replaceAll(text, "#UPC#", {}, maxText);
        // The slot now holds the finished text, with "#MOVIE#" already filled in. Another search
        // text therefore needs freshly loaded lines.
        lines[slot] = text;
        result.slot = slot;
        result.url = text;
        break;
    }
    return result;
}

// Trimming comes first so that only inner spaces are replaced: " a b " with "+" becomes "a+b".
// Tabs stay.
QByteArray ScriptFile::finishQueryUrl(const QByteArray& url, const QByteArray& spaceReplacement) {
    return ScriptText::replaceAll(ScriptText::trimSpaces(url), " ", spaceReplacement, kMaxText);
}

}  // namespace sv
