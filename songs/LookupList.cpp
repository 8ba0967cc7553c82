#include "songs/LookupList.h"

#include "core/Error.h"
#include "core/database/Connection.h"
#include "core/database/DbError.h"

#include <algorithm>

namespace sv {

namespace {

struct Known {
    const char* table;
    const char* heading;
};

constexpr Known kKnown[] = {
    {"Genre", "Genres..."},   {"Mood", "Moods..."},      {"Occasion", "Occasions..."},
    {"PersonalRating", "Personal Ratings..."}, {"Rating", "Ratings..."}, {"Tempo", "Tempo..."},
};

// Closes the recordset however the operation ends.
struct Closing {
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
    rs.open(selectByData("[Data] asc, [ID] asc"));
    std::vector<Entry> out;
    for (; !rs.eof(); rs.moveNext()) {
        Entry e;
        e.id = rs.value(QStringLiteral("ID")).toLongLong();
        const QVariant d = rs.value(QStringLiteral("Data"));
        e.data = d.isNull() ? QString() : d.toString();
        out.push_back(e);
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

void LookupList::openAt(qint64 id) {
    db::Recordset& rs = *rs_;
    if (rs.isOpen()) rs.close();
    rs.open(selectByData("[Data] desc"));
    if (!rs.eof()) rs.find(QStringLiteral("[ID] = ") + QString::number(id));
}

std::optional<LookupList::Entry> LookupList::find(qint64 id) {
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    openAt(id);
    if (rs.eof()) return std::nullopt;
    const QVariant d = rs.value(QStringLiteral("Data"));
    return Entry{rs.value(QStringLiteral("ID")).toLongLong(), d.isNull() ? QString() : d.toString()};
}

qint64 LookupList::nextId() {
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    if (rs.isOpen()) rs.close();
    rs.open(selectByData("[ID] desc"));
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.value(QStringLiteral("ID"));
        if (!v.isNull()) return v.toLongLong() + 1;
    }
    return 0;
}

qint64 LookupList::add(const QString& data, std::optional<qint64> id) {
    const std::shared_ptr<db::Connection>& conn = rs_->activeConnection();
    if (!conn || !conn->isOpen()) throw db::dbError(db::kErrConnectionInvalid, "FrmBuffer");
    // The write lock is taken before the largest ID is read, so no other writer can take the
    // same number in between.
    conn->beginTrans();
    try {
        const qint64 newId = id ? *id : nextId();
        db::Recordset& rs = *rs_;
        Closing closing{rs};
        rs.open(selectByData("[ID] desc"));
        rs.addNew();
        rs.setValue(QStringLiteral("ID"), newId);
        rs.setValue(QStringLiteral("Data"), data);
        rs.update();
        rs.close();
        conn->commitTrans();
        return newId;
    } catch (...) {
        if (conn->inTransaction()) {
            try {
                conn->rollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
}

bool LookupList::change(qint64 id, const QString& idText, const QString& data) {
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    openAt(id);
    if (rs.eof()) return false;
    rs.setValue(QStringLiteral("ID"), idText);
    rs.setValue(QStringLiteral("Data"), data);
    rs.update();
    return true;
}

bool LookupList::remove(qint64 id) {
    db::Recordset& rs = *rs_;
    Closing closing{rs};
    openAt(id);
    if (rs.eof()) return false;
    rs.deleteCurrent();
    return true;
}

}  // namespace sv
