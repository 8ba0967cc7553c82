#pragma once
// The property bag a host keeps for each control: ordered entries whose keys compare without
// regard to case. Writing a value equal to its default stores nothing (and removes an older
// entry), so a bag holds only what differs from the control's defaults. Fonts (QFont) and
// pictures (Picture::toVariant) are stored whole.
//
// Bags are kept in form data as JSON: numbers, booleans and texts as themselves, fonts as
// {"$font": {...}}, pictures as {"$picture": {"type": n, "png": base64}}.

#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace sv {

class PropertyBag {
public:
    using Entry = QPair<QString, QVariant>;

    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    QVariant read(const QString& name, const QVariant& defaultValue = {}) const;
    void write(const QString& name, const QVariant& value, const QVariant& defaultValue);
    void write(const QString& name, const QVariant& value);  // always stored
    void remove(const QString& name);
    const QList<Entry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.isEmpty(); }

    // Typed reads: a value of the wrong kind counts as missing and gives the default.
    int readInt(const QString& name, int defaultValue) const;
    bool readBool(const QString& name, bool defaultValue) const;
    QString readString(const QString& name, const QString& defaultValue = {}) const;
    std::uint32_t readColor(const QString& name, std::uint32_t defaultValue) const;
    QFont readFont(const QString& name, const QFont& defaultValue) const;
    QVariant readPicture(const QString& name) const;  // Picture variant or null

    QJsonObject toJson() const;
    static PropertyBag fromJson(const QJsonObject& object);

    static bool sameValue(const QVariant& a, const QVariant& b);
    bool operator==(const PropertyBag& other) const;

private:
    int indexOf(const QString& name) const;
    QList<Entry> entries_;
};

}  // namespace sv
