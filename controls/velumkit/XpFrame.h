/*
 * Declares a frame control whose properties are open to Qt's meta-object system through
 * Q_PROPERTY. Setters store the value, report the change and refresh what depends on it. Painting
 * uses a surface prepared in advance, so layoutPass must have run after the last change of size,
 * font, caption or back colour.
 */
#pragma once
// xpFrame: a group frame with a rounded XP outline painted from a small frame picture and a
// caption set into its top edge.

#include "controls/velumkit/MouseControl.h"

#include <QImage>

class QLabel;

namespace sv::velumkit {

class XpFrame : public MouseControl {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpFrame")
    Q_CLASSINFO("DispIds", "Enabled=-514;Font=-512;BackColor=0x68030001;Caption=0x68030000")
    Q_CLASSINFO("EventIds", "Click=-600;dblClick=-601;MouseDown=-605;MouseMove=-606;MouseUp=-607")
    Q_CLASSINFO("Help.Enabled",
                "Restituisce o imposta un valore che determina se un oggetto è in grado di rispondere agli eventi generati dall'utente.")
    Q_CLASSINFO("Help.Font", "Restituisce o imposta un oggetto Font.")
    Q_CLASSINFO("Help.BackColor",
                "Restituisce o imposta il colore di sfondo utilizzato per la visualizzazione di testo e grafica in un oggetto.")
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    static constexpr QRgb kCaptionEnabled = 0xFF0046D5;   // RGB(0, 70, 213)
    static constexpr QRgb kCaptionDisabled = 0xFFA1A192;  // RGB(161, 161, 146)

    explicit XpFrame(QWidget* parent = nullptr);

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    bool Enabled() const { return isEnabled(); }
    void setEnabledProperty(bool v);
    QFont Font() const { return font_; }
    void setFontProperty(const QFont& f);
    uint BackColor() const { return backColor_; }
    void setBackColor(uint v);
    QString Caption() const;
    void setCaption(const QString& v);

    // The label stays owned by the frame; callers must not delete it.
    QLabel* captionLabel() const { return label_; }
    // The frame drawn on its surface (outline pieces, caption label not included).
    QImage surfaceImage() const { return surface_; }

signals:
    void Click();
    void dblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutPass();
    // Reads isEnabled() and backColor_, so call it after either has changed.
    void applyCaptionColor();

    // Child widget deleted by Qt together with the frame; its text is the only store of Caption.
    QLabel* label_;
    // Holds the font as it was set; QWidget::font() may differ by what it inherits from the
    // parent.
    QFont font_;
    uint backColor_ = 0x8000000F;
    // Source picture for the outline, taken once in the constructor and only read afterwards.
    QImage picture_;
    // Rebuilt whole by layoutPass; paintEvent only copies it.
    QImage surface_;
    ChildClicks labelClicks_;
};

}  // namespace sv::velumkit
