#pragma once
// The import runner's result fields: fifteen boxes, each with a marker (a check box), and the
// column of table MP3 each one is saved into. The engine fills a box and ticks its marker;
// the save takes a field only when its marker is ticked and its box is not empty.

#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace sv {

struct ResultField {
    int marker;           // index of the marker Check1(n)
    const char* caption;  // the marker's caption
    const char* box;      // the text box beside the marker
    const char* source;   // the box whose text is saved (the artist comes from TxtArtist)
    const char* column;   // column of table MP3; nullptr: not saved
};

struct SongValue {
    QString column;
    QString text;
};

class ResultFields {
public:
    static constexpr int kCount = 15;
    static constexpr int kWebLink = 1;
    static constexpr int kImages = 13;

    // In marker order.
    static const std::array<ResultField, kCount>& table();

    // Every box the clearing empties before a song: all result boxes (the song's own artist
    // box, which shows the library's artist, is left to the song loop).
    static std::vector<QString> boxesToClear();

    // The values a save writes, in table order: ticked markers whose box is not empty.
    static std::vector<SongValue> toSave(const std::function<QString(const QString& box)>& text,
                                         const std::function<bool(int marker)>& ticked);
};

}  // namespace sv
