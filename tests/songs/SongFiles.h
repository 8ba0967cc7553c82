#pragma once
// Song files made by real tools for the tests: lame encodes the audio, id3v2, mid3v2 and
// eyeD3 write the tags. Encodings are made once per process and copied.

#include <QString>
#include <QStringList>

namespace sv::test {

class SongFiles {
public:
    enum class Kind {
        Untagged,  // lame, no tag
        V1,        // lame --id3v1-only: "T1", "A1", "Al1", 1999, "C1", track 7, Rock (17)
        V23,       // id3v2 -2: "Tit 23", "Art 23", "Alb 23", 2003, "Com 23", track 4, (17)
        V24,       // mid3v2: "Tit 24", "Art 24", "Alb 24", 2004, "Com 24", track "5/9", "Jazz"
        Both,      // id3v2 (v2.3 and v1): "Tit B" ... and the same in the v1 record
        Utf16,     // eyeD3 v2.3 in UTF-16: "Tïtle ß", "Ärtist É", "Ålbum", track 3
    };

    // The tools the kinds need; empty when all are there, else the missing names.
    static QStringList missingTools();

    // Writes a song of that kind at path (folders made as needed). False on failure.
    static bool make(const QString& path, Kind kind = Kind::Untagged);

    // Runs a program and waits; true when it exited with 0.
    static bool run(const QString& program, const QStringList& args);
};

}  // namespace sv::test
