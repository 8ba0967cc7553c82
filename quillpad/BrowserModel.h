#pragma once
// The file browser's logic: the places it offers in place of drives (the mounted file
// systems, the home folder first), the folders and files of a folder, the path of a choice
// and the checks of a typed file name.

#include <QString>
#include <QStringList>

#include <optional>

namespace sv {

class BrowserModel {
public:
    enum class Mode { Open = 1, SaveAs = 2 };

    static constexpr const char* kNoName = "You Must Write the File Name!";

    // The home folder, then every mounted file system's root ("/" first), without doubles.
    static QStringList places();
    // The place that holds `folder`: the longest place that is the folder or a parent of it.
    static QString placeOf(const QString& folder, const QStringList& places);
    // The sub-folders of a folder, sorted without regard to case; hidden ones left out.
    static QStringList folders(const QString& folder);
    // Every file of a folder, sorted without regard to case.
    static QStringList files(const QString& folder);
    // The folder above, or the folder itself at the root.
    static QString parentFolder(const QString& folder);

    // Folder and name joined by one "/" (none added when the folder ends with one).
    static QString join(const QString& folder, const QString& name);
    // Why a typed name cannot be used, or nothing when it can: empty, or naming something
    // outside the folder.
    static std::optional<QString> nameProblem(const QString& name);
    // The question asked before a save replaces an existing file.
    static QString overwriteQuestion(const QString& path);
};

}  // namespace sv
