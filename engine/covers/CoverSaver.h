#pragma once
// Stores a downloaded cover picture in the covers folder under the song's title, numbered
// when the name is taken, either converted to JPEG in-process or copied byte for byte.

#include <QString>

#include <optional>

namespace sv {

class CoverSaver {
public:
    static constexpr int kJpegQuality = 90;

    // Saves the picture file `source` into `coverFolder` (a closing "/" is optional) under the
    // cover name of `title` with ".jpg". With `convert` the picture is decoded and written as
    // JPEG (transparent parts on white); otherwise the bytes are copied unchanged. Returns the
    // file name (without folder) only when the file was really written; an existing file is
    // never replaced.
    static std::optional<QString> SAVE_COVER(const QString& source, const QString& coverFolder,
                                             const QString& title, bool convert);

    // The picture's bytes as JPEG; empty when they hold no picture Qt can read.
    static QByteArray toJpeg(const QByteArray& picture);
};

}  // namespace sv
