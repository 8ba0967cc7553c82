/*
 * Checks a script for nested or unmatched block words, one rule at a time. analyse() takes its
 * rules from a fixed table and stops at the first violation, whose pass and slot the Result later
 * turns into a message and a title.
 */
#include "quillpad/NestingAnalysis.h"

#include "engine/ScriptText.h"

#include <algorithm>
#include <array>

namespace sv {

namespace {

QString violation(const char* keyword, const char* closing) {
    return QStringLiteral("Script Error : You Can't Write an %1 Statement inside another %1 "
                          "Statement (Or you have forget to write the %2 Instruction")
        .arg(QLatin1String(keyword), QLatin1String(closing));
}

}  // namespace

const NestingAnalysis::Pass& NestingAnalysis::pass(int index) {
    static const std::array<Pass, kPassCount> passes = {
        Pass{"#IF#", "#ENDIF#", violation("#IF#", "#ENDIF#")},
        Pass{"#REPEAT#", "#WHILE#", violation("#REPEAT#", "#WHILE#")},
        Pass{"#OPENNEWWEB#", "#RESTOREWEB#", violation("#OPENNEWWEB#", "#RESTOREWEB#")}};
    // Clamped, so an index out of range yields the nearest rule.
    return passes[std::clamp(index, 0, kPassCount - 1)];
}

QString NestingAnalysis::Result::message() const {
    return ok ? QString::fromLatin1(kCompleted) : NestingAnalysis::pass(pass).message;
}

QString NestingAnalysis::Result::title() const {
    return QStringLiteral("Error On Script Line : ") + QString::number(slot);
}

NestingAnalysis::Result NestingAnalysis::analyse(const std::vector<QByteArray>& lines,
                                                 int lineCount, const Visitor& visitor) {
    Result r;
    // Neither the stated count nor the vector's size can be overrun; an empty script skips the
    // loops.
    const int last = std::min<int>(lineCount, int(lines.size()));
    for (int p = 0; p < kPassCount; ++p) {
        const Pass& rule = pass(p);
        int depth = 0;
        for (int slot = 1; slot < last; ++slot) {
            if (visitor && !visitor(p, slot)) {
                // ok stays true here, so callers must test stopped before trusting message().
                r.stopped = true;
                return r;
            }
            const QByteArray& line = lines[std::size_t(slot)];
            // Every keyword holds a "#": a line without one changes nothing.
            if (!line.contains('#')) continue;
            if (ScriptText::contains(line, rule.opening)) ++depth;
            if (ScriptText::contains(line, rule.closing)) --depth;
            // Tested after both words are counted, so a line holding both leaves the depth
            // unchanged. Two #IF# at slots 3 and 5 with no #ENDIF# between reach depth 2 at slot
            // 5.
            if (depth > 1 || depth < 0) {
                r.ok = false;
                r.pass = p;
                r.slot = slot;
                return r;
            }
        }
    }
    return r;
}

}  // namespace sv
