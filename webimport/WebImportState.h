#pragma once
// The web-import windows' own program-wide values, kept in memory for the life of the process
// (none goes to the settings store).

#include <QString>

namespace sv {

struct WebImportState {
    static constexpr const char* kNoScript = "1";

    QString engineOptions;            // eight digits, empty until "Apply Changes" was used
    QString defaultScriptName;        // empty until a default script was chosen
    QString selectedScript = QString::fromLatin1(kNoScript);  // file name; "1": none chosen
    int scriptFolderMode = 0;         // the script library manager's folder: 1 "scripts"

    bool hasSelectedScript() const { return selectedScript != QLatin1String(kNoScript); }
};

WebImportState& webImportState();

}  // namespace sv
