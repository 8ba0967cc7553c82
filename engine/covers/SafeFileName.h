#pragma once
// File names made from page or song text. Whatever the text holds, the name stays one entry
// of its folder: separators and the characters a file name cannot carry become "-", control
// characters go, the length is capped, and a number is added instead of overwriting a file.

#include <QString>

#include <optional>

namespace sv {

class SafeFileName {
public:
    // Longest stem kept, in UTF-8 bytes, so that a number and an extension still fit the
    // file system's 255-byte limit on one name.
    static constexpr int kMaxStemBytes = 200;
    // Highest number tried before giving up (the counter never wraps).
    static constexpr int kMaxNumber = 32767;

    // A cover's name: the apostrophe, blank, "/", "(", ")", ":", "<", ">", "*", "?", "\",
    // the double quote and "|" become "-".
    static QString coverName(const QString& title);
    // A part of a downloaded file's name: "\", "/", ":", "*", "?", the double quote, "<",
    // ">" and "|" become "-".
    static QString downloadPart(const QString& text);
    // Control characters removed (also from the replacements above).
    static QString withoutControls(const QString& text);
    // The text cut to at most maxBytes of UTF-8, never inside a character.
    static QString capBytes(const QString& text, int maxBytes);

    // The first name in the folder that no entry (file, folder, link, hidden or not) has:
    // stem + extension, else stem + "_" + n + extension for n = 1, 2, ... up to kMaxNumber.
    // Nothing when every name is taken. The extension includes its point.
    static std::optional<QString> freeName(const QString& folder, const QString& stem,
                                           const QString& extension);

    // Full path of a free target in the folder for "<title> - <name>", the number going before
    // the name's extension.
    static std::optional<QString> downloadTarget(const QString& folder, const QString& title,
                                                 const QString& name);
};

}  // namespace sv
