#include "library/SongGridModel.h"

#include "core/Error.h"
#include "library/GridColumns.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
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

const SongGridModel::Row* SongGridModel::rowAt(int row, int column) const {
    if (row < 1 || row > rowTotal() || column < 1 || column > kColumns)
        throw Error(kOutOfRange, "Index out of bounds", errorSource("vbalGrid"));
    return &rows_[row - 1];
}

void SongGridModel::clearRows() {
    if (filling_) {
        rows_.clear();
        return;
    }
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int SongGridModel::appendRow() {
    const int n = rowTotal();
    if (filling_) {
        rows_.emplace_back();
    } else {
        beginInsertRows({}, n, n);
        rows_.emplace_back();
        endInsertRows();
    }
    return n + 1;
}

void SongGridModel::setCellValue(int row, int column, const QVariant& value) {
    rowAt(row, column)->cells[column - 1] = value;
    if (!filling_) {
        const QModelIndex i = index(row - 1, column - 1);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

QVariant SongGridModel::cellValue(int row, int column) const {
    return rowAt(row, column)->cells[column - 1];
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
    filling_ = false;
    endResetModel();
}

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
    std::vector<size_t> idx(n);
    std::iota(idx.begin(), idx.end(), size_t{0});
    const bool descending = order == kDescending;

    if (sortType == GridColumns::kSortNumbers) {
        std::vector<double> keys(n);
        for (size_t i = 0; i < n; ++i) {
            const QVariant& v = rows_[i].cells[c];
            keys[i] = v.isNull() ? 0.0 : leadingNumber(v.toString());
        }
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    } else {
        std::vector<QString> keys(n);
        for (size_t i = 0; i < n; ++i) keys[i] = displayText(rows_[i].cells[c]);
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
            const int r = QString::compare(keys[a], keys[b], Qt::CaseInsensitive);
            return descending ? r > 0 : r < 0;
        });
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<Row> sorted;
    sorted.reserve(n);
    std::vector<int> newPlace(n);
    for (size_t i = 0; i < n; ++i) {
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
        QString text = displayText(r.cells[index.column()]);
        if (role == Qt::DisplayRole) {
            // Multi-line texts (lyrics, comments) read as one line in a cell.
            const qsizetype nl = text.indexOf(QChar('\n'));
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
