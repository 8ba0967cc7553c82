#pragma once
// A temporary program folder for the library window: the song card files of the source tree,
// a copy of the example library and fresh program-wide state, so nothing is written into the
// build's program folder.

#include "core/Globale.h"
#include "core/Settings.h"
#include "core/database/LibraryDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace svtest {

class LibraryFolder {
public:
    LibraryFolder() {
        QString base = qEnvironmentVariable("SV_TEST_TMP");
        if (base.isEmpty()) base = QDir::tempPath();
        QDir().mkpath(base);
        dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/library-XXXXXX"));
        app_ = dir_->path();
        QDir().mkpath(app_ + "/htmlcards");
        QDir().mkpath(app_ + "/database");
        for (const char* f : {"simple.htm", "white.gif"})
            QFile::copy(QStringLiteral(SV_SOURCE_DIR "/runtime/htmlcards/") + f, app_ + "/htmlcards/" + f);
        database_ = app_ + "/database/example.mdb";
        QFile::copy(QStringLiteral(SV_APP_DIR "/database/example.mdb"), database_);
        QFile(database_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("XDG_CONFIG_HOME", (app_ + "/config").toUtf8());

        sv::resetGlobale();
        sv::Globale& g = sv::globale();
        g.appFolder = app_;
        g.cardTemplate = QStringLiteral("simple.htm");
        g.coverFolder = app_ + "/covers";
        g.databasePath = database_;
        g.splitterV = 5000;
        g.splitterH = 2000;
        g.gridColumnOrder = sv::Settings::kDefaultOrder;
        g.gridColumnWidths = sv::Settings::kDefaultWidths;
        g.gridColumnVisible = sv::Settings::kDefaultVisible;
    }
    ~LibraryFolder() { sv::libraryDatabase().release(); }

    const QString& app() const { return app_; }
    const QString& database() const { return database_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString app_;
    QString database_;
};

}  // namespace svtest
