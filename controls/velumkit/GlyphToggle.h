#pragma once
// Shared body of the check box and the option button: a state glyph beside a caption label,
// glyph changes on press, hover and leave, and the caption and colour properties.
// Hover ends on the leave event the control gets when the pointer leaves it; no timer
// watches the pointer.

#include "controls/velumkit/MouseControl.h"

#include <QImage>

class QLabel;

namespace sv::velumkit {

class GlyphToggle : public MouseControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(uint BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(uint ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int Alignment READ Alignment WRITE setAlignment)

public:
    static constexpr QRgb kDisabledCaption = 0xFFA1A192;  // RGB(161, 161, 146)
    enum GlyphState { Normal = 0, Hot = 1, Pressed = 2, Disabled = 3 };

    QString Caption() const;
    void setCaption(const QString& v);
    bool Enabled() const { return isEnabled(); }
    void setEnabledProperty(bool v);
    QFont Font() const { return font_; }
    void setFontProperty(const QFont& f);
    uint BackColor() const { return backColor_; }
    void setBackColor(uint v);
    uint ForeColor() const { return foreColor_; }
    void setForeColor(uint v);
    int Alignment() const { return alignment_; }
    void setAlignment(int v);

    // The glyph index shown now (4 x value + state offset), -1 before any.
    int glyphIndex() const { return glyphIndex_; }
    QLabel* captionLabel() const { return label_; }
    QLabel* glyphLabel() const { return glyph_; }

signals:
    void Click();
    void MouseOut();

protected:
    explicit GlyphToggle(QWidget* parent, QSize glyphSize);

    // The value part of the glyph index (0, 1 or 2), or -1 when the value has no glyph.
    virtual int valuePart() const = 0;
    virtual QImage glyphImage(int index) const = 0;
    virtual void layoutChildren() = 0;
    virtual void clicked() = 0;

    void showGlyph(GlyphState state);
    void showStateGlyph() { showGlyph(isEnabled() ? Normal : Disabled); }
    void applyCaptionColor();
    void applyFont();
    void applyBackColor();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QLabel* glyph_;
    QLabel* label_;
    QFont font_;
    uint backColor_ = 0x8000000F;
    uint foreColor_ = 0x80000008;
    int alignment_ = 0;

private:
    void press(QMouseEvent* e, QPointF surfacePos);
    void move(QMouseEvent* e, QPointF reported, QPointF surfacePos);
    void release(QMouseEvent* e, QPointF reported, bool inside);
    int glyphIndex_ = -1;
    QWidget* pressedOn_ = nullptr;
};

}  // namespace sv::velumkit
