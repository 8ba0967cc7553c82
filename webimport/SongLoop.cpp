/*
 * Keeps the position of the walk between calls and turns a start request made inside a running
 * song into another round of one loop.
 */
#include "webimport/SongLoop.h"

namespace sv {

int SongLoop::nextTicked(int count, const std::function<bool(int)>& ticked) {
    if (index_ > count || count <= 0) return 0;
    if (index_ < 1) index_ = 1;
    while (!ticked(index_) && index_ < count) ++index_;
    return ticked(index_) ? index_ : 0;
}

void SongLoop::drive(const std::function<void()>& first, const std::function<void()>& startSong) {
    if (driving_) {
        again_ = true;
        return;
    }
    driving_ = true;
    again_ = false;
    if (!stopped_) first();
    while (again_ && !stopped_) {
        // Cleared before the call, so that a request made during startSong() survives until the
        // loop tests it.
        again_ = false;
        startSong();
    }
    again_ = false;
    driving_ = false;
}

}  // namespace sv
