/*
 * Keeps named values in insertion order, compares them loosely enough to recognise defaults, and
 * converts the whole bag to JSON and back. Lookups by name go through indexOf, and the typed reads
 * build on read, each deciding which stored kinds it accepts. JSON keeps fewer types than
 * QVariant, so a value may return as another numeric type; sameValue is written to treat such
 * values as equal.
 */
#include "controls/host/PropertyBag.h"

#include "controls/host/Picture.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace sv {

namespace {

// Bool is left out, so sameValue finds true and 1 different, readColor refuses a Bool, and readInt
// and readBool handle it in a branch of their own.
bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QJsonValue fontToJson(const QFont& f) {
    QJsonObject o;
    o.insert("name", f.family());
    o.insert("size", f.pointSizeF());
    o.insert("bold", f.bold());
    o.insert("italic", f.italic());
    o.insert("underline", f.underline());
    o.insert("strikeout", f.strikeOut());
    return QJsonObject{{"$font", o}};
}

QFont fontFromJson(const QJsonObject& o) {
    QFont f(o.value("name").toString());
    const double size = o.value("size").toDouble(8.25);
    // Qt reports a point size of -1 for a font sized in pixels, and setPointSizeF needs a positive
    // value, so a size outside the range leaves the one the font was constructed with.
    if (size > 0 && size < 2000) f.setPointSizeF(size);
    f.setBold(o.value("bold").toBool());
    f.setItalic(o.value("italic").toBool());
    f.setUnderline(o.value("underline").toBool());
    f.setStrikeOut(o.value("strikeout").toBool());
    return f;
}

// PNG is lossless and keeps the alpha channel, so the decoded pixels can equal the stored ones.
QJsonValue pictureToJson(const Picture& p) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    p.image().save(&buffer, "PNG");
    QJsonObject o{{"type", int(p.type())}, {"png", QString::fromLatin1(png.toBase64())}};
    return QJsonObject{{"$picture", o}};
}

QVariant pictureFromJson(const QJsonObject& o) {
    QImage image;
    image.loadFromData(QByteArray::fromBase64(o.value("png").toString().toLatin1()), "PNG");
    // Data that does not decode gives an invalid variant. fromJson still stores it under its key,
    // and readPicture then returns a null variant.
    if (image.isNull()) return {};
    return Picture(image, o.value("type").toInt() == Picture::Icon ? Picture::Icon : Picture::Bitmap)
        .toVariant();
}

}  // namespace

// Returns the first match or -1. Since write looks here before appending, a bag never holds two
// keys that differ only in case.
int PropertyBag::indexOf(const QString& name) const {
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The default stands in for a missing key only. An entry that stores an invalid variant is
// returned as it is, and it is the typed reads that turn it into their default.
QVariant PropertyBag::read(const QString& name, const QVariant& defaultValue) const {
    const int i = indexOf(name);
    return i >= 0 ? entries_[i].second : defaultValue;
}

// Overwriting keeps the entry's place and the spelling of its key: after writing "Caption", a
// write to "CAPTION" changes the value under "Caption".
void PropertyBag::write(const QString& name, const QVariant& value) {
    const int i = indexOf(name);
    if (i >= 0)
        entries_[i].second = value;
    else
        entries_.append({name, value});
}

void PropertyBag::write(const QString& name, const QVariant& value, const QVariant& defaultValue) {
    // The comparison goes by value rather than by numeric type, so writing the integer 5 against a
    // default of 5.0 removes the entry.
    if (sameValue(value, defaultValue)) {
        remove(name);
        return;
    }
    write(name, value);
}

void PropertyBag::remove(const QString& name) {
    const int i = indexOf(name);
    if (i >= 0) entries_.removeAt(i);
}

// The order of the tests matters: invalid values, numbers, fonts and pictures each have their own
// idea of equality, and only what is left must match in type as well.
bool PropertyBag::sameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (isNumeric(a) && isNumeric(b)) {
        // One floating-point side is enough to compare as doubles, since a comparison in whole
        // numbers would lose the fraction.
        if (a.typeId() == QMetaType::Double || a.typeId() == QMetaType::Float ||
            b.typeId() == QMetaType::Double || b.typeId() == QMetaType::Float)
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    if (a.typeId() == QMetaType::QFont && b.typeId() == QMetaType::QFont) {
        const QFont fa = a.value<QFont>(), fb = b.value<QFont>();
        // These are the attributes fontToJson writes, so a difference in any other font attribute,
        // which JSON would not keep, does not count.
        return fa.family() == fb.family() && fa.pointSizeF() == fb.pointSizeF() && fa.bold() == fb.bold() &&
               fa.italic() == fb.italic() && fa.underline() == fb.underline() && fa.strikeOut() == fb.strikeOut();
    }
    // When only one side is a picture, fromVariant makes the other a null picture, which differs
    // from any picture that has pixels.
    if (Picture::isPictureVariant(a) || Picture::isPictureVariant(b))
        return Picture::fromVariant(a) == Picture::fromVariant(b);
    // Text "5" and the number 5 stop here as different.
    if (a.typeId() != b.typeId()) return false;
    return a == b;
}

// Order counts: two bags with the same entries in a different sequence are not equal.
bool PropertyBag::operator==(const PropertyBag& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first.compare(other.entries_[i].first, Qt::CaseInsensitive) != 0) return false;
        if (!sameValue(entries_[i].second, other.entries_[i].second)) return false;
    }
    return true;
}

