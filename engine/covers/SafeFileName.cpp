/*
 * Builds single file names out of free text and finds ones not yet in use. The text steps are pure
 * functions: controls are dropped, reserved characters replaced, then the length capped. freeName
 * alone asks the disk, and it creates nothing, so a name is free only at that moment and whoever
 * opens it must still guard against a newcomer.
 */
#include "engine/covers/SafeFileName.h"

#include <QDir>
#include <QFileInfo>

namespace sv {
namespace {

// Each character of `set` becomes its own "-", runs are not merged: coverName turns "AC/DC: Live"
// into "AC-DC--Live".
QString replaceEach(const QString& text, const QString& set) {
    QString out = SafeFileName::withoutControls(text);
    for (QChar& c : out)
        if (set.contains(c)) c = u'-';
    return out;
}

// exists() follows links and is false for a dangling one, so isSymLink() is needed to count that
// as taken.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}  // namespace

QString SafeFileName::withoutControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control) out += c;
    return out;
}

QString SafeFileName::coverName(const QString& title) {
    return replaceEach(title, QStringLiteral("' /():<>*?\\\"|"));
}

QString SafeFileName::downloadPart(const QString& text) {
    return replaceEach(text, QStringLiteral("\\/:*?\"<>|"));
}

QString SafeFileName::capBytes(const QString& text, int maxBytes) {
    if (text.toUtf8().size() <= maxBytes) return text;
    QString out;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is measured and copied as one step, so the cut cannot split it.
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const int charBytes = static_cast<int>(text.mid(i, len).toUtf8().size());
        if (bytes + charBytes > maxBytes) break;
        out += text.mid(i, len);
        bytes += charBytes;
        i += len;
    }
    return out;
}

std::optional<QString> SafeFileName::freeName(const QString& folder, const QString& stem,
                                              const QString& extension) {
    const QDir dir(folder);
    QString name = stem + extension;
    if (!taken(dir.filePath(name))) return name;
    for (int n = 1; n <= kMaxNumber; ++n) {
        name = stem + u'_' + QString::number(n) + extension;
        if (!taken(dir.filePath(name))) return name;
    }
    return std::nullopt;
}

std::optional<QString> SafeFileName::downloadTarget(const QString& folder, const QString& title,
                                                    const QString& name) {
    QString safeName = downloadPart(name);
    QString extension;
    const qsizetype dot = safeName.lastIndexOf(u'.');
    // A leading point starts no extension. Eleven characters with the point take at most 31 bytes,
    // so 200 + 6 for "_32767" + 31 = 237 stays below 255.
    if (dot > 0 && safeName.size() - dot <= 11) {
        extension = safeName.mid(dot);
        safeName.truncate(dot);
    }
    const QString stem = capBytes(downloadPart(title) + QStringLiteral(" - ") + safeName, kMaxStemBytes);
    const auto free = freeName(folder, stem, extension);
    if (!free) return std::nullopt;
    return QDir(folder).filePath(*free);
}

}  // namespace sv
