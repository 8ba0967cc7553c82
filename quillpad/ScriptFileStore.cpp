#include "quillpad/ScriptFileStore.h"

#include "engine/ScriptText.h"
#include "tags/TextCodec.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>

#include <unistd.h>

namespace sv {

namespace {

constexpr char kByteOrderMark[] = "\xef\xbb\xbf";

std::function<void(const char*)>& stepHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

}  // namespace

int ScriptFileStore::countLines(const QString& text) {
    if (text.isEmpty()) return 0;
    const int breaks = int(text.count(QLatin1Char('\n')));
    return text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1;
}

bool ScriptFileStore::isUtf16(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView("\xff\xfe", 2)) || bytes.startsWith(QByteArrayView("\xfe\xff", 2));
}

ScriptFileStore::Content ScriptFileStore::fromBytes(const QByteArray& bytes) {
    Content c;
    if (isUtf16(bytes)) {
        c.utf16 = true;
        return c;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    c.encoding = Encoding::Utf8;
    if (utf8.hasError()) {
        c.encoding = Encoding::Cp1252;
        text = ScriptText::decode(bytes);
    } else {
        // The decoder leaves a leading byte-order mark out of the text; a save puts it back.
        c.byteOrderMark = bytes.startsWith(kByteOrderMark);
    }
    // Every line end the file uses becomes one "\n" in the editor, in place.
    QChar* d = text.data();
    const qsizetype n = text.size();
    qsizetype w = 0;
    int breaks = 0;
    for (qsizetype r = 0; r < n; ++r) {
        if (d[r] == QLatin1Char('\r') || d[r] == QLatin1Char('\n')) {
            if (d[r] == QLatin1Char('\r') && r + 1 < n && d[r + 1] == QLatin1Char('\n'))
                ++r;
            else
                c.otherLineEnds = true;
            d[w++] = QLatin1Char('\n');
            ++breaks;
        } else {
            d[w++] = d[r];
        }
    }
    text.truncate(w);
    // A last line without a line end counts too.
    c.lineCount = w == 0 ? 0 : (d[w - 1] == QLatin1Char('\n') ? breaks : breaks + 1);
    c.text = std::move(text);
    return c;
}

std::optional<ScriptFileStore::Content> ScriptFileStore::load(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    Content c = fromBytes(bytes);
    c.digest = digest(bytes);
    return c;
}

QByteArray ScriptFileStore::toBytes(const QString& text, Encoding encoding, bool byteOrderMark) {
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray utf8 = out.toUtf8();
    if (encoding == Encoding::Utf8) return byteOrderMark ? kByteOrderMark + utf8 : utf8;
    const std::string cp = TextCodec::toCp1252(std::string_view(utf8.constData(), utf8.size()));
    return QByteArray(cp.data(), qsizetype(cp.size()));
}

qsizetype ScriptFileStore::firstOutsideCp1252(const QString& text) {
    // What a Windows-1252 file decodes to: ASCII, U+00A0..U+00FF and the 32 characters of
    // bytes 0x80..0x9F (the five unassigned bytes read as their C1 controls).
    static const QString high = [] {
        QByteArray bytes;
        for (int b = 0x80; b <= 0x9F; ++b) bytes.append(char(b));
        return ScriptText::fromCp1252(bytes);
    }();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || high.contains(QChar(u))) continue;
        return i;
    }
    return -1;
}

bool ScriptFileStore::save(const QString& path, const QByteArray& bytes, QString* error) {
    return writeBeside(path, bytes, error, [] { return true; });
}

bool ScriptFileStore::saveOver(const QString& path, const QByteArray& bytes, const QByteArray& expected,
                               QByteArray* found, QString* error) {
    QByteArray other;
    const bool written = writeBeside(path, bytes, error, [&] {
        const QByteArray now = fileDigest(path);
        // Already these bytes: nothing to replace. Removed since: nothing to lose.
        if (now == digest(bytes)) return false;
        if (!now.isEmpty() && now != expected) other = now;
        return other.isEmpty();
    });
    if (found) *found = other;
    return written && other.isEmpty();
}

void ScriptFileStore::setStepHook(std::function<void(const char* step)> hook) { stepHook() = std::move(hook); }

bool ScriptFileStore::writeBeside(const QString& path, const QByteArray& bytes, QString* error,
                                  const std::function<bool()>& replace) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    // The new bytes go to disk before the file is looked at, so that the look is the last
    // thing before the rename: what another program writes meanwhile is seen.
    if (stepHook()) stepHook()("fsync");
    if (!f.flush() || ::fsync(f.handle()) != 0) {
        if (error) *error = f.error() != QFileDevice::NoError ? f.errorString() : qt_error_string(errno);
        f.cancelWriting();
        return false;
    }
    if (!replace()) {
        f.cancelWriting();
        return true;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

QByteArray ScriptFileStore::digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray ScriptFileStore::fileDigest(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    // A file that is there but cannot be read may hold anything: it is no version a save knows.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray(kUnreadable);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return QByteArray(kUnreadable);
    return hash.result();
}

ScriptFileStore::Stamp ScriptFileStore::stamp(const QString& path) {
    Stamp s;
    if (path.isEmpty()) return s;
    const QFileInfo info(path);
    if (!info.isFile()) return s;
    s.exists = true;
    s.size = info.size();
    s.modified = info.lastModified();
    return s;
}

}  // namespace sv
