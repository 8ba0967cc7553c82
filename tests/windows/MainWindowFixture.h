#pragma once
// A program folder in a temporary folder (the template and the example library), the
// settings in a temporary folder, scripted services and a clean program-wide state.

#include "tests/core/TestSupport.h"

#include "core/Globale.h"
#include "core/ServiceRecorder.h"
#include "core/database/LibraryDatabase.h"
#include "windows/FrmExit.h"

namespace svtest {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        qputenv("XDG_CONFIG_HOME", (dir->path() + "/config").toUtf8());
        sv::resetGlobale();
        app = dir->path() + "/app";
        example = copyLibrary("database/example.mdb", app + "/database");
        copyLibrary("configuration/empty.mdb", app + "/configuration");
        sv::globale().appFolder = app;
        sv::globale().databasePath = example;
        sv::FrmExit::setEndAction([] {});
    }
    void TearDown() override {
        sv::FrmExit::discard();
        sv::FrmExit::setEndAction({});
        sv::libraryDatabase().release();
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString app, example;
    sv::ServiceRecorder recorder;
    sv::ScopedServices scoped{recorder};
};

}  // namespace svtest
