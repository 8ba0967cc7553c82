#pragma once
// An image control of a window: shows its Picture at its top-left corner, with nothing behind
// it. The picture is set by name ("Picture"), as the icon strip routines do.

#include "controls/host/Picture.h"

#include <QVariant>
#include <QWidget>

namespace sv {

class ImageBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant Picture READ pictureValue WRITE setPicture)

public:
    explicit ImageBox(QWidget* parent = nullptr);

    QVariant pictureValue() const { return picture_.toVariant(); }
    void setPicture(const QVariant& value);
    const sv::Picture& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    sv::Picture picture_;
};

}  // namespace sv
