#include "quillpad/EditorSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextDocument>

namespace sv {

QString EditorSession::commandLinePath(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString EditorSession::startPath(const QString& commandLine, const QString& settingsPath) {
    if (commandLine.isEmpty()) return settingsPath;
    return QDir::cleanPath(QFileInfo(commandLine).absoluteFilePath());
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
    // turns only stand-ins into the characters they show.
    char16_t next = 0xE000;
    for (std::size_t i = 0; i < kLineBreaking.size(); ++i) {
        standIns_[i] = 0;
        if (!text.contains(QChar(kLineBreaking[i]))) continue;
        while (next <= 0xF8FF && text.contains(QChar(next))) ++next;
        // A file holding the whole private use area keeps the character as the editor takes it.
        if (next <= 0xF8FF) standIns_[i] = next++;
    }
}

std::optional<ScriptFileStore::Content> EditorSession::load() {
    std::optional<ScriptFileStore::Content> c = ScriptFileStore::load(path_);
    if (!c) {
        path_.clear();
        stamp_ = {};
        convertsLineEnds_ = false;
        return c;
    }
    convertsLineEnds_ = c->otherLineEnds;
    encoding_ = c->encoding;
    byteOrderMark_ = c->byteOrderMark;
    chooseStandIns(c->text);
    stamp_ = ScriptFileStore::stamp(path_);
    return c;
}

bool EditorSession::save(const QString& text, QString* error) {
    if (path_.isEmpty()) return true;
    if (firstUnstorable(text) >= 0) {
        if (error) *error = QStringLiteral("the script's encoding cannot hold every character");
        return false;
    }
    if (!ScriptFileStore::save(path_, ScriptFileStore::toBytes(text, encoding_, byteOrderMark_), error))
        return false;
    stamp_ = ScriptFileStore::stamp(path_);
    convertsLineEnds_ = false;
    return true;
}

qsizetype EditorSession::firstUnstorable(const QString& text) const {
    return encoding_ == ScriptFileStore::Encoding::Cp1252 ? ScriptFileStore::firstOutsideCp1252(text) : -1;
}

bool EditorSession::shouldReload(bool unsavedEdits) const {
    if (unsavedEdits || path_.isEmpty()) return false;
    return ScriptFileStore::stamp(path_) != stamp_;
}

}  // namespace sv
