// A window of drawn progress bars for a person to look at: the ten looks at 60 percent with
// their text, and a host drawing into a bar and a drawn button through the bar's drawing
// methods, called late-bound with the controls' hDC. Each time the window comes back from
// being minimized the host draws a new line into both 0.8 s later, a row lower each time: the
// restore shows the faces anew, and the new lines stay. Not a test; run it under a display (or
// Xvfb) and take a screenshot.

#include "controls/drawn/ucButtons_H.h"
#include "controls/drawn/ucProgressBar.h"
#include "controls/host/LateBound.h"
#include "controls/host/SimpleSite.h"

#include <QApplication>
#include <QWindowStateChangeEvent>
#include <QLabel>
#include <QTimer>

#include <functional>

using sv::LateBound;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Drawn progress bars");
    window.resize(460, 390);
    for (int style = 0; style <= 9; ++style) {
        auto* label = new QLabel(QStringLiteral("Scrolling %1").arg(style), &window);
        label->setGeometry(10, 10 + style * 26, 90, 20);
        auto* bar = new sv::ucProgressBar(&window);
        bar->setSite(std::make_shared<sv::SimpleSite>());
        bar->setGeometry(100, 10 + style * 26, 220, 20);
        bar->setScrolling(style);
        bar->setColor(0xC56A31);
        bar->setShowText(style % 3 != 2);
        bar->setValue(60);
    }

    auto* label = new QLabel("Drawn by the host:", &window);
    label->setGeometry(10, 280, 200, 20);
    auto* bar = new sv::ucProgressBar(&window);
    bar->setSite(std::make_shared<sv::SimpleSite>());
    bar->setGeometry(10, 305, 300, 30);
    bar->setScrolling(9);
    bar->setColor(0xC56A31);
    bar->setValue(40);
    auto* button = new sv::ucButtons_H(&window);
    button->setSite(std::make_shared<sv::SimpleSite>(QStringLiteral("Command1")));
    button->setGeometry(330, 305, 110, 30);
    button->initProperties();
    button->setCaption("Button");
    window.show();

    // Once shown: a red line and a green gradient block into the bar, a piece of the bar and a
    // blue line into the button. They stay until the next full redraw.
    QTimer::singleShot(200, [bar, button] {
        const qlonglong barDc = bar->hDC(), buttonDc = button->hDC();
        LateBound::call(bar, "DrawLine", {0, 15, 300, 15, barDc, 0x0000FF});
        LateBound::call(bar, "DrawGradient", {0x004000u, 0x80FF80u, 200, 4, 60, 26, barDc, true});
        LateBound::call(bar, "pDraw", {buttonDc, 0, 0, 40, 30, 70, 0});
        LateBound::call(bar, "DrawLine", {0, 25, 110, 25, buttonDc, 0xFF0000});
    });
    // The host's drawing after a restore.
    struct Restores : QObject {
        std::function<void()> restored;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::WindowStateChange &&
                (static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized) &&
                !static_cast<QWidget*>(watched)->isMinimized())
                restored();
            return false;
        }
    } restores;
    int row = 0;
    restores.restored = [&] {
        QTimer::singleShot(800, [bar, button, &row] {
            row = (row + 3) % 24;
            LateBound::call(bar, "DrawLine", {0, 3 + row, 300, 3 + row, bar->hDC(), 0x008000});
            LateBound::call(bar, "DrawLine", {0, 3 + row, 110, 3 + row, button->hDC(), 0x008000});
        });
    };
    window.installEventFilter(&restores);
    if (argc > 1) {
        const QString file = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(600, [&window, &app, file] {
            window.grab().save(file);
            app.quit();
        });
    }
    return app.exec();
}
