/*
 * Rewrites a downloaded page so that each line feed ends a line for PageFiles. The source file is
 * changed too: the closing lines are appended to it before it is read.
 */
#include "engine/PageSplitter.h"

#include <QFile>
#include <QSaveFile>

namespace sv {

bool PageSplitter::split(const QString& source, const QString& target,
                         const std::function<void()>& pump) {
    {
        // The inner block closes the file, so the appended bytes are written out before the source
        // is opened again.
        QFile append(source);
        if (!append.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
        if (append.write("  \r\n  \r\n") != 8) return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = in.readAll();
    in.close();

    QByteArray out;
    out.reserve(data.size() + data.count('\n') + 16);
    qsizetype pos = 0;
    qsizetype sincePump = 0;
    while (pos < data.size()) {
        qsizetype lf = data.indexOf('\n', pos);
        if (lf < 0) lf = data.size();  // cannot happen after the closing lines, kept safe
        out.append(data.constData() + pos, lf - pos);
        // A source line ending in "\r\n" becomes "\r\r\n", which PageFiles reads as the line and
        // an empty one.
        out.append("\r\n", 2);
        sincePump += lf - pos + 1;
        pos = lf + 1;
        if (pump && sincePump >= 65536) {
            pump();
            sincePump = 0;
        }
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(out) != out.size()) return false;
    return file.commit();
}

}  // namespace sv
