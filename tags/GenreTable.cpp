/*
 * Turns an ID3v1 genre number into its name by using the number as an index into a fixed table.
 */
#include "tags/GenreTable.h"

#include <array>

namespace sv {

namespace {

// The common ID3v1 list with its extension, in the spellings the program shows and libraries
// hold as text: a genre is stored by its name, so another spelling would split one genre into
// two. They differ from the published list in a few rows.
const std::array<std::string, GenreTable::kCount>& names() {
    // A name's position is its genre number: "Blues" is 0, "Rock" is 17 and "Synth Pop" is 147.
    // Inserting, removing or moving a row would rename every genre between the old and new place,
    // so only spellings may be edited. The empty string at 123 holds its place for the same
    // reason. Too many names fail to compile, but too few would silently leave empty strings at
    // the end.
    static const std::array<std::string, GenreTable::kCount> table = {
        "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip Hop",
        "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap",
        "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
        "Soundtrack", "Euro - Techno", "Ambient", "Trip Hop", "Vocal", "Jazz - Funk", "Fusion",
        "Trance",
        "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
        "Alt.Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
        "Instrumental Rock",
        "Ethnic", "Gothic", "Darkwave", "Techno - Industrial", "Electronic", "Pop / Folk",
        "Eurodance", "Dream",
        "Southern Rock", "Comedy", "Cult", "Gangsta Rap", "Top 40", "Christian Rap",
        "Pop / Funk", "Jungle",
        "Native American", "Cabaret", "New Wave", "Psychedelic", "Rave", "Showtunes", "Trailer",
        "Lo - fi",
        "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock 'n'Roll",
        "Hard Rock",
        // 80..
        "Folk", "Folk / Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin",
        "Revival",
        "Celtic", "Blue Grass", "Avant Garde", "Gothic Rock", "Progressive Rock",
        "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
        "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson",
        "Opera",
        "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Pr0n Groove", "Satire",
        "Slow Jam",
        "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul",
        "Freestyle",
        "Duet", "Punk Rock", "Drum Solo", "", "Euro - House", "Dance Hall", "Goa",
        "Drum & Bass",
        "Club - House", "Hardcore", "Terror", "Indie", "Brit Pop", "Afro-Punk", "Polsk Punk",
        "Beat",
        "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover",
        "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
        "Thrash Metal", "Anime", "JPop", "Synth Pop"};
    // The table is built at the first call and lives until the program ends, so references to its
    // names stay valid.
    return table;
}

}  // namespace

// Returns a reference without copying, which is why the empty answer needs a static string of its
// own.
const std::string& GenreTable::name(std::uint8_t genre) {
    static const std::string none;
    // The check has to come before the index, since a byte can go up to 255 and the table ends at
    // 147: 147 gives "Synth Pop", 148 gives the empty string.
    return genre < kCount ? names()[genre] : none;
}

}  // namespace sv
