#pragma once
// The breakpoint list: editor line numbers counted from 1, in the order they were set, no
// line twice, at most 100. Single breakpoints are not removed; the list is cleared whole.

#include <QString>

#include <vector>

namespace sv {

class Breakpoints {
public:
    static constexpr int kMax = 100;
    static constexpr const char* kFullMessage = "You can assign only 100 BreakPoints";

    enum class AddResult { Added, AlreadySet, Full };

    AddResult add(int line);
    void clear() { lines_.clear(); }
    bool contains(int line) const;
    int count() const { return int(lines_.size()); }
    // The line of slot i (1..count), as the breakpoint tree shows it.
    int line(int slot) const { return lines_.at(std::size_t(slot - 1)); }
    // The tree key of slot i: "A" and the slot as (at least) two digits.
    static QString key(int slot);

private:
    std::vector<int> lines_;
};

}  // namespace sv
