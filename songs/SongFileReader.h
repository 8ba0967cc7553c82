#pragma once
// Turns one song file into the values of its new library row: the tag fields from the ID3v2
// tag (or the ID3v1 tag when there is none), the file's name, path and date, the MPEG header
// texts and, when given, the cover picture's path.

#include "core/Error.h"
#include "songs/SongRow.h"

#include <QString>

#include <functional>
#include <vector>

struct stat;

namespace sv {

struct SongFileRead {
    SongRow row;
    bool readable = false;          // false: the file could not be read; no row is to be made
    bool frameHeaderFound = false;  // false: "Not a MP3 file..."
    std::vector<Error> errors;      // failures met on the way
};

class SongFileReader {
public:
    // The single-line text fields (title, artist, album, year, track, genre, composer,
    // copyright, encoder, subgenre, album artist) keep at most this many characters; lyrics and
    // comments are stored whole. A tag can hold megabytes in a title, which no grid, tree or
    // query is made for.
    static constexpr int kMaxLineField = 1024;

    // A single-line field's text cut to kMaxLineField characters (never inside a surrogate
    // pair). Every path that stores a song's values keeps to the same cap.
    static QString capLine(QString text);
    // The text as a column of table MP3 stores it: Lyrics and Comment whole, every other
    // column capped as a single line (column names without regard to case).
    static QString capForColumn(const QString& column, QString text);

    // path: the full path as the walk found it; cover: the picture's full path or empty;
    // known: the file's status when the caller has looked it up already (the walk does, beside
    // the folder it holds open, which is cheaper than by the full path), else nullptr;
    // stop: asked now and then while a long tag is read, true ends the read (error 18).
    static SongFileRead read(const QString& path, const QString& cover = {}, const struct ::stat* known = nullptr,
                             std::function<bool()> stop = {});
};

}  // namespace sv
