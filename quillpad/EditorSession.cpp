#include "quillpad/EditorSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextDocument>

#include <bitset>

namespace sv {

QString EditorSession::commandLinePath(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString EditorSession::startPath(const QString& commandLine, const QString& settingsPath) {
    if (commandLine.isEmpty()) return settingsPath;
    const QString full =
        QDir::isAbsolutePath(commandLine) ? commandLine : QDir::currentPath() + QLatin1Char('/') + commandLine;
    // The system takes ".." after a linked folder to the parent of the folder the link leads to;
    // cleaning the text would take off the link's name instead and name another file. So the
    // path up to its last ".." is resolved by the system, and only the rest is cleaned.
    const QStringList parts = full.split(QLatin1Char('/'));
    const qsizetype lastUp = parts.lastIndexOf(QStringLiteral(".."));
    if (lastUp < 0) return QDir::cleanPath(full);
    const QString resolved = QFileInfo(parts.mid(0, lastUp + 1).join(QLatin1Char('/'))).canonicalFilePath();
    // A folder that does not exist: the path names no file, and is kept as given.
    if (resolved.isEmpty()) return full;
    return QDir::cleanPath(resolved + QLatin1Char('/') + parts.mid(lastUp + 1).join(QLatin1Char('/')));
}

QString EditorSession::caretLineText(int line) {
    if (line <= 0) return {};
    return QLocale().toString(line);
}

QString EditorSession::editorText(const QTextDocument& document) const {
    // The document's own text: blocks are parted by U+2029, and every other character is kept
    // (its plain-text form would turn no-break spaces and line separators into blanks and
    // line ends).
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    for (std::size_t i = 0; i < kLineBreaking.size(); ++i)
        if (standIns_[i]) text.replace(QChar(standIns_[i]), QChar(kLineBreaking[i]));
    return text;
}

QString EditorSession::shownText(const QString& fileText) const {
    QString text = fileText;
    for (std::size_t i = 0; i < kLineBreaking.size(); ++i)
        if (standIns_[i]) text.replace(QChar(kLineBreaking[i]), QChar(standIns_[i]));
    return text;
}

void EditorSession::chooseStandIns(const QString& text) {
    // A stand-in is a character the file does not hold, so that reading the editor back
    // turns only stand-ins into the characters they show. One pass over the text notes the
    // characters of the private use area it holds and the line-breaking ones.
    constexpr char16_t kFirst = 0xE000, kLast = 0xF8FF;
    std::bitset<kLast - kFirst + 1> held;
    std::array<bool, kLineBreaking.size()> breaking{};
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= kFirst && u <= kLast) {
            held.set(u - kFirst);
            continue;
        }
        for (std::size_t i = 0; i < kLineBreaking.size(); ++i)
            if (u == kLineBreaking[i]) breaking[i] = true;
    }
    char16_t next = kFirst;
    for (std::size_t i = 0; i < kLineBreaking.size(); ++i) {
        standIns_[i] = 0;
        if (!breaking[i]) continue;
        while (next <= kLast && held.test(next - kFirst)) ++next;
        // A file holding the whole private use area keeps the character as the editor takes it.
        if (next <= kLast) standIns_[i] = next++;
    }
}

std::optional<ScriptFileStore::Content> EditorSession::load() {
    std::optional<ScriptFileStore::Content> c = ScriptFileStore::load(path_);
    refusedUtf16_ = c && c->utf16;
    if (refusedUtf16_) c.reset();
    if (!c) {
        path_.clear();
        stamp_ = {};
        digest_.clear();
        convertsLineEnds_ = false;
        return c;
    }
    convertsLineEnds_ = c->otherLineEnds;
    encoding_ = c->encoding;
    byteOrderMark_ = c->byteOrderMark;
    chooseStandIns(c->text);
    stamp_ = ScriptFileStore::stamp(path_);
    digest_ = c->digest;
    return c;
}

bool EditorSession::save(const QString& text, QString* error, bool* changedOnDisk) {
    if (changedOnDisk) *changedOnDisk = false;
    if (path_.isEmpty()) return true;
    if (firstUnstorable(text) >= 0) {
        if (error) *error = QStringLiteral("the script's encoding cannot hold every character");
        return false;
    }
    const QByteArray bytes = ScriptFileStore::toBytes(text, encoding_, byteOrderMark_);
    const bool saved = ScriptFileStore::saveOver(path_, bytes, digest_, &foundOnDisk_, error);
    if (changedOnDisk) *changedOnDisk = !foundOnDisk_.isEmpty();
    if (!saved) return false;
    stamp_ = ScriptFileStore::stamp(path_);
    digest_ = ScriptFileStore::digest(bytes);
    convertsLineEnds_ = false;
    return true;
}

qsizetype EditorSession::firstUnstorable(const QString& text) const {
    return encoding_ == ScriptFileStore::Encoding::Cp1252 ? ScriptFileStore::firstOutsideCp1252(text) : -1;
}

bool EditorSession::shouldReload(bool unsavedEdits) const {
    if (unsavedEdits || path_.isEmpty()) return false;
    // A rewrite within the clock's step that keeps the size leaves the stamp as it was: the
    // bytes tell.
    const ScriptFileStore::Stamp now = ScriptFileStore::stamp(path_);
    return now != stamp_ || (now.exists && ScriptFileStore::fileDigest(path_) != digest_);
}

}  // namespace sv
