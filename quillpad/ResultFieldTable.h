#pragma once
// The result window's fields: one marker per field (Check1(0) to Check1(32)) with its caption
// and the box it marks, which boxes are multi-line, and which fields the window's clearing
// empties (Skip and a candidate's double click) and which keep their text.

#include <QString>

#include <vector>

namespace sv {

class ResultFieldTable {
public:
    static constexpr int kMarkerCount = 33;
    static constexpr int kImagesMarker = 13;
    static constexpr int kWebLinkMarker = 14;

    struct Field {
        int marker = 0;
        QString caption;   // the marker's caption, "Original Title :"
        QString box;       // the box name, "TxtOriginalTitle"; empty for the picture
        bool multiLine = false;
        bool clearedBySkip = false;  // emptied (and its marker unticked) by the clearing
    };

    static const std::vector<Field>& fields();
    static const Field* byMarker(int marker);
    static const Field* byBox(const QString& box);
    // Boxes the clearing empties beyond the fields: the status line and the shown line.
    static const QStringList& extraBoxesCleared();
};

}  // namespace sv
