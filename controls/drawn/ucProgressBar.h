#pragma once
// The drawn progress bar control: ten looks, an optional percentage text, painted into a back
// buffer that grows with the control and is shown in one copy.

#include "controls/drawn/DrawingSurface.h"
#include "controls/drawn/ProgressBarModel.h"
#include "controls/drawn/ProgressBarPainter.h"
#include "controls/host/Control.h"

#include <QFont>
#include <QImage>

namespace sv {

class ucProgressBar : public Control, public DrawingSurface {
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
    Q_PROPERTY(qlonglong hwnd READ hwnd WRITE setHwnd)
    Q_PROPERTY(qlonglong hDC READ hDC WRITE setHDC)

public:
    static constexpr const char* kProgId = "Sonavelle.ucProgressBar";
    static constexpr std::uint32_t kDefaultColor = 0x8000000D;  // system highlight

    explicit ucProgressBar(QWidget* parent = nullptr);
    ~ucProgressBar() override;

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

    // The window whose client rectangle sizes the bar: the control's own window (as its
    // window handle reads) unless another window of the program was assigned; a handle no
    // window of the program has sizes the bar by its own window again.
    qlonglong hwnd() const;
    void setHwnd(qlonglong handle);
    // The handle of the drawing surface, the back buffer, which is also what the bar shows:
    // the drawing methods take it (or a drawn button's hDC) as their dc. Assigning any value
    // acquires the surface anew (it grows to the control's size).
    qlonglong hDC() const { return surfaceHandle(); }
    void setHDC(qlonglong) { acquireSurface(); }

    Q_INVOKABLE void DrawProgressBar();
    // Copies a width x height block of the back buffer from (sourceX, sourceY) to (destX,
    // destY) of the surface whose handle is dc; a width or height of 0 or less stands for the
    // back buffer's. A dc no surface has, or a block not wholly inside the back buffer, is
    // refused (error 5); of a block that reaches past the target only what lands on it is
    // copied.
    Q_INVOKABLE void pDraw(qlonglong dc, int sourceX, int sourceY, int width, int height, int destX, int destY);
    // A one-pixel line into dc, end point left out; a dc no surface has is refused (error 5).
    Q_INVOKABLE void DrawLine(int x1, int y1, int x2, int y2, qlonglong dc, uint color);
    // One line per row or column into dc; both colours are written back as RGB. It never
    // fails: with a dc no surface has it draws nothing.
    Q_INVOKABLE void DrawGradient(uint& color1, uint& color2, int x1, int y1, int x2, int y2, qlonglong dc,
                                  bool& vertical);

    // The back buffer as last painted (at least the control's size; it never shrinks).
    const QImage& backBuffer() const { return buffer_; }
    // The control's current look, cut from the back buffer.
    QImage snapshot() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QImage& drawingImage() override { return buffer_; }
    void showDrawing() override { update(); }
    // The surface of dc, or none after raising error 5.
    DrawingSurface* target(qlonglong dc);
    void acquireSurface();
    void render();
    QRect clientRect() const;

    ProgressBarModel model_;
    ProgressBarLook look_;
    QImage buffer_;
    WId sizingWindow_ = 0;  // 0: the control's own window
};

}  // namespace sv