int PropertyBag::readInt(const QString& name, int defaultValue) const {
    const QVariant v = read(name);
    if (!v.isValid()) return defaultValue;
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Converting a double that does not fit an int is undefined behaviour, so the range is checked
    // before the cast.
    if (!ok || !std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(d);
}

bool PropertyBag::readBool(const QString& name, bool defaultValue) const {
    const QVariant v = read(name);
    if (!v.isValid()) return defaultValue;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumeric(v)) return v.toDouble() != 0;
    // Only the words true and false count as text, in any case and with surrounding spaces; the
    // text "1" gives the default.
    const QString s = v.toString().trimmed();
    if (s.compare("true", Qt::CaseInsensitive) == 0) return true;
    if (s.compare("false", Qt::CaseInsensitive) == 0) return false;
    return defaultValue;
}

QString PropertyBag::readString(const QString& name, const QString& defaultValue) const {
    const QVariant v = read(name);
    if (!v.isValid()) return defaultValue;
    // Numbers and booleans are returned in text form, while fonts and maps count as the wrong
    // kind.
    if (v.typeId() == QMetaType::QFont || v.typeId() == QMetaType::QVariantMap) return defaultValue;
    return v.toString();
}

std::uint32_t PropertyBag::readColor(const QString& name, std::uint32_t defaultValue) const {
    const QVariant v = read(name);
    if (!v.isValid() || !isNumeric(v)) return defaultValue;
    const double d = v.toDouble();
    // Stored colours may be signed 32-bit values (system colours are negative then).
    if (!std::isfinite(d) || d < -2147483648.0 || d > 4294967295.0) return defaultValue;
    // Going through long long and the mask gives both spellings of a colour the same bits:
    // -2147483633 and 2147483663 each become 0x8000000F.
    return static_cast<std::uint32_t>(static_cast<long long>(d) & 0xFFFFFFFFll);
}

QFont PropertyBag::readFont(const QString& name, const QFont& defaultValue) const {
    const QVariant v = read(name);
    if (v.typeId() != QMetaType::QFont) return defaultValue;
    return v.value<QFont>();
}

QVariant PropertyBag::readPicture(const QString& name) const {
    const QVariant v = read(name);
    return Picture::isPictureVariant(v) ? v : QVariant();
}

QJsonObject PropertyBag::toJson() const {
    QJsonObject o;
    // JSON objects do not keep their order, so the entries are kept as a list of pairs.
    QJsonArray list;
    for (const Entry& e : entries_) {
        QJsonValue value;
        const QVariant& v = e.second;
        // Fonts and picture maps must be recognised before the text fallback, because toString
        // gives an empty string for a map.
        if (v.typeId() == QMetaType::QFont)
            value = fontToJson(v.value<QFont>());
        else if (Picture::isPictureVariant(v))
            value = pictureToJson(Picture::fromVariant(v));
        else if (v.typeId() == QMetaType::Bool)
            value = v.toBool();
        else if (isNumeric(v))
            value = v.toDouble();
        else if (!v.isValid())
            value = QJsonValue::Null;
        else
            value = v.toString();
        // Each entry becomes a two-element array of key and value, the shape fromJson looks for.
        list.append(QJsonArray{e.first, value});
    }
    o.insert("entries", list);
    return o;
}

// Rebuilds a bag through write, so a repeated key keeps its first place and takes its last value.
PropertyBag PropertyBag::fromJson(const QJsonObject& object) {
    PropertyBag bag;
    auto add = [&bag](const QString& key, const QJsonValue& value) {
        if (key.isEmpty()) return;
        if (value.isObject()) {
            const QJsonObject inner = value.toObject();
            if (inner.contains("$font"))
                bag.write(key, fontFromJson(inner.value("$font").toObject()));
            else if (inner.contains("$picture"))
                bag.write(key, pictureFromJson(inner.value("$picture").toObject()));
            // An object with neither marker is skipped, leaving no entry for its key.
            return;
        }
        if (value.isBool())
            bag.write(key, value.toBool());
        else if (value.isDouble()) {
            const double d = value.toDouble();
            // JSON numbers arrive as doubles. Whole ones below 9.0e15, where a double still holds
            // every integer exactly, become long long: a stored 3.0 returns as the integer 3,
            // which sameValue counts as equal, while 8.25 stays a double.
            if (d == std::floor(d) && std::fabs(d) < 9.0e15)
                bag.write(key, static_cast<long long>(d));
            else
                bag.write(key, d);
        } else if (value.isString())
            bag.write(key, value.toString());
        else if (value.isNull())
            bag.write(key, QVariant());
    };
    if (object.contains("entries") && object.value("entries").isArray()) {
        for (const QJsonValue& item : object.value("entries").toArray()) {
            const QJsonArray pair = item.toArray();
            // Items that are not pairs are passed over. A key that is not a string reads as empty,
            // and add drops it.
            if (pair.size() == 2) add(pair.at(0).toString(), pair.at(1));
        }
    } else {
        // A hand-written bag may be a plain object of keys.
        for (auto it = object.begin(); it != object.end(); ++it) add(it.key(), it.value());
    }
    return bag;
}

}  // namespace sv
