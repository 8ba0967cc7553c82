#pragma once
// MdiMain: the main window (an MDI frame). Its first show runs its load: the library window
// factory, when one is registered, makes the library window as an MDI child; without one the
// library is opened here and its path shown in the status bar. Its close request saves the
// settings and never refuses; as it goes it shows FrmExit, which ends the program.

#include <QMainWindow>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace sv {

class MdiMain : public QMainWindow {
    Q_OBJECT
public:
    using ChildFactory = std::function<QWidget*(MdiMain&)>;

    static MdiMain& instance();
    // Destroys the single instance (tests).
    static void discard();
    // The library window registers how it is made; called once at the main window's load.
    static void setLibraryWindowFactory(ChildFactory factory);

    QMdiArea* mdiArea() const { return mdi_; }
    QMdiSubWindow* addChild(QWidget* child);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MdiMain();
    void load();

    QMdiArea* mdi_ = nullptr;
    bool loaded_ = false;
};

}  // namespace sv
