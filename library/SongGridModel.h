#pragma once
// The song grid's rows: a table model of 36 cells a row, each cell a value as the database
// delivered it (Null left empty) and optionally one picture of the grid's cell picture list.
// Rows and columns are numbered from 1 in the grid operations. Between beginFill() and
// endFill() rows are appended and written without telling any view; the views see the
// result once, so a fill causes no repainting row by row.

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <array>
#include <vector>

namespace sv {

class SongGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 36;
    static constexpr int kAscending = 1;
    static constexpr int kDescending = 2;

    explicit SongGridModel(QObject* parent = nullptr);

    void clearRows();
    int appendRow();  // the new row's number
    int rowTotal() const { return static_cast<int>(rows_.size()); }
    int columnTotal() const { return kColumns; }

    void setCellValue(int row, int column, const QVariant& value);
    QVariant cellValue(int row, int column) const;
    void setCellImage(int row, int column, int image);
    int cellImage(int row, int column) const;  // -1 for none

    void beginFill();
    void endFill();
    bool filling() const { return filling_; }
    void reserveRows(int count) { rows_.reserve(count); }

    // The cell pictures, numbered from 0.
    void setImageList(const QList<QIcon>& images) { images_ = images; }

    // Sorts all rows by one column, kAscending or kDescending, by GridColumns' sort type.
    // Rows with equal keys keep their order.
    void sortRows(int column, int order, int sortType);

    // How a cell value reads in the grid and on the song card.
    static QString displayText(const QVariant& value);
    // The leading number of a text, as a number column sorts it (blanks skipped, 0 if none).
    static double leadingNumber(const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        std::array<QVariant, kColumns> cells;
        std::array<qint8, kColumns> images;
        Row() { images.fill(-1); }
    };
    Row* rowAt(int row, int column);
    const Row* rowAt(int row, int column) const;

    std::vector<Row> rows_;
    QList<QIcon> images_;
    bool filling_ = false;
};

}  // namespace sv
