/*
 * Runs the main window's life: built on the first instance(), loaded on its first show, saved on
 * close. A registered factory supplies the library window, so it must be set before that first
 * show; otherwise the load opens the database itself and reports the result in the status bar.
 */
#include "core/MdiMain.h"

#include "core/FrmExit.h"
#include "core/Globale.h"
#include "core/Settings.h"
#include "core/database/LibraryDatabase.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

namespace sv {

namespace {
MdiMain* g_main = nullptr;
MdiMain::ChildFactory g_factory;
}  // namespace

MdiMain::MdiMain() {
    setObjectName(QStringLiteral("mMDIMain"));
    setWindowTitle(QStringLiteral("Sonavelle"));
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    resize(1024, 720);
}

MdiMain& MdiMain::instance() {
    if (!g_main) g_main = new MdiMain();
    return *g_main;
}

// Clearing the pointer lets the next instance() build a new window; with none built, the delete
// does nothing.
void MdiMain::discard() {
    delete g_main;
    g_main = nullptr;
}

void MdiMain::setLibraryWindowFactory(ChildFactory factory) { g_factory = std::move(factory); }

QMdiSubWindow* MdiMain::addChild(QWidget* child) {
    QMdiSubWindow* sub = mdi_->addSubWindow(child);
    sub->showMaximized();
    return sub;
}

void MdiMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!loaded_) {
        // Show events come again after each hide, so the flag limits the load to the first; it is
        // set beforehand so that a show event during the load cannot start another.
        loaded_ = true;
        load();
    }
}

void MdiMain::load() {
    if (g_factory) {
        if (QWidget* child = g_factory(*this)) addChild(child);
        // A factory that returns null leaves the area empty; the database is not opened here in
        // that case either.
        return;
    }
    LibraryDatabase::instance().open();
    statusBar()->showMessage(LibraryDatabase::instance().isOpen()
                                 ? QStringLiteral("Library: %1").arg(globale().databasePath)
                                 : QStringLiteral("No library open"));
}

void MdiMain::closeEvent(QCloseEvent* event) {
    Settings::save();
    event->accept();
    FrmExit::showShutdown();
}

}  // namespace sv
