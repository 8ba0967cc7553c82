#pragma once
// The nesting check of Check Script: an #IF# block may not hold another #IF#, a #REPEAT#
// loop another #REPEAT#, an #OPENNEWWEB# ... #RESTOREWEB# stretch another #OPENNEWWEB#.
// Three passes in that order over the script's slots 1 to count - 1 (the first line is never
// examined); on a line the opening word raises the depth, then the closing word lowers it,
// and a depth above 1 or below 0 is a violation. A block never closed is not reported.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace sv {

class NestingAnalysis {
public:
    static constexpr int kPassCount = 3;

    struct Pass {
        QByteArray opening;
        QByteArray closing;
        QString message;
    };
    static const Pass& pass(int index);

    struct Result {
        bool ok = true;
        int pass = -1;   // 0..2 of the violated rule
        int slot = 0;    // slot of the offending line (its line number minus 1)
        bool stopped = false;  // the visitor ended the analysis
        QString message() const;
        // "Error On Script Line : " and the slot.
        QString title() const;
    };

    static constexpr const char* kCompleted = "Analysis Completed, no errors found";

    // Called before each examined line with the pass (0..2) and the slot; returning false
    // ends the analysis (a stop). Without a visitor the passes run without showing anything.
    using Visitor = std::function<bool(int pass, int slot)>;

    // `lines` holds the script's lines from slot 0; `lineCount` is how many were read.
    static Result analyse(const std::vector<QByteArray>& lines, int lineCount,
                          const Visitor& visitor = {});
};

}  // namespace sv
