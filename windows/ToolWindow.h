#pragma once
// The set-up the program's tool windows (folder import, mass lyrics import) share: their stored
// design of Velumkit controls with its frames behind everything else, the status bar along the
// bottom edge, and their buttons' clicks.

#include <QString>

#include <functional>
#include <initializer_list>

class QObject;
class QStatusBar;
class QWidget;

namespace sv {

class FormHost;

class ToolWindow {
public:
    // Loads the stored design (JSON) into host; the named frames stay behind the controls
    // the window adds later.
    static void loadDesign(FormHost& host, const char* formJson, std::initializer_list<const char*> frames);
    // The status bar ("StatusBar1") along the bottom of window, which has its final size.
    static QStatusBar* addStatusBar(QWidget* window);
    // Runs action on each click of the named button while receiver lives.
    static void onClick(const FormHost& host, const char* button, QObject* receiver, std::function<void()> action);
};

}  // namespace sv
