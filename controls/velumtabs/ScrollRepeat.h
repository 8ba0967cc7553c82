#pragma once
// The auto-repeat of a held scroll button or page key: one step at once, a pause of 500 ms,
// then a step every millisecond until the button or key is released or a step reports that
// nothing is left to scroll. Driven by a timer, so the window keeps handling its events while
// the button is held; tests give it a fake timer and move time by hand.

#include <functional>
#include <memory>

namespace sv::velumtabs {

class ScrollRepeat {
public:
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kRepeatMs = 1;

    // A single-shot timer: start() (re)arms it, stop() disarms it; it calls the function
    // given to install() when it fires.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual void install(std::function<void()> onTimeout) = 0;
        virtual void start(int milliseconds) = 0;
        virtual void stop() = 0;
    };
    using TimerFactory = std::function<std::unique_ptr<Timer>()>;
    // The timers new repeats get (a Qt timer unless a test installed a fake one); an empty
    // factory restores the Qt timer.
    static void setTimerFactory(TimerFactory factory);

    // step performs one scroll step and returns whether another step could follow.
    explicit ScrollRepeat(std::function<bool()> step);
    ~ScrollRepeat();

    // The press: one step now, then the repeat while held.
    void press();
    // The release ends the repeat.
    void release();
    bool held() const { return held_; }

private:
    void fire();

    std::function<bool()> step_;
    std::unique_ptr<Timer> timer_;
    bool held_ = false;
};

}  // namespace sv::velumtabs
