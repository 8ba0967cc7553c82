#pragma once
// The About window: the program's name and release, a side band with the release and the
// script technology, and a sparkle that plays every 100 ms while the window is open.

#include "core/SparkleAnimation.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace sv {

class FrmAbout : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Sonavelle 0.2 Alpha";

    explicit FrmAbout(QWidget* parent = nullptr);

    // Shows the single instance, not modal (a new one after the last was closed).
    static FrmAbout* showWindow();
    static FrmAbout* instance();

    const SparkleAnimation& sparkle() const { return sparkle_; }
    QTimer* timer() const { return timer2_; }

private:
    void onTick();

    SparkleAnimation sparkle_;
    QLabel* image10_ = nullptr;
    QLabel* image11_ = nullptr;
    QLabel* image12_ = nullptr;
    QTimer* timer2_ = nullptr;
};

}  // namespace sv
