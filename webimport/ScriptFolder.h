#pragma once
// A folder of Quillscript files (the program's "scripts" folder or its "obsolete" subfolder):
// the scripts it holds, the script tree of the batch import window, the rows of the script
// library manager, and moves between two folders. A script is a regular file directly in the
// folder whose name ends in ".txt" (any letter case); names are plain file names, never
// paths, so nothing outside the folder is listed, read or moved.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sv {

class ScriptFolder {
public:
    explicit ScriptFolder(QString path);

    // The folder name the script library manager works on for a mode: 1 "scripts",
    // 2 "chains", 3 "scriptsactors", otherwise empty.
    static QString folderName(int scriptFolderMode);

    const QString& path() const { return path_; }
    bool exists() const;

    // The scripts' file names in name order.
    QStringList scriptNames() const;
    // The full path of the named script of this folder; nothing when the name is not a
    // plain file name of an existing script here.
    std::optional<QString> scriptPath(const QString& name) const;
    // The script's bytes; nothing when it is not a script of this folder or cannot be read.
    std::optional<QByteArray> read(const QString& name) const;

    // The batch import window's tree: one node per site in the order the sites are first
    // met, each with the scripts of that site that have a listed quality.
    struct TreeScript {
        QString file;
        QString image;
    };
    struct TreeSite {
        QString site;
        std::vector<TreeScript> scripts;
    };
    std::vector<TreeSite> scriptTree() const;

    // The script library manager's rows, in name order.
    struct ListRow {
        QString file;   // the key
        QString text;   // the file name less its extension
        QString image;
    };
    std::vector<ListRow> listRows() const;

    enum class MoveResult { Moved, TargetExists, NotAScript, Failed };
    // Moves the script into `target` under the same name. A file of that name in the target
    // is never replaced: the move is refused and both files stay where they were.
    MoveResult moveTo(const QString& name, const ScriptFolder& target) const;

private:
    static bool isPlainName(const QString& name);
    QString path_;
};

}  // namespace sv
