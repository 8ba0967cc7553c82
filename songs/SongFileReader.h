#pragma once
// Turns one song file into the values of its new library row: the tag fields from the ID3v2
// tag (or the ID3v1 tag when there is none), the file's name, path and date, the MPEG header
// texts and, when given, the cover picture's path. The texts go into the row as the UTF-8 the
// tag reader gives; nothing here touches the library, so a read can run on any thread.

#include "core/Error.h"
#include "songs/SongRow.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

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
    // stop: asked now and then while a long tag is read, true ends the read (error 18).
    static SongFileRead read(const QString& path, const QString& cover = {}, std::function<bool()> stop = {});

    // The same for a file of a folder the caller holds open (folderFd), which spares the
    // look-up of every folder on the way: folder is the folder's path ending in "/", name the
    // file's name in it and cover the picture's full path or empty, all UTF-8.
    static SongFileRead readIn(int folderFd, const std::string& folder, const std::string& name,
                               const std::string& cover, std::function<bool()> stop = {});

    // A single-line field's text cut to kMaxLineField characters (UTF-16 units, as the
    // program's text counts them), never inside a character.
    static std::string capLine(std::string utf8);
};

}  // namespace sv
