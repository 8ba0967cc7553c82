#pragma once
// Turns a library tree key into what the song grid shows: the playlist, nothing, or one LIKE
// query on table MP3 filtered and ordered by the field the key names. The pattern is bound
// as a parameter; only the fixed field name is spliced into the text.

#include <QString>

namespace sv {

class NodeQuery {
public:
    enum class Action {
        Playlist,  // read table PlayLists
        Nothing,   // roots and category nodes: the grid stays hidden and empty
        Songs,     // run sql with pattern bound to its one parameter
        Skip,      // a key of no known form: nothing is queried, nothing reported
    };

    // The longest LIKE pattern the database engine takes, in UTF-8 bytes.
    static constexpr qsizetype kLikePatternLimit = 50000;

    static NodeQuery fromKey(const QString& key);

    // "'", "[" and "]" become "%"; "%" and "_" stay and act as wildcards.
    static QString escapeValue(QString value);

    Action action() const { return action_; }
    const QString& field() const { return field_; }
    const QString& sql() const { return sql_; }
    const QString& pattern() const { return pattern_; }
    // The query with its pattern written in, as a person reads it.
    QString text() const;

private:
    Action action_ = Action::Skip;
    QString field_;
    QString sql_;
    QString pattern_;
};

}  // namespace sv
