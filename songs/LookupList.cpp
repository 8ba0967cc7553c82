/*
 * Reads and edits the rows of one lookup table through a single shared recordset. Reads open a
 * query, copy rows out as entries and close it again. Writes take a write transaction first, make
 * their checks inside it, and commit only after the row is written or deleted. Because the helpers
 * share that one recordset, opening a query ends the previous one, so a check made between opening
 * a row and writing it forces the row to be opened again.
 */
#include "songs/LookupList.h"

#include "core/Error.h"
#include "core/database/Connection.h"
#include "core/database/DbError.h"
#include "core/database/WriteTransaction.h"

#include <algorithm>

namespace sv {

namespace {

struct Known {
    const char* table;
    const char* heading;
};

// The sole source of the accepted names: tables(), canonical() and heading() all walk this array,
// and tables() keeps its order.
constexpr Known kKnown[] = {
    {"Genre", "Genres..."},   {"Mood", "Moods..."},      {"Occasion", "Occasions..."},
    {"PersonalRating", "Personal Ratings..."}, {"Rating", "Ratings..."}, {"Tempo", "Tempo..."},
};

// Closes the recordset however the operation ends.
struct Closing {
    // Guards are declared after any transaction, so they run first on scope exit: the recordset is
    // closed before an uncommitted transaction is destroyed.
    db::Recordset& rs;
    ~Closing() {
        if (rs.isOpen()) rs.close();
    }
};

}  // namespace

const QStringList& LookupList::tables() {
    static const QStringList names = [] {
        QStringList out;
        for (const Known& k : kKnown) out << QString::fromLatin1(k.table);
        return out;
    }();
    return names;
}

// "genre" gives "Genre", while "Genres" matches nothing and gives an empty string, which
// isKnownTable() and the constructor take as unknown.
QString LookupList::canonical(const QString& table) {
    for (const Known& k : kKnown)
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0) return QString::fromLatin1(k.table);
    return {};
}

bool LookupList::isKnownTable(const QString& table) { return !canonical(table).isEmpty(); }

QString LookupList::heading(const QString& table) {
    for (const Known& k : kKnown)
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0) return QString::fromLatin1(k.heading);
    return {};
}

LookupList::LookupList(std::shared_ptr<db::Recordset> recordset, const QString& table)
    : rs_(std::move(recordset)), table_(canonical(table)) {
    // Checked on the canonical name, so table_ holds one of the fixed spellings in every
    // constructed object and can be put into query text.
    if (table_.isEmpty())
        throw Error(5, "\"" + table.toStdString() + "\" is not a lookup list", errorSource("FrmBuffer"));
    if (!rs_) throw db::dbError(db::kErrConnectionInvalid, "FrmBuffer");
}

QString LookupList::selectByData(const char* order) const {
    // Only one of the six fixed names ever reaches the query text.
    return QStringLiteral("Select * from ") + table_ + QStringLiteral(" Order By ") + QLatin1String(order);
}

std::vector<LookupList::Entry> LookupList::entries() {
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    if (rs.isOpen()) rs.close();
    // Rows with equal Data are ordered by ID, so duplicates list in a steady order.
    rs.open(selectByData("[Data] asc, [ID] asc"));
    std::vector<Entry> out;
    for (; !rs.eof(); rs.moveNext()) {
        out.push_back(current());
    }
    return out;
}

QStringList LookupList::values() {
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    if (rs.isOpen()) rs.close();
    rs.open(selectByData("[Data] asc"));
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant d = rs.value(QStringLiteral("Data"));
        if (!d.isNull()) out << d.toString();
    }
    return out;
}

// Leaves the recordset open on the first match, or at eof; callers hold a Closing for it. The
// row-number order is what makes find() return the lowest key among duplicate IDs.
void LookupList::openWhere(const QString& condition) {
    db::Recordset& rs = *rs_;
    if (rs.isOpen()) rs.close();
    // Only numbers this class made reach the condition.
    rs.open(QStringLiteral("Select * from ") + table_ + QStringLiteral(" Where ") + condition +
            QStringLiteral(" Order By _rowid_"));
}

// Needs the recordset to stand on a row. A Null ID reads as 0 and a Null Data as an empty string.
LookupList::Entry LookupList::current() const {
    const db::Recordset& rs = *rs_;
    const QVariant d = rs.value(QStringLiteral("Data"));
    return Entry{rs.value(QStringLiteral("ID")).toLongLong(), d.isNull() ? QString() : d.toString(), rs.rowid(), table_};
}

std::optional<LookupList::Entry> LookupList::entry(qint64 key) {
    Closing closing{*rs_};
    openWhere(QStringLiteral("_rowid_ = ") + QString::number(key));
    if (rs_->eof()) return std::nullopt;
    return current();
}

