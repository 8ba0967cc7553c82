#pragma once
// One lookup list of the library (tables Genre, Mood, Occasion, PersonalRating, Rating and
// Tempo, each with ID and Data) without a window: the entries in Data order, the next ID, and
// adding, changing and deleting an entry. An entry is addressed by its key, the row's own
// number in the table, never by its ID, which the user types and which a library may hold
// twice, and changed or deleted only while it still holds what it was listed with (another
// program may have put another entry into its row); an ID already used by another entry is
// refused. The table is one of the six known names, never text from elsewhere; values are
// bound by the recordset layer. Each operation opens and closes the recordset it was given.
// An entry carries the table it was read from: a list changes or deletes only its own entries,
// never a row of another table that has the same key.

#include "core/database/Recordset.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace sv::db {
class Connection;
}

namespace sv {

class LookupList {
public:
    struct Entry {
        qint64 id = 0;
        QString data;
        qint64 key = 0;  // the row's own number: unique in the table
        QString table;   // the table it was read from (the known spelling)
    };

    // Raised by add and change for an ID another entry has.
    static constexpr std::int64_t kIdInUse = 3022;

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
    // The entry with that key.
    std::optional<Entry> entry(qint64 key);
    // The first entry (in key order) with that ID.
    std::optional<Entry> find(qint64 id);
    // The largest ID + 1, or 0 for an empty table.
    qint64 nextId();

    // Adds an entry. Without an id it takes the largest ID + 1 (0 in an empty table), read in
    // the same write transaction as the insert, so two additions never share an ID; an id
    // another entry has raises kIdInUse. Returns the entry added.
    Entry add(const QString& data, std::optional<qint64> id = std::nullopt);
    // Sets the ID (idText as the user typed it) and Data of the entry `listed` (found by its
    // key), only while its row still holds the ID and Data it was listed with, Data compared
    // exactly (case included, Null as empty). The check and the write are one write
    // transaction, so no other program writes in between. False, writing nothing, when the
    // entry was changed or deleted since, or another took its row. A text that is no number
    // raises 13, an ID another entry has kIdInUse; either changes nothing. An entry of another
    // table raises 5 and changes nothing (remove too).
    bool change(const Entry& listed, const QString& idText, const QString& data);
    // Deletes the entry `listed` under the same condition; false, deleting nothing, otherwise.
    bool remove(const Entry& listed);

private:
    QString selectByData(const char* order) const;
    void openWhere(const QString& condition);
    Entry current() const;
    // Raises kIdInUse when an entry other than the one with key exceptKey has the ID id.
    void refuseTaken(qint64 id, qint64 exceptKey);
    // The recordset's open connection (3709 without one), for a write transaction.
    db::Connection& connection() const;
    // Opens the row of listed's key; true when it holds listed's ID and Data exactly.
    bool openListed(const Entry& listed);
    // Raises 5 for an entry read from another table.
    void refuseForeign(const Entry& listed) const;

    std::shared_ptr<db::Recordset> rs_;
    QString table_;
};

}  // namespace sv
