/*
 * Ties the runner's text boxes to the song columns through one fixed table. Clearing walks it for
 * the box names, and saving walks it again, asking the caller's callbacks for markers and texts,
 * so nothing here touches a window or the library itself.
 */
#include "webimport/ResultFields.h"

namespace sv {

// Built on the first call and kept from then on, so callers may hold the returned reference.
const std::array<ResultField, ResultFields::kCount>& ResultFields::table() {
    static const std::array<ResultField, kCount> fields{{
        {0, "Track Title :", "TxtTrackTitle", "TxtTrackTitle", "Title"},
        {1, "WebLink :", "TxtWebLink", "TxtWebLink", nullptr},
        {2, "Artist :", "TxtArtistName", "TxtArtist", "Artist"},
        {3, "Album Title :", "TxtAlbum", "TxtAlbum", "Album"},
        {4, "Year :", "TxtYear", "TxtYear", "Year"},
        {5, "Comments :", "TxtUserComments", "TxtUserComments", "Comment"},
        {6, "Genre :", "TxtGenre", "TxtGenre", "Genre"},
        {7, "Rating :", "TxtRating", "TxtRating", "Rating"},
        {8, "Tempo :", "TxtTempo", "TxtTempo", "Tempo"},
        {9, "Mood :", "TxtMood", "TxtMood", "Mood"},
        {10, "Occasion :", "TxtOccasion", "TxtOccasion", "Occasion"},
        {11, "Lyrics :", "TxtLyrics", "TxtLyrics", "Lyrics"},
        {12, "Composer :", "TxtComposer", "TxtComposer", "Composer"},
        {13, "Images :", "TxtCover", "TxtCover", "Cover"},
        {14, "Copyrights :", "TxtCopyrights", "TxtCopyrights", "Copyright"},
    }};
    return fields;
}

std::vector<QString> ResultFields::boxesToClear() {
    std::vector<QString> out;
    for (const ResultField& f : table()) out.push_back(QString::fromLatin1(f.box));
    // This box has no marker and no row in the table, so it is added by hand.
    out.push_back(QStringLiteral("TxtShowVar"));
    return out;
}

std::vector<SongValue> ResultFields::toSave(const std::function<QString(const QString&)>& text,
                                            const std::function<bool(int)>& ticked) {
    std::vector<SongValue> out;
    for (const ResultField& f : table()) {
        if (!f.column || !ticked(f.marker)) continue;
        // Artist is the one row where source and box differ: the text saved is that of TxtArtist,
        // not of TxtArtistName.
        const QString value = text(QString::fromLatin1(f.source));
        if (value.isEmpty()) continue;
        out.push_back({QString::fromLatin1(f.column), value});
    }
    return out;
}

}  // namespace sv
