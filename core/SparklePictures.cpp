/*
 * Shows a SparkleAnimation with three labels: a timer advances the animation, and each tick copies
 * its places and visibility to the labels. The animation works in twips, and place() turns them
 * into pixels.
 */
#include "core/SparklePictures.h"

#include "core/AboutParts.h"

#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>

namespace sv {

namespace {

constexpr int kPictureTwips = 480;

// At 15 twips to the pixel, 300 by 3960 lands on pixel 20, 264; the division drops any remainder.
void place(QLabel* l, QPoint twips, bool visible) {
    l->move(twips.x() / 15, twips.y() / 15);
    l->setVisible(visible);
}

QLabel* picture(QWidget* window, const QString& name, const QString& art) {
    const int size = kPictureTwips / 15;
    return about::picture(window, name, QRect(0, 0, size, size), art);
}

}  // namespace

SparklePictures::SparklePictures(QWidget* window, SparkleAnimation::Places places)
    : QObject(window),
      sparkle_([](int n) { return int(QRandomGenerator::global()->bounded(n)); }, places) {
    small_ = picture(window, QStringLiteral("Image12"), QStringLiteral("sparkle_small"));
    medium_ = picture(window, QStringLiteral("Image11"), QStringLiteral("sparkle_medium"));
    large_ = picture(window, QStringLiteral("Image10"), QStringLiteral("sparkle_large"));
    // The same visibility the animation starts with, set here because the first tick comes only
    // after 100 ms.
    place(small_, places.small, true);
    place(medium_, places.medium, false);
    place(large_, places.large, false);

    // A child of this object, which is itself a child of the window, so the ticking ends with the
    // window.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer2"));
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &SparklePictures::onTick);
    timer_->start();
}

void SparklePictures::onTick() {
    // Advance first, so the labels show the step just made.
    sparkle_.tick();
    place(small_, sparkle_.small(), sparkle_.smallVisible());
    place(medium_, sparkle_.medium(), sparkle_.mediumVisible());
    place(large_, sparkle_.large(), sparkle_.largeVisible());
}

}  // namespace sv
