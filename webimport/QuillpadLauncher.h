#pragma once
// Starts the script editor Quillpad on a script: the program "quillpad" of the program
// folder, with the script's full path as its one argument (an argument list: no shell, so
// blanks and quotes in the path need no quoting). Does not wait for it.

#include <QString>

namespace sv {

class QuillpadLauncher {
public:
    static constexpr const char* kProgram = "quillpad";
    static constexpr const char* kMissing = "Quillpad is not installed: the program folder holds no \"quillpad\".";

    // The program file in the program folder.
    static QString programPath(const QString& appFolder);

    // Starts it; says so when the program is missing. False when nothing was started.
    static bool open(const QString& appFolder, const QString& scriptPath);
};

}  // namespace sv
