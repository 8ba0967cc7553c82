/*
 * Holds the rows of the song grid and serves them to Qt views. A row is filled either cell by cell
 * with QVariants or at once from the engine's bytes, and a tag per cell tells decode where the
 * value lies. Cell operations count from 1 and go through rowAt, which throws on a bad number; the
 * Qt overrides count from 0. Outside a fill, changes to rows and cells send their own model
 * signals, while between beginFill and endFill the model reports no rows and one reset covers
 * everything.
 */
#include "library/SongGridModel.h"

#include "core/Error.h"
#include "library/GridColumns.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

namespace sv {

namespace {
// The grid's own error when a row or column does not exist.
constexpr int kOutOfRange = 35600;
}

SongGridModel::SongGridModel(QObject* parent) : QAbstractTableModel(parent) {}

SongGridModel::Row* SongGridModel::rowAt(int row, int column) {
    return const_cast<Row*>(static_cast<const SongGridModel*>(this)->rowAt(row, column));
}

// The column is checked too, although only the row is returned, so callers can index the row's
// arrays with column - 1. The pointer holds only until rows_ grows, is cleared or is sorted.
const SongGridModel::Row* SongGridModel::rowAt(int row, int column) const {
    if (row < 1 || row > rowTotal() || column < 1 || column > kColumns)
        throw Error(kOutOfRange, "Index out of bounds", errorSource("vbalGrid"));
    return &rows_[row - 1];
}

void SongGridModel::clearRows() {
    // The next fill is likely about as long: keep room for it.
    const size_t room = rows_.size();
    // beginFill has already opened a model reset, and a second one must not be nested inside it.
    if (filling_) {
        rows_.clear();
        rows_.reserve(room);
        return;
    }
    beginResetModel();
    rows_.clear();
    rows_.reserve(room);
    endResetModel();
}

int SongGridModel::appendRow() {
    const int n = rowTotal();
    if (filling_) {
        rows_.emplace_back();
    } else {
        // Qt counts from 0, so the new row's index is the old row count, while the caller gets
        // that plus one: in an empty grid, index 0 and row 1.
        beginInsertRows({}, n, n);
        rows_.emplace_back();
        endInsertRows();
    }
    return n + 1;
}

void SongGridModel::setCellValue(int row, int column, const QVariant& value) {
    setCellValue(row, column, QVariant(value));
}

void SongGridModel::setCellValue(int row, int column, QVariant&& value) {
    Row* r = rowAt(row, column);
    if (value.isNull()) {
        // Only the tag changes. An older QVariant may stay in values, unseen, because decode looks
        // at the tag first.
        r->tags[column - 1] = Tag::Null;
    } else {
        if (!r->values) r->values = std::make_unique<std::array<QVariant, kColumns>>();
        (*r->values)[column - 1] = std::move(value);
        r->tags[column - 1] = Tag::Value;
    }
    if (!filling_) {
        const QModelIndex i = index(row - 1, column - 1);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

void SongGridModel::setRawCells(int row, const std::array<RawCell, kColumns>& cells) {
    Row* r = rowAt(row, 1);
    qsizetype total = 0;
    // Adding up the sizes first lets the block be sized once. Cells "ab", Null and "7" give the
    // bytes "ab7" and the starts 0, 2, 2, 3: a Null cell takes no room.
    for (const RawCell& c : cells) total += c.type == RawType::Null ? 0 : c.size;
    r->bytes.resize(total);
    char* out = r->bytes.data();
    quint32 at = 0;
    for (int c = 0; c < kColumns; ++c) {
        const RawCell& cell = cells[c];
        r->starts[c] = at;
        switch (cell.type) {
        case RawType::Null: r->tags[c] = Tag::Null; break;
        case RawType::Text: r->tags[c] = Tag::Text; break;
        case RawType::Integer: r->tags[c] = Tag::Integer; break;
        case RawType::Real: r->tags[c] = Tag::Real; break;
        case RawType::Date: r->tags[c] = Tag::Date; break;
        case RawType::Blob: r->tags[c] = Tag::Blob; break;
        }
        // An empty cell may carry a null data pointer, which memcpy must not be given even for
        // size 0.
        if (cell.type != RawType::Null && cell.size > 0) {
            std::memcpy(out + at, cell.data, size_t(cell.size));
            at += quint32(cell.size);
        }
    }
    // The extra entry closes the last cell, so decode can read starts[c + 1] for every column.
    r->starts[kColumns] = at;
    r->values.reset();
    if (!filling_) emit dataChanged(index(row - 1, 0), index(row - 1, kColumns - 1), {Qt::DisplayRole});
}

QVariant SongGridModel::decode(const Row& r, int c) {
    const Tag tag = r.tags[c];
    if (tag == Tag::Null) return {};
    if (tag == Tag::Value) return (*r.values)[c];
    const char* p = r.bytes.constData() + r.starts[c];
    const int n = int(r.starts[c + 1] - r.starts[c]);
    switch (tag) {
    case Tag::Integer: {
        const qlonglong v = QByteArrayView(p, n).toLongLong();
        // Whole numbers come back as int where they fit and as qlonglong otherwise, the same rule
        // as in SongQuery::value: 2147483647 is an int, 2147483648 is not.
        if (v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
        return QVariant(v);
    }
    case Tag::Real:
        return QVariant(QByteArrayView(p, n).toDouble());
    case Tag::Blob:
        return QVariant(QByteArray(p, n));
    case Tag::Date: {
        const QDateTime d = storedDate(p, n);
        if (d.isValid()) return d;
        return QString::fromUtf8(p, n);
    }
    default:
        return QString::fromUtf8(p, n);
    }
}

QDateTime SongGridModel::storedDate(const char* p, int n) {
    auto num = [&](int at, int len) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            if (p[i] < '0' || p[i] > '9') return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    // The length is tested first, which makes the fixed positions up to p[18] readable. In
    // "2024-03-05T14:07:09" the numbers start at 0, 5, 8, 11, 14 and 17.
    if (n != 19 || p[4] != '-' || p[7] != '-' || (p[10] != 'T' && p[10] != ' ') || p[13] != ':' || p[16] != ':')
        return {};
    const QDate date(num(0, 4), num(5, 2), num(8, 2));
    const QTime time(num(11, 2), num(14, 2), num(17, 2));
    if (!date.isValid() || !time.isValid()) return {};
    // UTC keeps the stored clock reading as it is; in local time, an hour skipped by a
    // daylight-saving change would not exist.
    return QDateTime(date, time, Qt::UTC);
}

QVariant SongGridModel::cellValue(int row, int column) const {
    return decode(*rowAt(row, column), column - 1);
}

void SongGridModel::setCellImage(int row, int column, int image) {
    rowAt(row, column)->images[column - 1] = static_cast<qint8>(image < 0 || image > 127 ? -1 : image);
    if (!filling_) {
        const QModelIndex i = index(row - 1, column - 1);
        emit dataChanged(i, i, {Qt::DecorationRole});
    }
}

int SongGridModel::cellImage(int row, int column) const {
    return rowAt(row, column)->images[column - 1];
}

void SongGridModel::beginFill() {
    if (filling_) return;
    beginResetModel();
    filling_ = true;
}

void SongGridModel::endFill() {
    if (!filling_) return;
    // The flag goes down first: views ask for rowCount as soon as the reset ends and would find 0
    // rows if it were still set.
    filling_ = false;
    endResetModel();
}

// Reads blanks, a sign, digits and one decimal point, and stops at the first other character:
// "12.5 kHz" gives 12.5, "3/12" gives 3 and "1e5" gives 1. A sign or point without digits counts
// as 0.
double SongGridModel::leadingNumber(const QString& text) {
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text.at(i).isSpace()) ++i;
    const int start = i;
    if (i < n && (text.at(i) == QChar('-') || text.at(i) == QChar('+'))) ++i;
    bool digits = false;
    while (i < n && text.at(i).isDigit()) ++i, digits = true;
    if (i < n && text.at(i) == QChar('.')) {
        ++i;
        while (i < n && text.at(i).isDigit()) ++i, digits = true;
    }
    if (!digits) return 0.0;
    return QStringView(text).mid(start, i - start).toDouble();
}

void SongGridModel::sortRows(int column, int order, int sortType) {
    if (column < 1 || column > kColumns) return;
    const int c = column - 1;
    const size_t n = rows_.size();
    // The sort works on row numbers and on keys made once per row, so no cell is decoded again at
    // each comparison and the rows themselves move only once, at the end.
    std::vector<size_t> idx(n);
    std::iota(idx.begin(), idx.end(), size_t{0});
    const bool descending = order == kDescending;

    if (sortType == GridColumns::kSortNumbers) {
        std::vector<double> keys(n);
        for (size_t i = 0; i < n; ++i) {
            const QVariant v = decode(rows_[i], c);
            keys[i] = v.isNull() ? 0.0 : leadingNumber(v.toString());
        }
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
            // Descending swaps the operands instead of negating the result: equal keys then
            // compare false both ways, as stable_sort requires.
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    } else {
        std::vector<QString> keys(n);
        for (size_t i = 0; i < n; ++i) keys[i] = displayText(decode(rows_[i], c));
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
            const int r = QString::compare(keys[a], keys[b], Qt::CaseInsensitive);
            return descending ? r > 0 : r < 0;
        });
    }

    // This signal has to come before the persistent indexes are read, since views and selection
    // models may create theirs in answer to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<Row> sorted;
    sorted.reserve(n);
    std::vector<int> newPlace(n);
    for (size_t i = 0; i < n; ++i) {
        // newPlace is the inverse of idx. Keys 30, 10, 20 in ascending order give idx 1, 2, 0 and
        // newPlace 2, 0, 1, so a persistent index on old row 0 moves to row 2.
        newPlace[idx[i]] = static_cast<int>(i);
        sorted.push_back(std::move(rows_[idx[i]]));
    }
    rows_ = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& p : before) after.push_back(index(newPlace[p.row()], p.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString SongGridModel::displayText(const QVariant& value) {
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The general date form: the date alone at midnight, else date and time.
        if (dt.time() == QTime(0, 0)) return QLocale().toString(dt.date(), QLocale::ShortFormat);
        return QLocale().toString(dt.date(), QLocale::ShortFormat) + QChar(' ') +
               QLocale().toString(dt.time(), QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

int SongGridModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, so a valid parent has no rows. Answering 0 during a fill keeps views
    // away from rows that are still being written.
    return parent.isValid() || filling_ ? 0 : rowTotal();
}

int SongGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant SongGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || filling_ || index.row() >= rowTotal() || index.column() >= kColumns) return {};
    const Row& r = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        QString text = displayText(decode(r, index.column()));
        if (role == Qt::DisplayRole) {
            // Multi-line texts (lyrics, comments) read as one line in a cell.
            const qsizetype nl = text.indexOf(QChar('\n'));
            // "one\ntwo" shows as "one" and an ellipsis; trimming also removes the CR of a CR LF
            // line end. The tooltip keeps its lines and is cut at 600 characters instead.
            if (nl >= 0) text = text.left(nl).trimmed() + QStringLiteral(" \u2026");
        } else if (text.size() > 600) {
            text = text.left(600) + QStringLiteral("\u2026");
        }
        return text;
    }
    case Qt::DecorationRole: {
        const int image = r.images[index.column()];
        if (image >= 0 && image < images_.size()) return images_.at(image);
        return {};
    }
    case Qt::TextAlignmentRole: {
        const int a = GridColumns::definitions()[index.column()].alignment;
        return QVariant::fromValue(Qt::AlignVCenter | (a == 1 ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant SongGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(GridColumns::definitions()[section].key);
    return {};
}

}  // namespace sv
