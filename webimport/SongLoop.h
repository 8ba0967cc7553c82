#pragma once
// The batch's walk over the song tree: which ticked song comes next, and a driver that runs
// the songs one after another. A song that is saved (or passed over) from inside its own run
// asks for the next one; the request is taken up when that run has returned, so a batch of
// any length runs at one call depth.

#include <functional>

namespace sv {

class SongLoop {
public:
    // 1-based position of the next song in the song tree; past the song being imported once
    // it started.
    int currentSongIndex() const { return index_; }
    void setCurrentSongIndex(int index) { index_ = index; }

    // From the current position, the position of the next ticked node of `count` nodes, or
    // 0 when none is left (the batch ends). Passes over unticked nodes by moving the
    // position, but never past the last node.
    int nextTicked(int count, const std::function<bool(int position)>& ticked);
    // The song at the current position starts: the position moves past it.
    void advance() { ++index_; }

    // Runs `startSong` now, or, when called from inside a running `startSong`, notes the
    // request and returns at once; the outer call then starts the next song when the
    // current one returns. Stops taking requests once stop() was called.
    void goOn(const std::function<void()>& startSong) { drive(startSong, startSong); }
    // Runs `first` (a step of the song in hand: a search again, a candidate chosen) and then
    // `startSong` for every request to go on that came while it ran.
    void drive(const std::function<void()>& first, const std::function<void()>& startSong);
    bool running() const { return driving_; }
    void stop() { stopped_ = true; }
    void resetStop() { stopped_ = false; }
    bool stopped() const { return stopped_; }

private:
    int index_ = 1;
    bool driving_ = false;
    bool again_ = false;
    bool stopped_ = false;
};

}  // namespace sv
