/*
 * Declares a panel control whose look is held as six colours, a caption, a style and a theme, each
 * exposed as a Qt property. The six colour setters go through assign, which gets the field in
 * colors_ to change and the property's name. Caption, style and theme have setters of their own.
 * The drawn panel is held in image_, which surface hands out for reading.
 */
#pragma once
// The themed container panel control: header strip with a caption, shaded body, border; six
// colours, or one of twelve built-in themes. Child widgets sit on it like on any panel.

#include "controls/drawn/ContainerPainter.h"
#include "controls/host/Control.h"

#include <QImage>

namespace sv {

class XPContainer : public Control {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Sonavelle.XPContainer")
    Q_PROPERTY(uint BackDarkColor READ backDarkColor WRITE setBackDarkColor)
    Q_PROPERTY(uint BackLightColor READ backLightColor WRITE setBackLightColor)
    Q_PROPERTY(uint BorderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(uint HeaderDarkColor READ headerDarkColor WRITE setHeaderDarkColor)
    Q_PROPERTY(uint HeaderLightColor READ headerLightColor WRITE setHeaderLightColor)
    Q_PROPERTY(int Style READ style WRITE setStyle)
    Q_PROPERTY(uint TextColor READ textColor WRITE setTextColor)
    Q_PROPERTY(int Theme READ theme WRITE setTheme)

public:
    // The same text stands in the class info above, where it is read through the meta-object. A
    // change to one has to be made to the other.
    static constexpr const char* kProgId = "Sonavelle.XPContainer";

    explicit XPContainer(QWidget* parent = nullptr);

    // The nine keys, read straight into the fields (stored colours win over a stored theme).
    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    uint backDarkColor() const { return colors_.backDark; }
    // The name passed on is spelled exactly like the Q_PROPERTY; the other five colour setters
    // follow the same pattern.
    void setBackDarkColor(uint v) { assign(colors_.backDark, v, "BackDarkColor"); }
    uint backLightColor() const { return colors_.backLight; }
    void setBackLightColor(uint v) { assign(colors_.backLight, v, "BackLightColor"); }
    uint borderColor() const { return colors_.border; }
    void setBorderColor(uint v) { assign(colors_.border, v, "BorderColor"); }
    uint headerDarkColor() const { return colors_.headerDark; }
    void setHeaderDarkColor(uint v) { assign(colors_.headerDark, v, "HeaderDarkColor"); }
    uint headerLightColor() const { return colors_.headerLight; }
    void setHeaderLightColor(uint v) { assign(colors_.headerLight, v, "HeaderLightColor"); }
    uint textColor() const { return colors_.text; }
    void setTextColor(uint v) { assign(colors_.text, v, "TextColor"); }
    QString caption() const { return caption_; }
    void setCaption(const QString& v);
    int style() const { return style_; }
    void setStyle(int v);
    int theme() const { return theme_; }
    void setTheme(int v);

    const ContainerColors& colors() const { return colors_; }

    // The panel as last drawn.
    const QImage& surface() const { return image_; }
    // Q_INVOKABLE lets a caller that knows the method only by name run it through Qt's
    // meta-object.
    Q_INVOKABLE void RedrawContainer();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // Takes the field by reference, so it must be a member that lives as long as the control, as
    // the members of colors_ do.
    void assign(std::uint32_t& field, uint v, const char* name);

    ContainerColors colors_;
    QString caption_ = QStringLiteral("XPContainer");
    int style_ = 0;
    int theme_ = 0;
    QImage image_;
};

}  // namespace sv
