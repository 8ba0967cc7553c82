#pragma once
// A picture object as the controls store and draw it: a bitmap (type 1) or an icon (type 3)
// with its pixels. Sizes are reported in HIMETRIC (hundredths of a millimetre), the unit the
// controls turn into pixels with their surface's conversion when they lay a picture out.
// Pictures travel through property bags and late-bound members as a QVariant map so that
// no custom meta type has to be shared between a host and a control library.

#include <QImage>
#include <QString>
#include <QVariant>

namespace sv {

class Picture {
public:
    enum Type { None = 0, Bitmap = 1, Icon = 3 };

    Picture() = default;
    Picture(QImage image, Type type);

    // Loads a picture file; ".ico" files become icons, every other format a bitmap.
    // A missing or unreadable file gives a null picture.
    static Picture fromFile(const QString& path);

    bool isNull() const { return image_.isNull(); }
    Type type() const { return isNull() ? None : type_; }
    const QImage& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    double himetricWidth() const;
    double himetricHeight() const;

    QVariant toVariant() const;  // null QVariant for a null picture
    static Picture fromVariant(const QVariant& value);
    static bool isPictureVariant(const QVariant& value);

    bool operator==(const Picture& other) const { return type() == other.type() && image_ == other.image_; }

private:
    QImage image_;
    Type type_ = None;
};

}  // namespace sv
