#pragma once
// FrmExit: the shutdown window ("Closing...", "Shutdown Sonavelle... Please Wait"). The first
// showShutdown() creates it, which saves the settings; one second after it is shown its timer
// lets pending events run once and ends the program (later, while what setEndPutOff names is
// under way). Later calls only show it again.
// Tests replace the ending with setEndAction().

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace sv {

class FrmExit : public QWidget {
    Q_OBJECT
public:
    static FrmExit& showShutdown();
    // The single instance, or nullptr before the first showShutdown().
    static FrmExit* existing();
    // Destroys the single instance (tests).
    static void discard();

    static void setEndAction(std::function<void()> action);
    // What the end waits for: while it gives true (an action under way that must end, and be
    // told, first), the ending is tried again a second later.
    static void setEndPutOff(std::function<bool()> underWay);

    QLabel* label1() const { return label1_; }
    QTimer* timer1() { return &timer1_; }

private:
    FrmExit();
    void onTimer();

    QLabel* label1_ = nullptr;
    QTimer timer1_;
};

}  // namespace sv
