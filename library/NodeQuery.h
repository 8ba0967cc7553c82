#pragma once
// Turns a library tree key into what the song grid shows: the playlist, nothing, or one query
// on table MP3 filtered and ordered by the field the key names. A value node's filter is a
// LIKE pattern; a folder node's is its folder, matched byte for byte at the start of Path.
// Values are bound as parameters; only the fixed field name is spliced into the text.

#include <QString>
#include <QVariantList>

namespace sv {

class NodeQuery {
public:
    enum class Action {
        Playlist,  // read table PlayLists
        Nothing,   // roots and category nodes: the grid stays hidden and empty
        Songs,     // run sql with parameters bound
        Skip,      // a key of no known form: nothing is queried, nothing reported
    };

    // The longest LIKE pattern the database engine takes, in UTF-8 bytes.
    static constexpr qsizetype kLikePatternLimit = 50000;

    static NodeQuery fromKey(const QString& key);

    // What a node of field with the key value keyValue lists: a condition on table MP3 and
    // the values of its parameters, in order. Every list of a node's songs (the grid, the mass
    // lyrics import, the batch import) filters by it, so each lists the same songs.
    struct Filter {
        QString condition;
        QVariantList parameters;
    };
    static Filter filterFor(const QString& field, const QString& keyValue);

    // "'", "[" and "]" become "%"; "%" and "_" stay and act as wildcards.
    static QString escapeValue(QString value);

    Action action() const { return action_; }
    const QString& field() const { return field_; }
    const QString& condition() const { return filter_.condition; }
    const QString& sql() const { return sql_; }
    const QVariantList& parameters() const { return filter_.parameters; }
    // The query with its values written in, as a person reads it.
    QString text() const;

private:
    Action action_ = Action::Skip;
    QString field_;
    Filter filter_;
    QString sql_;
};

}  // namespace sv
