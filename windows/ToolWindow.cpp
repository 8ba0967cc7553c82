/*
 * Gives tool windows their common set-up; loadDesign() has to run before onClick(), which finds
 * its button by name in the loaded host.
 */
#include "windows/ToolWindow.h"

#include "controls/host/Control.h"
#include "controls/host/EventArgs.h"
#include "controls/host/FormData.h"
#include "controls/host/FormHost.h"
#include "controls/host/LateBound.h"

#include <QStatusBar>

namespace sv {

void ToolWindow::loadDesign(FormHost& host, const char* formJson, std::initializer_list<const char*> frames) {
    host.load(FormData::fromJson(formJson));
    for (const char* frame : frames) {
        // Names the design lacks are skipped. Each call goes beneath the one before, so the last
        // frame listed ends up lowest.
        if (QWidget* w = host.control(QString::fromLatin1(frame))) w->lower();
    }
}

QStatusBar* ToolWindow::addStatusBar(QWidget* window) {
    constexpr int kHeight = 22;
    auto* bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Placed once, outside any layout: a window 300 high gets its bar at 278, and a later resize
    // does not move it.
    bar->setGeometry(0, window->height() - kHeight, window->width(), kHeight);
    return bar;
}

void ToolWindow::onClick(const FormHost& host, const char* button, QObject* receiver, std::function<void()> action) {
    LateBound::connect(host.control(QString::fromLatin1(button)), QStringLiteral("Click"), receiver,
                       [action = std::move(action)](const EventArgs&) { action(); });
}

}  // namespace sv
