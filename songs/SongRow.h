#pragma once
// The values of one new row of table MP3, in the order they are written, each field at most
// once (a field written again keeps its place and takes the later value). A field that was
// never set is not written and keeps the table's default.

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace sv {

class SongRow {
public:
    void set(const QString& field, const QVariant& value);
    bool has(const QString& field) const;
    // The value of a field, a null QVariant when it was not set. Names without regard to case.
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    const std::vector<std::pair<QString, QVariant>>& fields() const { return fields_; }

private:
    // Room made at the first field: a song's row has about this many, set one by one.
    static constexpr std::size_t kTypicalFields = 32;
    std::vector<std::pair<QString, QVariant>> fields_;
};

}  // namespace sv
