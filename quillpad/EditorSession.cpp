#include "quillpad/EditorSession.h"

#include <QLocale>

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
    if (!ScriptFileStore::save(path_, ScriptFileStore::toBytes(text, encoding_), error))
        return false;
    stamp_ = ScriptFileStore::stamp(path_);
    convertsLineEnds_ = false;
    return true;
}

bool EditorSession::shouldReload(bool unsavedEdits) const {
    if (unsavedEdits || path_.isEmpty()) return false;
    return ScriptFileStore::stamp(path_) != stamp_;
}

}  // namespace sv
