#pragma once
// What one action of the user waits for, together: another program's lock of the library, of
// the song, of the folder's list of temporary files. Each wait goes on in pauses of a few
// milliseconds, and each pause lets the window that asked for the action paint; the waits of
// the action share one bound, so that however many there are, the user waits no longer than it
// says before being told why the action could not end. Time is read from a clock that only
// moves forward, never counted in pauses: a pause whose events take long counts as long.
//
// An action opens a bound for its span (the innermost one of the thread is current()); a wait
// met outside any opens its own. While a pause lets events through, the action's bound is not
// current: what those events do waits as it would without it.
//
// Plain C++, for the tag writers and the library layer alike.

#include <chrono>
#include <functional>
#include <string>

namespace sv {

class WaitBound {
public:
    using Clock = std::chrono::steady_clock;

    // totalMs: how long the waits may take together; whileWaiting: called in every pause (the
    // window lets its events through).
    WaitBound(int totalMs, std::function<void()> whileWaiting = {});
    ~WaitBound();
    WaitBound(const WaitBound&) = delete;
    WaitBound& operator=(const WaitBound&) = delete;

    // The bound of the action under way on this thread, or null.
    static WaitBound* current();

    // One pause of a wait: false, without a pause, once the waits have taken the whole bound;
    // otherwise lets events through, sleeps a few milliseconds and gives true (the caller then
    // tries again what it waits for).
    bool pause();
    // Whether the waits have taken the whole bound.
    bool spent() const;
    // How long the waits have taken so far, by the bound's clock (events of a pause included).
    Clock::duration waited() const { return waited_; }
    // A wait as a message tells it: whole seconds, never more than was waited ("5 seconds"),
    // or milliseconds below one second.
    static std::string told(Clock::duration waited);

    // For tests: the clock the bounds read (an empty function for the system's monotonic one).
    static void setClock(std::function<Clock::time_point()> clock);

private:
    std::chrono::milliseconds total_;
    Clock::duration waited_{};
    std::function<void()> whileWaiting_;
    WaitBound* outer_ = nullptr;
};

}  // namespace sv
