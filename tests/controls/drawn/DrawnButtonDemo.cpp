// A window of drawn buttons for a person to look at: for each shape named on the command
// line, the eight styles in rows and the looks up, hot, down, default, disabled and checked in
// columns. Not a test; run it under a display (or Xvfb) and take a screenshot.

#include "controls/drawn/ucButtons_H.h"
#include "controls/host/Picture.h"
#include "controls/host/SimpleSite.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

QImage disc() {
    QImage img(64, 32, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawEllipse(QRect(16, 0, 32, 32));
    return img;
}

void put(sv::ucButtons_H* b, int look) {
    const QPointF at(20, 10);
    switch (look) {
    case 1: case 2: {
        QEnterEvent enter(at, at, b->mapToGlobal(at));
        QApplication::sendEvent(b, &enter);
        if (look == 2) {
            QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(b, &press);
        }
        break;
    }
    case 3: break;  // made the default through its site below
    case 4: b->setEnabledProperty(false); break;
    case 5: b->setMode(1); b->setValue(true); break;
    default: break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<int> shapes;
    for (int i = 1; i < argc; ++i) shapes << QString::fromLocal8Bit(argv[i]).toInt();
    if (shapes.isEmpty()) shapes = {0, 1, 4};
    const int cellW = 100, cellH = 44;
    QWidget form;
    form.setWindowTitle(QStringLiteral("Drawn buttons"));
    form.resize(int(shapes.size()) * 6 * cellW + 20, 8 * cellH + 20);
    const QImage picture = disc();
    for (int block = 0; block < shapes.size(); ++block) {
        const int shape = shapes[block];
        for (int style = 0; style < 8; ++style)
            for (int look = 0; look < 6; ++look) {
                auto* b = new sv::ucButtons_H(&form);
                auto site = std::make_shared<sv::SimpleSite>(QStringLiteral("&Save"));
                site->setDisplayAsDefault(look == 3);
                b->setSite(site);
                b->setGeometry(10 + (block * 6 + look) * cellW, 10 + style * cellH, shape >= 7 ? 90 : 80,
                               shape >= 4 ? 34 : 26);
                b->initProperties();
                b->setButtonStyle(style);
                if (shape >= 7) b->setPicture(sv::Picture(picture, sv::Picture::Bitmap).toVariant());
                b->setButtonShape(shape);
                put(b, look);
            }
    }
    form.show();
    if (qEnvironmentVariableIsSet("SV_DEMO_SECONDS"))
        QTimer::singleShot(qEnvironmentVariableIntValue("SV_DEMO_SECONDS") * 1000, &app, &QApplication::quit);
    return app.exec();
}
