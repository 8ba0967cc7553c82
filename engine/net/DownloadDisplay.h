#pragma once
// What a page download shows while it runs. The import runner and the download monitor
// implement it; the default does nothing, so window-free callers need no display.

#include <optional>
#include <string>

namespace sv {

struct DownloadProgress {
    std::string address;
    std::string currentKBytes;          // this download
    std::string totalKBytes;            // since the batch started
    std::optional<std::string> speed;   // absent in the first second of a batch
    std::string elapsed;                // "hh:mm:ss" since the batch started
    bool showElapsed = false;           // the runner shows the elapsed time only when asked
    bool toMonitor = false;             // the download monitor is switched on
};

class DownloadDisplay {
public:
    virtual ~DownloadDisplay() = default;
    // The monitor's activity pictures, timer and status colour: on while bytes flow.
    virtual void downloadActivity(bool active) {}
    virtual void downloadProgress(const DownloadProgress& progress) {}
    // Lets pending window events run.
    virtual void pumpEvents() {}
    // True when the user asked the run to stop; a download in progress then ends.
    virtual bool stopRequested() { return false; }
};

}  // namespace sv
