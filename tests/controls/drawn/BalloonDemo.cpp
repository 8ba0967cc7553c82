// The balloon message boxes and the 3-D line for a person to look at. With an output folder as
// the first argument it renders each box and a line off screen into PNG files, laid over a
// striped background so the shadow's transparency shows; without one it opens them on the
// display (the message box, the input box and the auto-closing message pointing at three
// places, and a window with 3-D lines) for SV_DEMO_SECONDS seconds or until closed.

#include "controls/drawn/msgFrm.h"
#include "controls/drawn/ucThreeDLine.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

QImage onStripes(QWidget& w) {
    QImage back(w.size(), QImage::Format_RGB32);
    back.fill(QColor(235, 235, 235));
    {
        QPainter p(&back);
        for (int x = 0; x < back.width(); x += 24) p.fillRect(QRect(x, 0, 12, back.height()), QColor(70, 120, 190));
        p.drawPixmap(0, 0, w.grab());
    }
    return back;
}

QWidget* lineWindow() {
    auto* form = new QWidget;
    form->setWindowTitle(QStringLiteral("3-D lines"));
    form->resize(320, 200);
    const struct { QRect at; int style; uint colour; } lines[] = {
        {{20, 30, 280, 20}, 0, 0x969696}, {{20, 60, 280, 20}, 2, 0x969696}, {{20, 90, 280, 20}, 1, 0x800000},
        {{20, 120, 280, 20}, 3, 0x000000}, {{160, 140, 20, 50}, 0, 0x969696}, {{200, 140, 20, 50}, 4, 0x0000C0},
    };
    for (const auto& l : lines) {
        auto* line = new sv::ucThreeDLine(form);
        line->setGeometry(l.at);
        line->initProperties();
        line->setLineStyle(l.style);
        line->setLineColour(l.colour);
    }
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        sv::msgFrm box;
        box.openMsgBox(QStringLiteral("The file already exists. Do you want to replace it with the new one?"),
                       3 + 32 + 256, QStringLiteral("Replace file"), false, QStringLiteral("Do not ask again"),
                       {}, {}, {}, 0, 300, 200);
        onStripes(box).save(out + QStringLiteral("/msg_box.png"));
        box.msgBoxResult();
        box.openInputBox(QStringLiteral("Name of the new playlist:"), 64, QStringLiteral("New playlist"),
                         QStringLiteral("Favourites"), false, QStringLiteral("Open it"), 0, 900, 700);
        onStripes(box).save(out + QStringLiteral("/input_box.png"));
        box.inputBoxResult();
        box.MsgAuto_box(QStringLiteral("42 songs were added to the library."), 16, QStringLiteral("Import done"), 5,
                        true, 0xE0FFE0);
        onStripes(box).save(out + QStringLiteral("/auto_box.png"));
        box.close();
        QWidget* lines = lineWindow();
        lines->grab().save(out + QStringLiteral("/line.png"));
        delete lines;
        return 0;
    }
    QWidget* lines = lineWindow();
    lines->move(40, 40);
    lines->show();
    auto* msg = new sv::msgFrm;
    msg->openMsgBox(QStringLiteral("The file already exists. Do you want to replace it with the new one?"),
                    3 + 32 + 256, QStringLiteral("Replace file"), false, QStringLiteral("Do not ask again"), {}, {},
                    {}, 0, 500, 300);
    auto* input = new sv::msgFrm;
    input->openInputBox(QStringLiteral("Name of the new playlist:"), 64, QStringLiteral("New playlist"),
                        QStringLiteral("Favourites"), false, QStringLiteral("Open it"), 0, 1100, 900);
    auto* autoBox = new sv::msgFrm;
    autoBox->MsgAuto_box(QStringLiteral("42 songs were added to the library."), 16, QStringLiteral("Import done"),
                         qEnvironmentVariableIntValue("SV_DEMO_SECONDS") + 1, false, 0xE0FFE0, 1100, 150);
    if (qEnvironmentVariableIsSet("SV_DEMO_LONG")) {
        // A prompt far taller than the screen, aimed at a point far off it: the box stays on
        // the screen and its text scrolls.
        QStringList text;
        for (int i = 1; i <= 3000; ++i) text << QStringLiteral("Line %1 of a very long prompt").arg(i);
        auto* longBox = new sv::msgFrm;
        longBox->openMsgBox(text.join(QLatin1Char('\n')), 1, QStringLiteral("Long"), false, {}, {}, {}, {}, 0, 1e9, 1e9);
    }
    if (qEnvironmentVariableIsSet("SV_DEMO_SECONDS"))
        QTimer::singleShot(qEnvironmentVariableIntValue("SV_DEMO_SECONDS") * 1000, &app, &QApplication::quit);
    return app.exec();
}
