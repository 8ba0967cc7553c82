#pragma once
// Reading and writing a script file for the editor. Script files are bytes, one line per
// instruction; the editor shows them decoded (UTF-8 when valid, Windows-1252 otherwise) with
// "\n" between lines, and a save writes them back with the file's own line ends and
// encoding, so loading and saving an unchanged script leaves its bytes as they were. A save
// goes to a temporary file in the same folder that is renamed over the script, so a failed
// write never leaves half a script.

#include <QDateTime>
#include <QString>

#include <optional>

namespace sv {

class ScriptFileStore {
public:
    enum class Encoding { Utf8, Cp1252 };

    struct Content {
        QString text;                    // lines joined by "\n"
        int lineCount = 0;               // lines as a line-by-line read counts them
        QString lineEnd = QStringLiteral("\r\n");
        Encoding encoding = Encoding::Utf8;
    };

    // What identifies one version of a file on disk: a different stamp means it changed.
    struct Stamp {
        QDateTime modified;
        qint64 size = -1;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };

    static std::optional<Content> load(const QString& path);
    static Content fromBytes(const QByteArray& bytes);
    // The editor's text as the bytes a save writes: "\n" becomes `lineEnd`; Windows-1252
    // when the file was read so and every character fits, UTF-8 otherwise.
    static QByteArray toBytes(const QString& text, const QString& lineEnd, Encoding encoding);
    // Writes through a temporary file in the same folder. False (with `error` set) when the
    // file could not be written; the old file is then untouched.
    static bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr);

    static Stamp stamp(const QString& path);

    // Lines as the line-by-line read of a script file counts them: a last line without a
    // line end counts, an empty text holds none.
    static int countLines(const QString& text);
};

}  // namespace sv
