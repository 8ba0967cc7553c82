/*
 * Ends the program from a small window with its own one-second timer. Constructing the window
 * saves the settings and starts the timer; a tick then asks the put-off hook and, once that allows
 * it, runs the end action or leaves the event loop. Both hooks sit outside the instance, so they
 * can be set before it exists and they outlast discard().
 */
#include "windows/FrmExit.h"

#include "core/Settings.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace sv {

namespace {
constexpr int kSecond = 1000;
FrmExit* g_instance = nullptr;
std::function<void()> g_endAction;
std::function<bool()> g_endPutOff;
}  // namespace

FrmExit::FrmExit() : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setWindowTitle(QStringLiteral("Closing..."));
    setObjectName(QStringLiteral("FrmExit"));
    label1_ = new QLabel(QStringLiteral("Shutdown Sonavelle... Please Wait"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    label1_->setFont(font);
    label1_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(label1_);
    setFixedSize(sizeHint().expandedTo(QSize(300, 80)));

    // The load: the settings are saved (failures are passed over inside).
    Settings::save();

    timer1_.setInterval(kSecond);
    connect(&timer1_, &QTimer::timeout, this, &FrmExit::onTimer);
    timer1_.start();
}

FrmExit& FrmExit::showShutdown() {
    if (!g_instance) g_instance = new FrmExit();
    g_instance->show();
    g_instance->raise();
    return *g_instance;
}

FrmExit* FrmExit::existing() { return g_instance; }

void FrmExit::discard() {
    delete g_instance;
    g_instance = nullptr;
}

// An empty function brings back the plain exit in onTimer().
void FrmExit::setEndAction(std::function<void()> action) { g_endAction = std::move(action); }

void FrmExit::setEndPutOff(std::function<bool()> underWay) { g_endPutOff = std::move(underWay); }

void FrmExit::onTimer() {
    // The timer repeats, so it is stopped first: the events run below, or a slow end action, could
    // otherwise let another tick start the ending a second time.
    timer1_.stop();
    if (g_endPutOff && g_endPutOff()) {
        timer1_.start(kSecond);
        return;
    }
    QCoreApplication::processEvents();
    if (g_endAction) {
        g_endAction();
        return;
    }
    // Windows are not closed one by one: the program ends here.
    QCoreApplication::exit(0);
}

}  // namespace sv
