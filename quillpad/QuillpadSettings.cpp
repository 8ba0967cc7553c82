/*
 * Keeps the settings as one comma-separated line. Reading starts from the defaults and overwrites
 * only what parses; writing builds the whole line, compares it with the file on disk and replaces
 * the file only when the two differ.
 */
#include "quillpad/QuillpadSettings.h"

#include "engine/ScriptFile.h"
#include "engine/ScriptText.h"
#include "quillpad/ScriptFileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sv {

QString QuillpadSettings::filePath() {
    // An unset and an empty variable look the same here, so both fall back to the home folder.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Quillpad/Quillpad.ini");
}

QuillpadSettings QuillpadSettings::read(const QString& path) {
    QuillpadSettings s;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return s;
    const QByteArray data = f.read(1 << 20);
    const std::vector<QByteArray> items = ScriptFile::headerItems(data, 5);
    for (std::size_t i = 0; i < items.size() && i < 4; ++i) {
        bool ok = false;
        const int n = items[i].trimmed().toInt(&ok);
        // An item that is no integer leaves the default of its own position: a bad second item
        // still gives 100.
        if (ok) s.numbers[i] = n;
    }
    if (items.size() >= 5) s.scriptPath = ScriptText::decode(items[4]);
    return s;
}

bool QuillpadSettings::write(const QString& path) const {
    QString stored = scriptPath;
    if (stored.contains(QLatin1Char('"')) || stored.contains(QLatin1Char('\n')) ||
        stored.contains(QLatin1Char('\r')))
        stored.clear();
    QByteArray out;
    for (int n : numbers) out += QByteArray::number(n) + ',';
    out += '"' + stored.toUtf8() + "\"\r\n";
    // Written at every close: a file that already says the same is left alone, so a close that
    // changes nothing writes nothing.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.size() == out.size() && current.readAll() == out) return true;
    current.close();
    // The save goes through QSaveFile, which creates no folders, so a first save depends on this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ScriptFileStore::save(path, out);
}

}  // namespace sv
