#pragma once
// SparklePictures: the About boxes' sparkle on a window: three pictures (small, medium, large)
// that a SparkleAnimation lights and moves every 100 ms while the window lives.

#include "core/SparkleAnimation.h"

#include <QObject>

class QLabel;
class QTimer;
class QWidget;

namespace sv {

class SparklePictures : public QObject {
    Q_OBJECT
public:
    // Puts the pictures ("Image12", "Image11", "Image10") on window at the animation's start
    // and starts the timer ("Timer2").
    explicit SparklePictures(QWidget* window, SparkleAnimation::Places places = SparkleAnimation::kHome);

    const SparkleAnimation& animation() const { return sparkle_; }
    QTimer* timer() const { return timer_; }

private:
    void onTick();

    SparkleAnimation sparkle_;
    QLabel* small_ = nullptr;
    QLabel* medium_ = nullptr;
    QLabel* large_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace sv
