#pragma once
// One lookup list of the library (tables Genre, Mood, Occasion, PersonalRating, Rating and
// Tempo, each with ID and Data) without a window: the entries in Data order, the next ID, and
// adding, changing and deleting an entry. The table is one of the six known names, never text
// from elsewhere; values are bound by the recordset layer. Each operation opens and closes the
// recordset it was given.

#include "core/database/Recordset.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace sv {

class LookupList {
public:
    struct Entry {
        qint64 id = 0;
        QString data;
    };

    // The six tables, and the heading each one's editor shows ("Genres...", ...).
    static const QStringList& tables();
    static bool isKnownTable(const QString& table);
    static QString heading(const QString& table);
    // The known table's own spelling for a name given in any case; empty when unknown.
    static QString canonical(const QString& table);

    // Throws sv::Error 5 for a table that is not one of the six.
    LookupList(std::shared_ptr<db::Recordset> recordset, const QString& table);

    const QString& table() const { return table_; }

    // Every entry in ascending Data order (the order the editor's list shows).
    std::vector<Entry> entries();
    // The Data of every row in ascending order, for a combo box's list (Null rows left out).
    QStringList values();
    std::optional<Entry> find(qint64 id);
    // The largest ID + 1, or 0 for an empty table.
    qint64 nextId();

    // Adds an entry. Without an id it takes the largest ID + 1 (0 in an empty table), read in
    // the same write transaction as the insert, so two additions never share an ID. Returns
    // the ID stored.
    qint64 add(const QString& data, std::optional<qint64> id = std::nullopt);
    // Sets the entry's ID (idText as the user typed it) and Data; false when there is no
    // entry with that id. A text that is no number raises 13.
    bool change(qint64 id, const QString& idText, const QString& data);
    // False when there is no entry with that id.
    bool remove(qint64 id);

private:
    QString selectByData(const char* order) const;
    void openAt(qint64 id);

    std::shared_ptr<db::Recordset> rs_;
    QString table_;
};

}  // namespace sv
