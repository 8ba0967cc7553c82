/*
 * Adds up the time that waits on a thread take and ends them at a limit. Bounds form a chain per
 * thread: the constructor puts its object at the head and the destructor takes it off, so they
 * must end in the reverse order of their making. A waiter calls pause() between its tries until it
 * gives false.
 */
#include "core/WaitBound.h"

#include <algorithm>
#include <thread>

namespace sv {

namespace {

thread_local WaitBound* innermost = nullptr;

std::function<WaitBound::Clock::time_point()>& testClock() {
    static std::function<WaitBound::Clock::time_point()> clock;
    return clock;
}

WaitBound::Clock::time_point now() { return testClock() ? testClock()() : WaitBound::Clock::now(); }

constexpr std::chrono::milliseconds kPause{10};

}  // namespace

WaitBound::WaitBound(int totalMs, std::function<void()> whileWaiting)
    : total_(std::max(totalMs, 0)), whileWaiting_(std::move(whileWaiting)), outer_(innermost) {
    innermost = this;
}

WaitBound::~WaitBound() {
    if (innermost == this) innermost = outer_;
}

WaitBound* WaitBound::current() { return innermost; }

bool WaitBound::spent() const { return waited_ >= total_; }

bool WaitBound::pause() {
    if (spent()) return false;
    const Clock::time_point start = now();
    if (whileWaiting_) {
        // The events are not part of the action: a wait they meet is theirs.
        WaitBound* const self = innermost;
        innermost = outer_;
        whileWaiting_();
        innermost = self;
    }
    // With a total of 100 ms, 95 already waited and 2 spent on events, 3 remain, so the sleep is 3
    // ms and not kPause.
    const Clock::duration left = total_ - (now() - start) - waited_;
    if (left > Clock::duration::zero())
        std::this_thread::sleep_for(std::min<Clock::duration>(left, kPause));
    // Measured after the sleep, so waited_ can end above total_; the caller still gets true and
    // one more try.
    waited_ += now() - start;
    return true;
}

std::string WaitBound::told(Clock::duration waited) {
    using std::chrono::duration_cast;
    const auto ms = duration_cast<std::chrono::milliseconds>(std::max(waited, Clock::duration::zero())).count();
    if (ms < 1000) return std::to_string(ms) + " ms";
    const auto seconds = ms / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

void WaitBound::setClock(std::function<Clock::time_point()> clock) { testClock() = std::move(clock); }

}  // namespace sv
