#pragma once
// The header values the web-import windows read from a script file, each read as items of
// the whole file (an item ends at a comma or a line end, at most 4900 items): the first item
// holding a key gives its value for the lists, the last one for the details and for the
// generation of a chosen script. Letter case of the keys is ignored.

#include <QByteArray>
#include <QString>

namespace sv {

class ScriptHeader {
public:
    // What the script tree shows of a file.
    struct TreeInfo {
        double quality = 0;    // the number the value begins with; 0 without the key
        int generation = 1;    // rounded; 1 without the key or when the value is no number
        QString site;          // the text of "#WEBSITE#="; empty without the key
        // Listed only with a whole quality from 0 to 7.
        bool listed() const;
        // "g" and the quality for a second-generation script, "v" and the quality otherwise.
        QString imageKey() const;
    };
    static TreeInfo forTree(const QByteArray& data);

    // What the script library manager's lists show: "QUALITY#=" (number at its start, 0
    // without it) and "GENERATION#=" (rounded, 1 without it), first occurrences.
    struct ListInfo {
        double quality = 0;
        int generation = 1;
        QString imageKey() const;
    };
    static ListInfo forList(const QByteArray& data);

    // The details of a script: the last occurrence of each key, as written.
    struct Details {
        QString quality;
        QString author;
        QString dateBuild;
        QString website;
        QString note;
        QString generation;
    };
    static Details details(const QByteArray& data);

    // The generation of a chosen script: the last "#SCRIPTGENERATION#=", rounded; 1 without.
    static int chosenGeneration(const QByteArray& data);

    // The rest of the first item that holds `key`, or nothing.
    static bool firstValue(const QByteArray& data, const QByteArray& key, QByteArray& value);

    // The picture key of a quality in a generation's set ("g3", "v0", "v?" outside 0..7).
    static QString imageKey(double quality, int generation);
};

}  // namespace sv
