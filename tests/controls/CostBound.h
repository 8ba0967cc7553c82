#pragma once
// The time and the peak memory one piece of work costs, for the tests that bound what a
// control does with hostile input. They bound the memory, with generous slack, to catch work
// that grows with the input; the time is only printed, since a loaded machine is slow for no
// fault.

#include <QElapsedTimer>
#include <fstream>
#include <malloc.h>
#include <string>

namespace ctltest {

struct Cost {
    qint64 ms = 0;
    long peakGrowthKiB = -1;  // -1: the peak resident size could not be measured here
};

// A "Vm...:" figure of this process in KiB, -1 when there is none.
inline long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

template <class Work>
Cost measureCost(Work&& work) {
    // Hands the heap's free pages back first (new allocations then show in the resident size),
    // and resets the peak resident size to the present one, so that the peak afterwards is
    // this work's own.
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long before = statusKiB("VmRSS:");
    const bool peakReset = before >= 0 && statusKiB("VmHWM:") <= before + 1024;
    QElapsedTimer timer;
    timer.start();
    work();
    Cost cost;
    cost.ms = timer.elapsed();
    if (peakReset) cost.peakGrowthKiB = statusKiB("VmHWM:") - before;
    return cost;
}

}  // namespace ctltest
