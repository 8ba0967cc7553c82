#pragma once
// The application's own style for the editor window's tool bar and tab panes, drawing their
// backgrounds from a small copy. The style draws their edges with translucent one-pixel lines,
// and the raster engine hands every translucent line longer than a few dozen pixels to its
// worker threads in slices: on the window's first paint the hand-offs took longer than the
// drawing (a third of the paint). These backgrounds are the same all along an edge (the tool
// bar all across, a pane along each side), so they are drawn once a few pixels in size and each
// pixel of the copy is laid over the stretch of the real rectangle it stands for: a plain fill
// where it is opaque, the pixel itself stretched where it is translucent. The result is the
// style's own drawing pixel for pixel (a test compares them); any other style, element or
// painter (scaled, not opaque) is drawn by the style as it is.

#include <QProxyStyle>

namespace sv::quillpad {

class StretchedFrameStyle : public QProxyStyle {
public:
    // A new style of the kind named (e.g. "fusion"); the application's style is not touched.
    explicit StretchedFrameStyle(const QString& baseKey);

    // One for the program's windows, of the application style's kind.
    static QStyle* forWindows();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    bool stretches_ = false;  // only the style whose edges are known to be uniform
};

}  // namespace sv::quillpad
