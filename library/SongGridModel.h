#pragma once
// The song grid's rows: a table model of 36 cells a row, each cell a value as the database
// delivered it (Null left empty) and optionally one picture of the grid's cell picture list.
// Rows and columns are numbered from 1 in the grid operations. Between beginFill() and
// endFill() rows are appended and written without telling any view; the views see the
// result once, so a fill causes no repainting row by row.
//
// A row keeps the engine's bytes of its cells in one block and makes a cell's value when it
// is asked for (a view asks only for the rows it shows), so filling tens of thousands of rows
// costs one allocation a row rather than one a cell.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QVariant>

#include <array>
#include <memory>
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
    void setCellValue(int row, int column, QVariant&& value);
    QVariant cellValue(int row, int column) const;
    // A cell as the engine holds it: Null, text, a whole number, a stored date, each written
    // as text (UTF-8), or bytes. The bytes are copied; a cell of bytes reads as a byte array,
    // so that bytes that spell a number are not taken for one.
    enum class RawType : quint8 { Null, Text, Integer, Real, Date, Blob };
    struct RawCell {
        RawType type = RawType::Null;
        const char* data = nullptr;
        int size = 0;
    };
    // Sets every cell of a row from the engine's cells (cells[c - 1] for column c).
    void setRawCells(int row, const std::array<RawCell, kColumns>& cells);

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
    // A date as the library stores it ("yyyy-MM-ddThh:mm:ss"), read without the time-zone
    // machinery of a general parse; the stored dates carry no zone. Invalid if not that form.
    static QDateTime storedDate(const char* text, int size);
    // The leading number of a text, as a number column sorts it (blanks skipped, 0 if none).
    static double leadingNumber(const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    enum class Tag : quint8 { Null, Text, Integer, Real, Date, Blob, Value };
    struct Row {
        QByteArray bytes;                          // the cells' text, back to back
        std::array<quint32, kColumns + 1> starts;  // cell c's text is bytes[starts[c], starts[c + 1])
        std::array<Tag, kColumns> tags;
        std::array<qint8, kColumns> images;
        std::unique_ptr<std::array<QVariant, kColumns>> values;  // cells set as values
        Row() {
            starts.fill(0);
            tags.fill(Tag::Null);
            images.fill(-1);
        }
    };
    static QVariant decode(const Row& row, int c);
    Row* rowAt(int row, int column);
    const Row* rowAt(int row, int column) const;

    std::vector<Row> rows_;
    QList<QIcon> images_;
    bool filling_ = false;
};

}  // namespace sv
