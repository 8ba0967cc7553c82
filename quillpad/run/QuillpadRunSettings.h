#pragma once
// What the editor hands to a Quillpad run: the program folder, the script and the title typed
// by the user, and the two check boxes that change how the query page is fetched.

#include <QString>

namespace sv {

struct QuillpadRunSettings {
    QString appFolder;        // the program folder: "TempDir", "covers", "download"
    QString scriptPathFull;   // the script to run (saved by the editor before the run)
    QString searchText;       // the title typed in the editor, put in place of "#MOVIE#"
    bool offLine = false;     // "OFF-Line Mode": no download, the last page files are read
    bool openQueryInBrowser = false;  // also show the query page in the desktop's browser

    QString tempDir() const { return appFolder + QStringLiteral("/TempDir"); }
    QString coverFolder() const { return appFolder + QStringLiteral("/covers"); }
    QString downloadDir() const { return appFolder + QStringLiteral("/download"); }
};

}  // namespace sv
