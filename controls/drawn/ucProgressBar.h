#pragma once
// The drawn progress bar control: ten looks, an optional percentage text, painted into a back
// buffer that grows with the control and is shown in one copy.

#include "controls/drawn/ProgressBarModel.h"
#include "controls/drawn/ProgressBarPainter.h"
#include "controls/host/Control.h"

#include <QFont>
#include <QImage>

namespace sv {

class ucProgressBar : public Control {
    Q_OBJECT
    Q_CLASSINFO("ProgId", "Sonavelle.ucProgressBar")
    Q_CLASSINFO("DispIds", "Value=0x68030000;Max=0x68030004")
    Q_PROPERTY(int BrushStyle READ brushStyle WRITE setBrushStyle)
    Q_PROPERTY(uint Color READ color WRITE setColor)
    Q_PROPERTY(QFont Font READ barFont WRITE setBarFont)
    Q_PROPERTY(QImage Image READ image WRITE setImage)
    Q_PROPERTY(int Min READ min WRITE setMin)
    Q_PROPERTY(int Max READ max WRITE setMax)
    Q_PROPERTY(int Orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int Scrolling READ scrolling WRITE setScrolling)
    Q_PROPERTY(bool ShowText READ showText WRITE setShowText)
    Q_PROPERTY(qlonglong Value READ value WRITE setValue)

public:
    static constexpr const char* kProgId = "Sonavelle.ucProgressBar";
    static constexpr std::uint32_t kDefaultColor = 0x8000000D;  // system highlight

    explicit ucProgressBar(QWidget* parent = nullptr);

    // The property bag: "Font", "BrushStyle", "Color", "Image", "Max", "Min", "Orientation",
    // "Scrolling", "ShowText", "Value" (the position in percent), in this order.
    void readProperties(const PropertyBag& bag) override;
    void writeProperties(PropertyBag& bag) const override;

    int brushStyle() const { return look_.brushStyle; }
    void setBrushStyle(int v);
    uint color() const { return look_.color; }
    void setColor(uint ole);
    QFont barFont() const { return look_.font; }
    void setBarFont(const QFont& f) { look_.font = f; }
    QImage image() const { return look_.image; }
    void setImage(const QImage& img);
    int min() const { return model_.min(); }
    void setMin(int v);
    int max() const { return model_.max(); }
    void setMax(int v);
    int orientation() const { return look_.orientation; }
    void setOrientation(int v);
    int scrolling() const { return look_.scrolling; }
    void setScrolling(int v);
    bool showText() const { return look_.showText; }
    void setShowText(bool v);
    qlonglong value() const { return model_.value(); }
    void setValue(qlonglong v);
    // The stored position in percent that the looks paint.
    int barPercent() const { return model_.percent(); }

    Q_INVOKABLE void DrawProgressBar();
    Q_INVOKABLE void DrawLine(int x1, int y1, int x2, int y2, uint color);
    Q_INVOKABLE void DrawGradient(uint& color1, uint& color2, int x1, int y1, int x2, int y2,
                                  bool& vertical);

    // The back buffer as last painted (at least the control's size; it never shrinks).
    const QImage& backBuffer() const { return buffer_; }
    // The control's current look, cut from the back buffer.
    QImage snapshot() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void acquireSurface();
    void render();

    ProgressBarModel model_;
    ProgressBarLook look_;
    QImage buffer_;
};

}  // namespace sv
