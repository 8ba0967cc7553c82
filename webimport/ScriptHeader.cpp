/*
 * Finds header values by searching each item for a key, then turns them into numbers, text and
 * picture keys. forTree and forList take the first hit through firstValue, while details walks the
 * items itself so that later hits overwrite earlier ones. No state is kept between calls.
 */
#include "webimport/ScriptHeader.h"

#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"

#include <cmath>

namespace sv {

// The value is written only on a hit, so callers can reuse one buffer for several keys as long as
// they test the result first.
bool ScriptHeader::firstValue(const QByteArray& data, const QByteArray& key, QByteArray& value) {
    for (const QByteArray& item : ScriptFile::headerItems(data)) {
        const qsizetype at = ScriptText::find(item, key);
        if (at > 0) {
            value = ScriptText::midToEnd(item, at + key.size());
            return true;
        }
    }
    return false;
}

// Any generation but 2 falls into the "v" set. A fraction gets the question mark as well: 2.5 in
// generation 2 gives "g?".
QString ScriptHeader::imageKey(double quality, int generation) {
    const QString set = generation == 2 ? QStringLiteral("g") : QStringLiteral("v");
    if (quality >= 0 && quality <= 7 && quality == std::floor(quality)) return set + QString::number(int(quality));
    return set + QLatin1Char('?');
}

// The same test as in imageKey, so a listed script never shows the question mark; change both
// together.
bool ScriptHeader::TreeInfo::listed() const { return quality >= 0 && quality <= 7 && quality == std::floor(quality); }

QString ScriptHeader::TreeInfo::imageKey() const { return ScriptHeader::imageKey(quality, generation); }

QString ScriptHeader::ListInfo::imageKey() const { return ScriptHeader::imageKey(quality, generation); }

ScriptHeader::TreeInfo ScriptHeader::forTree(const QByteArray& data) {
    TreeInfo info;
    QByteArray value;
    if (firstValue(data, "#SCRIPTQUALITY#=", value)) info.quality = ScriptText::numericValue(value);
    if (firstValue(data, "#SCRIPTGENERATION#=", value)) {
        // A value that is no number leaves the default 1 standing; forList has no such test.
        if (const auto n = ScriptText::strictNumber(value)) info.generation = int(ScriptText::roundEven(*n));
    }
    if (firstValue(data, "#WEBSITE#=", value)) info.site = ScriptText::decode(value);
    return info;
}

ScriptHeader::ListInfo ScriptHeader::forList(const QByteArray& data) {
    ListInfo info;
    QByteArray value;
    // The shorter keys also match inside the "#SCRIPTQUALITY#=" and "#SCRIPTGENERATION#=" that
    // forTree looks for.
    if (firstValue(data, "QUALITY#=", value)) info.quality = ScriptText::numericValue(value);
    if (firstValue(data, "GENERATION#=", value))
        info.generation = int(ScriptText::roundEven(ScriptText::numericValue(value)));
    return info;
}

ScriptHeader::Details ScriptHeader::details(const QByteArray& data) {
    Details d;
    QByteArray quality;
    bool hasQuality = false;
    for (const QByteArray& item : ScriptFile::headerItems(data)) {
        auto take = [&item](const char* key, QString& into) {
            const QByteArray k(key);
            const qsizetype at = ScriptText::find(item, k);
            if (at > 0) into = ScriptText::decode(ScriptText::midToEnd(item, at + k.size()));
            return at > 0;
        };
        QString q;
        if (take("QUALITY#=", q)) {
            hasQuality = true;
            quality = q.toUtf8();
        }
        take("#MADEBY#=", d.author);
        take("#DATEBUILD#=", d.dateBuild);
        take("#WEBSITE#=", d.website);
        take("#NOTE#=", d.note);
        take("GENERATION#=", d.generation);
    }
    // Converted once after the loop, when the last hit is known; without a hit the number 0 is
    // formatted.
    d.quality = ScriptText::decode(ScriptText::formatNumber(hasQuality ? ScriptText::numericValue(quality) : 0));
    return d;
}

int ScriptHeader::chosenGeneration(const QByteArray& data) {
    return ScriptFile::scriptGenerationFrom(data).toInt();
}

}  // namespace sv
