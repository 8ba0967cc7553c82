#include "quillpad/EditorSession.h"

#include <QLocale>
#include <QTextDocument>

namespace sv {

QString EditorSession::commandLinePath(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

QString EditorSession::startPath(const QString& commandLine, const QString& settingsPath) {
    return commandLine.isEmpty() ? settingsPath : commandLine;
}

QString EditorSession::caretLineText(int line) {
    if (line <= 0) return {};
    return QLocale().toString(line);
}

QString EditorSession::editorText(const QTextDocument& document) {
    // The document's own text: blocks are parted by U+2029, and every other character is kept
    // (its plain-text form would turn no-break spaces into blanks).
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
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
    stamp_ = ScriptFileStore::stamp(path_);
    return c;
}

bool EditorSession::save(const QString& text, QString* error) {
    if (path_.isEmpty()) return true;
    if (firstUnstorable(text) >= 0) {
        if (error) *error = QStringLiteral("the script's encoding cannot hold every character");
        return false;
    }
    if (!ScriptFileStore::save(path_, ScriptFileStore::toBytes(text, encoding_), error))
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
