#pragma once
// The address of a script's query page for a title. Sonavelle's import and Quillpad's run
// both build it here, so that Quillpad, which exists to debug the scripts Sonavelle runs,
// fetches for a title the very page Sonavelle fetches.

#include <QByteArray>
#include <QString>

#include <vector>

namespace sv {

class QueryAddress {
public:
    struct Built {
        int slot = 0;          // the query line's slot; 0 when the script has none
        bool hasHttp = false;  // false: the query line holds no address (an error to report)
        QByteArray url;        // the address to request (empty without a query line)
        QByteArray spaceReplacement;  // what each blank of the address became
    };

    // The title as it goes into the address: the bytes scripts work on (UTF-8), every byte
    // but letters, digits, "-", ".", "_", "~" and the blank percent-encoded, so "&", "#", "%",
    // "+" and non-ASCII letters reach the site as part of the search.
    static QByteArray searchText(const QString& title);

    // Finds the query line of the script held in `lines` (slots 1 to `scriptLen`), cuts it at
    // its address, puts searchText(title) in place of "#MOVIE#" and nothing in place of
    // "#SERIE#" and "#UPC#", and writes that back into the slot; the address is then trimmed
    // of blanks and every blank left becomes the script's "#REPLACESPACES#=" value, read from
    // the file at `scriptPath` ("%20" when the script sets none).
    static Built build(std::vector<QByteArray>& lines, int scriptLen, const QString& title,
                       const QString& scriptPath, qsizetype maxText);
};

}  // namespace sv
