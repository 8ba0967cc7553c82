#pragma once
// The About window: the program's name and release, a side band with the release and the
// script technology, and a sparkle that plays every 100 ms while the window is open.

#include "core/SparklePictures.h"

#include <QWidget>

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

    const SparkleAnimation& sparkle() const { return sparkle_->animation(); }
    QTimer* timer() const { return sparkle_->timer(); }

private:
    SparklePictures* sparkle_ = nullptr;
};

}  // namespace sv
