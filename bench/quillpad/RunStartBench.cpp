// How long the editor window does not answer while a run starts on a script that holds a
// 1 MB script line: one whole process opens the editor on such a script (off line, so no
// network is involved), presses Step-By and measures, with a heartbeat timer of 1 ms, the
// longest time between two turns of the event loop from the press until the run waits
// before its first line. A window that answers keeps that gap short; every turn missed is a
// click or a repaint the user waits for.
//
//   quillpad_runstart_bench [line bytes]      (default 1,048,576)
//
// Prints "max-gap-ms <ms> until-first-step-ms <ms>". run-start.sh beside this file runs it
// in alternating fresh processes of two builds and gives the medians.

#include "quillpad/FrmScriptEngine.h"
#include "quillpad/run/QuillpadRunDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const qsizetype lineBytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024 * 1024;
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    const QString appFolder = dir.path() + QStringLiteral("/app");
    QDir().mkpath(appFolder + QStringLiteral("/scripts"));
    QDir().mkpath(appFolder + QStringLiteral("/TempDir"));
    if (!writeFile(appFolder + QStringLiteral("/TempDir/html1.txt"), "<html><h1>A Title</h1></html>\r\n"))
        return 1;
    // A short script whose right-page section holds one very long line (a value pasted in
    // whole); the run's first line is the one before it.
    QByteArray script = "Run start bench\r\n#RIGHTPAGEFOUND#\r\n#PUT#=abc#05#\r\n#PUT#=";
    script += QByteArray(lineBytes, 'x');
    script += "#06#\r\n";
    for (int i = 0; i < 40; ++i) script += "#PUT#=def#07#\r\n";
    script += "#CONDITIONRIGHTPAGE#=#05##05#==\r\n#ENDRIGHTPAGEFOUND#\r\n";
    const QString path = appFolder + QStringLiteral("/scripts/long line.txt");
    if (!writeFile(path, script)) return 1;

    sv::quillpad::FrmScriptEngine editor(path, appFolder);
    editor.offlineBox()->setChecked(true);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor)) return 1;
    QTest::qWait(200);

    QElapsedTimer clock;
    qint64 pressed = -1;
    qint64 lastTick = -1;
    qint64 maxGap = 0;
    qint64 firstStep = -1;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (pressed < 0 || firstStep >= 0) {
            lastTick = now;
            return;
        }
        maxGap = std::max(maxGap, now - lastTick);
        lastTick = now;
        if (editor.driver().paused()) {
            firstStep = now - pressed;
            editor.stopScript();
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        }
    });
    clock.start();
    heartbeat.start();
    QTimer::singleShot(50, [&] {
        pressed = clock.nsecsElapsed();
        lastTick = pressed;
        editor.toolbarAction(QStringLiteral("stepby"))->trigger();
    });
    // Gives up after a minute: the figure is then the minute.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    if (firstStep < 0) {
        std::fprintf(stderr, "the run never reached its first line\n");
        return 2;
    }
    std::printf("max-gap-ms %.1f until-first-step-ms %.1f\n", double(maxGap) / 1e6, double(firstStep) / 1e6);
    return 0;
}
