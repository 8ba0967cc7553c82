#pragma once
// Reading and writing a script file for the editor. Script files are bytes, one line per
// instruction, each line ended by CR LF; the editor shows them decoded (UTF-8 when valid,
// Windows-1252 otherwise) with "\n" between lines. A save writes the editor's lines with CR LF
// ends, which is how a run and the analysis read them, in the file's own encoding, so loading
// and saving an unchanged CR LF script leaves its bytes as they were (a UTF-8 file's byte-order
// mark included: the editor does not show it, a save writes it again); a file whose lines end
// otherwise (LF, a lone CR, or a mix) is converted to CR LF ends and nothing else. A save
// goes to a temporary file in the same folder that is renamed over the script, so a failed
// write never leaves half a script. A file that begins with a UTF-16 byte-order mark is not
// decoded at all: a run reads a script a byte a character and could not read it.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace sv {

class ScriptFileStore {
public:
    enum class Encoding { Utf8, Cp1252 };

    struct Content {
        QString text;                    // lines joined by "\n"
        int lineCount = 0;               // lines as a line-by-line read counts them
        bool otherLineEnds = false;      // some line ends are not CR LF: a save converts them
        Encoding encoding = Encoding::Utf8;
        bool byteOrderMark = false;      // UTF-8 that begins with a byte-order mark (not in text)
        // The file begins with a UTF-16 byte-order mark: a run reads a script a byte a
        // character and cannot read it, so it is not decoded (text is empty).
        bool utf16 = false;
        QByteArray digest;               // digest() of the bytes read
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
    // True when the bytes begin with a UTF-16 byte-order mark (either byte order).
    static bool isUtf16(const QByteArray& bytes);
    // The editor's text as the bytes a save writes: "\n" becomes CR LF, then the encoding's
    // bytes, after a byte-order mark when `byteOrderMark` is set and the encoding is UTF-8.
    // Windows-1252 takes only text that firstOutsideCp1252() accepts (anything else would be
    // written as "?"): the caller asks the user before a file changes encoding.
    static QByteArray toBytes(const QString& text, Encoding encoding, bool byteOrderMark = false);
    // The index of the first character of `text` that Windows-1252 has no byte for, or -1.
    static qsizetype firstOutsideCp1252(const QString& text);
    // Writes through a temporary file in the same folder. False (with `error` set) when the
    // file could not be written; the old file is then untouched.
    static bool save(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    // The same, but only over the version of the file whose bytes have the digest `expected`
    // (empty: no file). When the file holds other bytes now (another program changed it; a
    // file since removed holds nothing to lose), or cannot be read, nothing is written and
    // `found` is set to what fileDigest() gives for it now (else it is emptied). The check is
    // made with the new bytes written out beside the file and flushed to disk, right before
    // they replace it. A file that holds `bytes` already is left as it is.
    static bool saveOver(const QString& path, const QByteArray& bytes, const QByteArray& expected,
                         QByteArray* found, QString* error = nullptr);
    // The checksum that tells versions of a file apart: equal bytes, equal digests. Unlike the
    // stamp it sees a rewrite that keeps the size and the modification time.
    static QByteArray digest(const QByteArray& bytes);
    // The digest of the file's bytes now; empty when there is no file, kUnreadable when a
    // file is there that cannot be read (no digest is that short).
    static QByteArray fileDigest(const QString& path);
    static constexpr const char* kUnreadable = "unreadable";

    // For tests: called with "fsync" once the new bytes of a save are written beside the file,
    // just before they are flushed to disk.
    static void setStepHook(std::function<void(const char* step)> hook);

    static Stamp stamp(const QString& path);

    // Lines as the line-by-line read of a script file counts them: a last line without a
    // line end counts, an empty text holds none.
    static int countLines(const QString& text);

private:
    // Writes `bytes` into a temporary file beside `path`; `replace`, asked with them written
    // out, says whether they go over the file (else the temporary file is dropped and the
    // file stays as it is). False (with `error` set) only when writing failed.
    static bool writeBeside(const QString& path, const QByteArray& bytes, QString* error,
                            const std::function<bool()>& replace);
};

}  // namespace sv
