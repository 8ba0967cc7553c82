#include "songs/SongRow.h"

#include <QUtf8StringView>

namespace sv {

const char* SongRow::name(Field field) {
    static constexpr std::array<const char*, kFieldCount> kNames = {
        "Cover",    "Title",     "Artist",    "Album",    "Year",     "Comment", "Track",   "Genre",
        "Composer", "Copyright", "EncodedBy", "Lyrics",   "SubGenre", "AlbumArtist", "Name", "File",
        "Path",     "FileDate",  "FileSize",  "Time",     "Codec",    "BitRate", "Sample",  "Channels"};
    return kNames[field];
}

void SongRow::set(Field field, std::string utf8) {
    // The tag readers give valid UTF-8; anything else is stored as the text a QString makes of it
    // (each bad byte U+FFFD), never as bytes no text column can hold.
    if (!QUtf8StringView(utf8).isValidUtf8()) utf8 = QString::fromStdString(utf8).toStdString();
    values_[field] = std::move(utf8);
    set_.set(field);
}

}  // namespace sv
