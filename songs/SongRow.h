#pragma once
// The values of one new row of table MP3 as the folder import makes it: a fixed set of the
// table's fields, each held as the UTF-8 text that is bound into the insert as it is (no
// conversion on the way from the tag reader to the library). A field that was never set is
// not written and keeps the table's default; a field set again takes the later value.

#include <QString>

#include <array>
#include <bitset>
#include <string>

namespace sv {

class SongRow {
public:
    enum Field {
        Cover,
        Title,
        Artist,
        Album,
        Year,
        Comment,
        Track,
        Genre,
        Composer,
        Copyright,
        EncodedBy,
        Lyrics,
        SubGenre,
        AlbumArtist,
        Name,
        File,
        Path,
        FileDate,
        FileSize,
        Time,
        Codec,
        BitRate,
        Sample,
        Channels,
        kFieldCount
    };
    using Fields = std::bitset<kFieldCount>;

    // The table's name of a field.
    static const char* name(Field field);

    // utf8 must be valid UTF-8 (set() checks it and replaces what is not).
    void set(Field field, std::string utf8);
    bool has(Field field) const { return set_.test(field); }
    const std::string& utf8(Field field) const { return values_[field]; }
    QString text(Field field) const { return QString::fromStdString(values_[field]); }
    const Fields& fields() const { return set_; }

private:
    std::array<std::string, kFieldCount> values_;
    Fields set_;
};

}  // namespace sv
