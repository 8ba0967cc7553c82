/*
 * Keeps the breakpoint lines in a plain vector searched linearly, which the limit keeps short.
 */
#include "quillpad/Breakpoints.h"

#include <algorithm>

namespace sv {

Breakpoints::AddResult Breakpoints::add(int line) {
    // Tested before the duplicate check: at 100 lines, even a repeated one gives Full.
    if (count() >= kMax) return AddResult::Full;
    if (contains(line)) return AddResult::AlreadySet;
    lines_.push_back(line);
    return AddResult::Added;
}

bool Breakpoints::contains(int line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

QString Breakpoints::key(int slot) {
    return QStringLiteral("A") + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

}  // namespace sv
