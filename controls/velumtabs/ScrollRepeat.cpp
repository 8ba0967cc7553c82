/*
 * Repeats a scroll step by re-arming a single-shot timer after each step that reports more to do,
 * so the next one is timed only when the last has finished. press() starts the chain, fire()
 * carries it on, and release() or a step returning false ends it.
 */
#include "controls/velumtabs/ScrollRepeat.h"

#include <QTimer>

namespace sv::velumtabs {

namespace {

class QtTimer : public ScrollRepeat::Timer {
public:
    QtTimer() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
    }
    void install(std::function<void()> onTimeout) override {
        QObject::connect(&timer_, &QTimer::timeout, std::move(onTimeout));
    }
    void start(int ms) override { timer_.start(ms); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

ScrollRepeat::TimerFactory& factory() {
    static ScrollRepeat::TimerFactory f;
    return f;
}

}  // namespace

void ScrollRepeat::setTimerFactory(TimerFactory f) { factory() = std::move(f); }

ScrollRepeat::ScrollRepeat(std::function<bool()> step)
    : step_(std::move(step)), timer_(factory() ? factory()() : std::make_unique<QtTimer>()) {
    timer_->install([this] { fire(); });
}

ScrollRepeat::~ScrollRepeat() = default;

void ScrollRepeat::press() {
    held_ = true;
    timer_->stop();
    // held_ is tested again because the step may itself lead to release(), and the timer must then
    // stay off.
    if (step_() && held_) timer_->start(kFirstDelayMs);
}

void ScrollRepeat::release() {
    held_ = false;
    timer_->stop();
}

void ScrollRepeat::fire() {
    if (!held_) return;
    if (step_() && held_) timer_->start(kRepeatMs);
}

}  // namespace sv::velumtabs