std::optional<LookupList::Entry> LookupList::find(qint64 id) {
    Closing closing{*rs_};
    openWhere(QStringLiteral("[ID] = ") + QString::number(id));
    if (rs_->eof()) return std::nullopt;
    return current();
}

void LookupList::refuseTaken(qint64 id, qint64 exceptKey) {
    Closing closing{*rs_};
    // For id 4 and exceptKey 9 the condition is "[ID] = 4 And _rowid_ <> 9", so an entry keeping
    // its own ID does not clash with itself.
    openWhere(QStringLiteral("[ID] = %1 And _rowid_ <> %2").arg(id).arg(exceptKey));
    if (rs_->eof()) return;
    throw Error(kIdInUse,
                QStringLiteral("The ID %1 is already used by \"%2\": choose another ID.").arg(id).arg(current().data).toStdString(),
                errorSource("FrmBuffer"));
}

qint64 LookupList::nextId() {
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    if (rs.isOpen()) rs.close();
    rs.open(selectByData("[ID] desc"));
    // The largest ID comes first and Null IDs are skipped: 7, 3, Null gives 8. A table with only
    // Null IDs gives 0, like an empty one.
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.value(QStringLiteral("ID"));
        if (!v.isNull()) return v.toLongLong() + 1;
    }
    return 0;
}

db::Connection& LookupList::connection() const {
    const std::shared_ptr<db::Connection>& conn = rs_->activeConnection();
    if (!conn || !conn->isOpen()) throw db::dbError(db::kErrConnectionInvalid, "FrmBuffer");
    return *conn;
}

LookupList::Entry LookupList::add(const QString& data, std::optional<qint64> id) {
    // The write lock is taken before the largest ID is read, so no other writer can take the
    // same number in between.
    db::WriteTransaction transaction(connection());
    if (id) refuseTaken(*id, 0);
    const qint64 newId = id ? *id : nextId();
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    // Whichever of refuseTaken() and nextId() ran last has closed the recordset, so it can be
    // opened directly.
    rs.open(selectByData("[ID] desc"));
    rs.addNew();
    rs.setValue(QStringLiteral("ID"), newId);
    rs.setValue(QStringLiteral("Data"), data);
    rs.update();
    // Read before the close, while the recordset stands on the new row, since the key comes from
    // its row number.
    const Entry added = current();
    rs.close();
    transaction.commit();
    return added;
}

bool LookupList::openListed(const Entry& listed) {
    openWhere(QStringLiteral("_rowid_ = ") + QString::number(listed.key));
    if (rs_->eof()) return false;
    // Exactly the text shown: the column compares without regard to case, but an entry another
    // program changed from "a-mine" to "A-Mine" is no longer the one the user was shown.
    const Entry now = current();
    return now.id == listed.id && now.data == listed.data;
}

void LookupList::refuseForeign(const Entry& listed) const {
    if (listed.table == table_) return;
    const QString from = listed.table.isEmpty() ? QStringLiteral("no") : QStringLiteral("the ") + listed.table;
    // The three texts are filled in by one arg() call, so a "%2" inside the entry's Data is not
    // itself replaced.
    throw Error(5,
                QStringLiteral("\"%1\" is an entry of %2 list, not of the %3 list: it was left as it is.")
                    .arg(listed.data, from, table_)
                    .toStdString(),
                errorSource("FrmBuffer"));
}

bool LookupList::change(const Entry& listed, const QString& idText, const QString& data) {
    refuseForeign(listed);
    db::WriteTransaction transaction(connection());
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    if (!openListed(listed)) return false;
    // The typed text as the field stores it (13 for a text that is no number).
    rs.setValue(QStringLiteral("ID"), idText);
    const QVariant newId = rs.value(QStringLiteral("ID"));
    // The assignment served only to convert the text; the pending edit is dropped before the
    // recordset is reused for the duplicate check.
    rs.cancelUpdate();
    // A Null ID skips the check, so several entries may have none.
    if (!newId.isNull()) refuseTaken(newId.toLongLong(), listed.key);
    // refuseTaken() closed the recordset, so the row is opened again; the transaction still held
    // keeps the openListed() check valid.
    openWhere(QStringLiteral("_rowid_ = ") + QString::number(listed.key));
    rs.setValue(QStringLiteral("ID"), newId);
    rs.setValue(QStringLiteral("Data"), data);
    rs.update();
    rs.close();
    transaction.commit();
    return true;
}

bool LookupList::remove(const Entry& listed) {
    refuseForeign(listed);
    db::WriteTransaction transaction(connection());
    Closing closing{*rs_};
    if (!openListed(listed)) return false;
    rs_->deleteCurrent();
    rs_->close();
    transaction.commit();
    return true;
}

}  // namespace sv
