#pragma once
// The editor's hold on its script file: which path it edits (ScriptPathFull), how the file
// was read (its encoding and byte-order mark, which a save keeps; whether its line ends are
// other than CR LF, which a save converts), and the file's stamp and the digest of its bytes
// at the last load or save, so that coming back to the window reloads the file only when it
// changed on disk and the editor holds no unsaved change, and a save never replaces, unasked,
// what another program wrote into the file meanwhile.
//
// The editor's document takes U+2029 and its frame marks U+FDD0 and U+FDD1 as block breaks,
// and lays out U+2028 as a line break: inside a script line each would show (or become) a line
// that the file, a run and the line numbers do not have. The editor shows each such character
// as a stand-in from the private use area that the file does not hold, and its text is read
// back with the stand-ins turned into the characters again, so a save writes them as they were.

#include "quillpad/ScriptFileStore.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QTextDocument;

namespace sv {

class EditorSession {
public:
    // The script path of the command line: everything after the program's name, the
    // arguments joined by one blank, so an unquoted path with blanks still works.
    static QString commandLinePath(const QStringList& arguments);
    // The path to open at start: the command line's made full, so that the settings file names
    // the same script from any working folder, else the settings file's as it is stored. Made
    // full as the system resolves it: up to its last "..", the folder the system reaches
    // (through links); the rest, and a path without "..", as given, less "." and doubled "/".
    static QString startPath(const QString& commandLine, const QString& settingsPath);
    // The caret line as the status bar shows it: digits grouped by the locale, no leading
    // zeros, empty for 0.
    static QString caretLineText(int line);

    // The characters the editor's document holds, its lines joined by "\n", with the loaded
    // file's stand-ins turned back into the characters they show. Unlike the editor's plain
    // text, a no-break space stays what it is.
    QString editorText(const QTextDocument& document) const;
    // The text of the loaded file as the editor shows it: each character that would break its
    // line in the editor replaced by its stand-in.
    QString shownText(const QString& fileText) const;

    // True when the last load found the file stored in UTF-16 and did not load it.
    bool refusedUtf16() const { return refusedUtf16_; }

    const QString& path() const { return path_; }
    // The file to edit from now on. Until it is loaded, or acceptDiskVersion() is called, the
    // editor knows none of its bytes: a save over an existing file there reports it changed.
    void setPath(const QString& path) {
        path_ = path;
        digest_.clear();
    }

    // Loads the file at path(); when it names no file, or a file stored in UTF-16 (which a run
    // cannot read: see refusedUtf16()), the path is emptied and nothing is returned. The
    // stand-ins are chosen for the loaded text.
    std::optional<ScriptFileStore::Content> load();
    // Saves the editor's text to path() in the file's encoding; nothing happens for an empty
    // path (true). False, with nothing written, when the encoding cannot hold the text, and
    // when the file holds other bytes than it held at the last load or save (another program
    // changed it): `changedOnDisk` is then set, and acceptChangeOnDisk() lets the next save
    // replace those bytes (and only those).
    bool save(const QString& text, QString* error = nullptr, bool* changedOnDisk = nullptr);
    // The bytes the last save found on disk in place of the ones it knew may be replaced (the
    // user agreed to overwrite them).
    void acceptChangeOnDisk() { digest_ = foundOnDisk_; }
    // The file as it is on disk now is the version the next save may replace (chosen in Save
    // as, which asked before it replaces a file).
    void acceptDiskVersion() { digest_ = ScriptFileStore::fileDigest(path_); }
    // The index of the first character of `text` that the file's encoding cannot hold, or -1.
    qsizetype firstUnstorable(const QString& text) const;
    ScriptFileStore::Encoding encoding() const { return encoding_; }
    // From the next save on the file is written in `encoding` (the user agreed to convert it).
    void setEncoding(ScriptFileStore::Encoding encoding) { encoding_ = encoding; }
    // True when the loaded file has line ends other than CR LF that the next save converts.
    bool convertsLineEnds() const { return convertsLineEnds_; }
    // True when the file changed on disk since the last load or save (its stamp or its bytes)
    // and `unsavedEdits` is false: the editor may show the file again without losing anything.
    bool shouldReload(bool unsavedEdits) const;

    // The characters the editor cannot hold inside a line.
    static constexpr std::array<char16_t, 4> kLineBreaking = {u'\u2028', u'\u2029', u'\uFDD0', u'\uFDD1'};

private:
    void chooseStandIns(const QString& text);

    QString path_;
    bool refusedUtf16_ = false;
    bool convertsLineEnds_ = false;
    ScriptFileStore::Encoding encoding_ = ScriptFileStore::Encoding::Utf8;
    bool byteOrderMark_ = false;
    ScriptFileStore::Stamp stamp_;
    // ScriptFileStore::digest() of the file's bytes at the last load or save (or as accepted);
    // empty when the editor knows no version of the file.
    QByteArray digest_;
    // The digest of the other bytes the last save found in the file; empty when it found none.
    QByteArray foundOnDisk_;
    // The stand-in of each character of kLineBreaking in the loaded text; 0 where the text
    // holds none.
    std::array<char16_t, kLineBreaking.size()> standIns_{};
};

}  // namespace sv
