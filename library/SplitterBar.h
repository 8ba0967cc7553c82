#pragma once
// One of the library window's splitter bars: a dark strip with a sizing pointer that reports
// a press, each pointer move while a button is held, and the release. The window moves the
// drag shadow and lays the panes out; the bar itself only reports.

#include <QWidget>

namespace sv {

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    SplitterBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return orientation_; }

signals:
    void pressed();
    void moved(QPoint pointer);  // relative to the bar, in pixels
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
};

}  // namespace sv
