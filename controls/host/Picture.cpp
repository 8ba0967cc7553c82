/*
 * Wraps an image and its kind, and carries both through a variant map and back. The constructor
 * settles the pixel format, toVariant writes the map, and fromVariant reads it only when both keys
 * are present, so any other value ends as a null picture.
 */
#include "controls/host/Picture.h"

#include "controls/host/Twips.h"

#include <QFileInfo>
#include <QVariantMap>

namespace sv {

namespace {
const char* const kTypeKey = "PictureType";
const char* const kImageKey = "Image";
}  // namespace

// QImage's comparison takes the pixel format into account, so converting here lets equal pixels
// from differently stored images compare equal.
Picture::Picture(QImage image, Type type)
    : image_(image.convertToFormat(QImage::Format_ARGB32)), type_(type) {}

Picture Picture::fromFile(const QString& path) {
    QImage image(path);
    if (image.isNull()) return {};
    const bool icon = QFileInfo(path).suffix().compare(QStringLiteral("ico"), Qt::CaseInsensitive) == 0;
    return Picture(image, icon ? Icon : Bitmap);
}

// At 96 pixels per inch, 96 pixels give 2540 and 48 give 1270.
double Picture::himetricWidth() const { return Twips::himetricFromPixels(width()); }
double Picture::himetricHeight() const { return Twips::himetricFromPixels(height()); }

QVariant Picture::toVariant() const {
    if (isNull()) return {};
    QVariantMap map;
    map.insert(kTypeKey, int(type_));
    map.insert(kImageKey, image_);
    return map;
}

bool Picture::isPictureVariant(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return false;
    const QVariantMap map = value.toMap();
    return map.contains(kTypeKey) && map.contains(kImageKey);
}

Picture Picture::fromVariant(const QVariant& value) {
    if (!isPictureVariant(value)) return {};
    const QVariantMap map = value.toMap();
    const int type = map.value(kTypeKey).toInt();
    const QImage image = map.value(kImageKey).value<QImage>();
    if (image.isNull()) return {};
    return Picture(image, type == Icon ? Icon : Bitmap);
}

}  // namespace sv
