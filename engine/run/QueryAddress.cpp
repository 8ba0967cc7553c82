/*
 * Builds a script's query address for a title. The order matters: scanQuery yields the raw address
 * with the title filled in, and finishQueryUrl then needs the script's own blank replacement,
 * which is why searchText leaves blanks as they are.
 */
#include "engine/run/QueryAddress.h"

#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"
#include "engine/net/QueryText.h"

namespace sv {

QByteArray QueryAddress::searchText(const QString& title) {
    return QByteArray::fromStdString(QueryText::encodeSearchText(ScriptText::encode(title).toStdString()));
}

QueryAddress::Built QueryAddress::build(std::vector<QByteArray>& lines, int scriptLen, const QString& title,
                                        const QString& scriptPath, qsizetype maxText) {
    Built b;
    const ScriptFile::QueryLine line = ScriptFile::scanQuery(lines, scriptLen, searchText(title), maxText);
    b.slot = line.slot;
    b.hasHttp = line.hasHttp;
    b.spaceReplacement = ScriptFile::readReplaceSpaces(scriptPath);
    b.url = ScriptFile::finishQueryUrl(line.url, b.spaceReplacement);
    return b;
}

}  // namespace sv
