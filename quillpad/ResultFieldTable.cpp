/*
 * Builds one constant table of the result window's fields at first use and answers lookups by
 * marker number or box name from it. A row's place in the literal list is its marker number, so
 * the marker lookup is plain indexing, while the box lookup scans the rows. The pointers handed
 * out stay valid while the program runs, because the table is not changed once built.
 */
#include "quillpad/ResultFieldTable.h"

#include <QStringList>

namespace sv {

const std::vector<ResultFieldTable::Field>& ResultFieldTable::fields() {
    static const std::vector<Field> table = [] {
        struct Row { const char* caption; const char* box; bool multi; };
        // Inserting a row renumbers the ones after it, so kImagesMarker, kWebLinkMarker and the
        // range 15 to 26 below would have to move too. A row too few still compiles and leaves a
        // last field with empty texts.
        static const Row rows[kMarkerCount] = {
            {"Original Title :", "TxtOriginalTitle", false},
            {"Director :", "TxtDirectorName", true},
            {"Actors :", "TxtActors", true},
            {"Genre :", "TxtGenre", false},
            {"Rating :", "TxtRating", false},
            {"Comments :", "TxtUserComments", true},
            {"Plot :", "TxtPlot", true},
            {"Runtime :", "TxtRuntime", false},
            {"Year :", "TxtYear", false},
            {"Country :", "TxtCountry", false},
            {"Movie-Site ID :", "TxtSiteMovieCode", false},
            {"Language :", "TxtLanguage", false},
            {"TagLine :", "TxtTagLine", true},
            {"Images :", "", false},
            {"Web link :", "TxtWebLink", false},
            {"Producer :", "TxtProducer", false},
            {"Writer :", "TxtWriter", false},
            {"Photographer :", "TxtPhotographer", false},
            {"Studio :", "TxtStudio", false},
            {"MPAA :", "TxtMPAA", false},
            {"Music :", "TxtMusic", false},
            {"Region :", "TxtRegion", false},
            {"Edition :", "TxtEdition", false},
            {"Screen DVD :", "TxtScreenRatio", false},
            {"Audio DVD :", "TxtAudioFormat", false},
            {"Distributor :", "TxtDistributor", false},
            {"Official Web :", "TxtOfficialWeb", false},
            {"SubGenre :", "TxtSubGenre", false},
            {"Custom 11 :", "TxtCustom11", true},
            {"Custom 10 :", "TxtCustom10", false},
            {"Awards :", "TxtAwards", false},
            {"UPC Code :", "TxtUPC", false},
            {"Season :", "TxtSeason", false},
        };
        std::vector<Field> t;
        for (int i = 0; i < kMarkerCount; ++i) {
            Field f;
            f.marker = i;
            f.caption = QString::fromLatin1(rows[i].caption);
            f.box = QString::fromLatin1(rows[i].box);
            f.multiLine = rows[i].multi;
            // Markers 0 to 13 are unticked by the clearing; of the later boxes the clearing
            // empties those from Producer to Official Web (their markers stay).
            f.clearedBySkip = i <= kImagesMarker || (i >= 15 && i <= 26);
            t.push_back(f);
        }
        return t;
    }();
    return table;
}

const ResultFieldTable::Field* ResultFieldTable::byMarker(int marker) {
    if (marker < 0 || marker >= kMarkerCount) return nullptr;
    return &fields()[std::size_t(marker)];
}

// Letter case is ignored. The picture's row is passed over because its box is empty, so an empty
// name gives null and not marker 13.
const ResultFieldTable::Field* ResultFieldTable::byBox(const QString& box) {
    for (const Field& f : fields())
        if (!f.box.isEmpty() && f.box.compare(box, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// These two boxes have no marker and no row in the table, so byBox gives null for them.
const QStringList& ResultFieldTable::extraBoxesCleared() {
    static const QStringList boxes = {QStringLiteral("TxtRightPage"), QStringLiteral("TxtShowVar")};
    return boxes;
}

}  // namespace sv
