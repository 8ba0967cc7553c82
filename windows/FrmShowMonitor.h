#pragma once
// The download monitor: a small always-on-top tool window whose fields the web import writes
// (address, size, speed, total, content type, a status line and three pictures). It reopens
// where it was last closed.

#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace sv {

class FrmShowMonitor : public QWidget {
    Q_OBJECT
public:
    explicit FrmShowMonitor(QWidget* parent = nullptr);

    // The remembered screen position in twips, 0 at program start.
    static float MonitorTop;
    static float MonitorLeft;

    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Image1 = nullptr;  // red light
    QLabel* Image2 = nullptr;  // green light
    QLabel* Image3 = nullptr;  // browser
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace sv
