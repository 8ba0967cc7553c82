#pragma once
// The library window's icon bar: three titled sections of 32 x 32 icons with captions, a
// light backdrop that follows the pointer over the enabled icons (the hovered icon is lifted
// by one pixel), and one command. Disabled icons are drawn like the others but take no
// pointer events, so a move over one counts as a move over the bar. Labels take their own
// moves and do nothing with them, so the highlight stays while the pointer is on a caption.

#include <QLabel>
#include <QWidget>

#include <map>

namespace sv {

class IconBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNone = 99;
    static constexpr int kScanFolder = 1;
    static constexpr int kWebImport = 3;

    explicit IconBar(QWidget* parent = nullptr);

    // The window's small label font (Tahoma where the desktop has it).
    static QFont tahoma(double points, bool bold);

    int hoveredIcon() const { return hovered_; }
    QWidget* icon(int index) const;
    QWidget* highlight() const { return highlight_; }

    // What the pointer does, as the icons and the bar report it.
    void iconMoved(int index);
    void iconReleased(int index);
    void backgroundMoved();

signals:
    void iconClicked(int index);
    void resized();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void unlift();

    std::map<int, QLabel*> icons_;
    std::map<int, QPoint> homes_;
    QLabel* highlight_ = nullptr;
    int hovered_ = kNone;
};

}  // namespace sv
