#pragma once
// Quillpad's settings file, $XDG_CONFIG_HOME/Quillpad/Quillpad.ini: five items separated by
// commas or line ends, four numbers (read past; they change nothing) and the path of the
// last script, in double quotes.

#include <QString>

#include <array>

namespace sv {

class QuillpadSettings {
public:
    static constexpr std::array<int, 4> kDefaultNumbers = {1000, 100, 10000, 8000};

    std::array<int, 4> numbers = kDefaultNumbers;
    QString scriptPath;

    // The settings file's path under the user's configuration folder.
    static QString filePath();
    // Reads the file; a missing or unreadable file, or a missing item, leaves the defaults.
    static QuillpadSettings read(const QString& path = filePath());
    // Writes the file through a temporary file. A path holding a double quote or a line end
    // cannot be stored in the format and is written empty. False when it could not be written.
    bool write(const QString& path = filePath()) const;
};

}  // namespace sv
