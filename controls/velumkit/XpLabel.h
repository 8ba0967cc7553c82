/*
 * Declares a caption control that keeps each property in a field of its own, except the caption
 * text, which lives in the child label. The fields are inputs to layoutPass and paintEvent, so a
 * change shows only after a refresh. The numeric and boolean initial values equal those set by
 * initProperties, and the ranged ones are held within their limits by the setters and by
 * readProperties.
 */
#pragma once
// xpLabel: a caption with an optional flat border, horizontal and vertical alignment and
// optional automatic sizing.

#include "controls/velumkit/MouseControl.h"

class QLabel;

namespace sv::velumkit {

class XpLabel : public MouseControl {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Velumkit.xpLabel")
    Q_CLASSINFO("DispIds", "Caption=0x68030009;BorderStyle=0x68030008;BackStyle=0x68030007;BackColor=0x68030006;"
                           "ForeColor=0x68030005;Alignment=0x68030004;AlnVerticale=0x68030003;AutoSize=0x68030002;"
                           "Enabled=0x68030001;Font=0x68030000")
    Q_CLASSINFO("EventIds", "Click=1;dblClick=2;MouseDown=3;MouseMove=4;MouseUp=5")
    Q_CLASSINFO("Help.BorderStyle", "Restituisce o imposta lo stile del bordo si un oggetto.")
    Q_CLASSINFO("Help.BackColor", "Definisce il colore di sfondo dell'oggetto.")
    Q_CLASSINFO("Help.ForeColor", "Restituisce o imposta il colore di primo piano dell'oggetto.")
    Q_CLASSINFO("Help.Alignment", "Restituisce o imposta l'allineamento orizzontale dell'oggetto xpLabel.")
    Q_CLASSINFO("Help.AlnVerticale", "Restituisce o imposta l'allineamento verticale dell'oggetto xpLabel.")
    Q_CLASSINFO("Help.Font", "Restituisce o imposta un oggetto Font.")
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int AlnVerticale READ AlnVerticale WRITE setAlnVerticale)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)

public:
    explicit XpLabel(QWidget* parent = nullptr);

    void initProperties() override;
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;
    // Runs a full pass whichever ambient property changed, since tool tip, colours and metrics are
    // all refreshed there.
    void ambientChanged(const QString&) override { layoutPass(); }

    QString Caption() const;
    void setCaption(const QString& v);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int v);
    uint BackColor() const { return backColor_; }
    void setBackColor(uint v);
    uint ForeColor() const { return foreColor_; }
    void setForeColor(uint v);
    int Alignment() const { return alignment_; }
    void setAlignment(int v);
    int AlnVerticale() const { return alnVerticale_; }
    void setAlnVerticale(int v);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool v);
    // Reports the stored flag, not QWidget::isEnabled().
    bool Enabled() const { return enabled_; }
    void setEnabledProperty(bool v);
    QFont Font() const { return font_; }
    void setFontProperty(const QFont& f);

    QLabel* captionLabel() const { return label_; }

signals:
    void Click();
    void dblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPass();
    void applyAlignment();
    // True means the value was refused and an error raised; the caller must return.
    bool refuse(int v, int low, int high);

    // Owned through Qt's parent link, and the only place the caption text is kept.
    QLabel* label_;
    // 0 draws no border and takes no margin; 1 does both.
    int borderStyle_ = 1;
    int backStyle_ = 1;
    uint backColor_ = 0x8000000F;
    uint foreColor_ = 0x80000008;
    // 0 left, 1 right, 2 centre.
    int alignment_ = 0;
    // 0 top, 1 near the middle, 2 bottom; carried out by moving the label.
    int alnVerticale_ = 0;
    bool autoSize_ = false;
    bool enabled_ = true;
    // May be ahead of the layout: setFontProperty stores it, and the sizes follow at the next
    // pass.
    QFont font_;
    // True while layoutPass runs, so that the resize it causes does not start another pass.
    bool laying_ = false;
    ChildClicks labelClicks_;
};

}  // namespace sv::velumkit
