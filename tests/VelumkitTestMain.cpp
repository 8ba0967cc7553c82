// The entry point of window tests whose windows hold Velumkit controls: an application object
// (offscreen), data and settings folders of the test's own, and the control library of the
// build's program folder registered there.

#include "controls/host/ControlRegistry.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Listing the tests happens without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(qEnvironmentVariable("SV_TEST_TMP", QDir::tempPath()));
    QTemporaryDir data(QDir(qEnvironmentVariable("SV_TEST_TMP", QDir::tempPath())).filePath("xdg-XXXXXX"));
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    sv::ControlRegistry::registerLibrary(QStringLiteral(SV_APP_DIR "/libvelumkit.so"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
