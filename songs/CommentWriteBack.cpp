#include "songs/CommentWriteBack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace sv {

namespace {

using Frames = std::vector<cMP3ID3v2::CommentFrame>;
using Writes = std::vector<cMP3ID3v2::CommentFrameWrite>;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The most cells the line match compares in the changed middle of a long comment; beyond, that
// middle is taken as replaced whole (a valid tag all the same, with more frames rewritten).
constexpr std::size_t kMaxCells = std::size_t(4) << 20;

// One line of a text, and the line end that followed it ("" for the last).
struct Line {
    std::string text, end;
};

// The lines of a text, split at every line end (CR LF, CR, LF); an empty text has none.
std::vector<Line> splitLines(const std::string& s) {
    std::vector<Line> lines;
    if (s.empty()) return lines;
    Line current;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c != '\r' && c != '\n') {
            current.text += c;
            continue;
        }
        current.end = c == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? "\r\n" : std::string(1, c);
        i += current.end.size() - 1;
        lines.push_back(std::move(current));
        current = {};
    }
    lines.push_back(std::move(current));
    return lines;
}

// A line of the frames' join, and the frame it belongs to.
struct JoinLine {
    std::string text;
    std::size_t frame;
};

// The lines of the join as the tag's Comment property makes it: an empty text adds an empty
// line after others, and nothing before them.
std::vector<JoinLine> joinLines(const Frames& frames) {
    std::vector<JoinLine> out;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (frames[f].text.empty()) {
            if (!out.empty()) out.push_back({std::string(), f});
            continue;
        }
        for (Line& l : splitLines(frames[f].text)) out.push_back({std::move(l.text), f});
    }
    return out;
}

// The lines a and b have in common, in their order (the longest such run): aToB[i] is the line
// of b that a's line i stands as, bToA the other way round; kNone for a line of one alone.
void matchLines(const std::vector<int>& a, const std::vector<int>& b, std::vector<std::size_t>& aToB,
                std::vector<std::size_t>& bToA) {
    aToB.assign(a.size(), kNone);
    bToA.assign(b.size(), kNone);
    const auto pair = [&](std::size_t i, std::size_t j) {
        aToB[i] = j;
        bToA[j] = i;
    };
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) pair(head, head), ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        pair(a.size() - 1 - tail, b.size() - 1 - tail), ++tail;
    const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
    if (n == 0 || m == 0 || (n + 1) > kMaxCells / (m + 1)) return;
    // common(i, j): how many lines the rest of a from head + i and of b from head + j share.
    std::vector<std::uint32_t> cells((n + 1) * (m + 1), 0);
    const auto common = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return cells[i * (m + 1) + j]; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common(i, j) = a[head + i] == b[head + j] ? common(i + 1, j + 1) + 1
                                                      : std::max(common(i + 1, j), common(i, j + 1));
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (a[head + i] == b[head + j] && common(i, j) == common(i + 1, j + 1) + 1)
            pair(head + i++, head + j++);
        else if (common(i + 1, j) >= common(i, j + 1))
            ++i;
        else
            ++j;
    }
}

// The lines of the join removed and the lines of the box typed between two lines kept in place.
struct Hunk {
    std::size_t before = kNone, after = kNone;  // the join's kept lines on either side
    std::vector<std::size_t> removed, typed;
};

// The lines of each frame (an empty text one empty line), where the frames could hold the
// box's lines: as many lines in all as the box, and no two frames of one language and
// description.
std::optional<std::vector<std::vector<int>>> frameLines(const Frames& frames, std::size_t boxLines,
                                                        const std::function<int(const std::string&)>& id) {
    std::vector<std::vector<int>> lines;
    std::size_t total = 0;
    std::set<std::pair<std::string, std::string>> keys;
    for (const auto& f : frames) {
        if (!keys.emplace(f.language, f.description).second) return std::nullopt;
        std::vector<int> ids;
        if (f.text.empty()) ids.push_back(id(std::string()));
        for (const Line& l : splitLines(f.text)) ids.push_back(id(l.text));
        total += ids.size();
        lines.push_back(std::move(ids));
    }
    if (total != boxLines) return std::nullopt;
    return lines;
}

// Whether the frames (each given by its lines) hold the box's lines: every line of the box
// stands in one frame, each frame's lines in their order (not side by side: a line typed
// between lines of player data joins a plain frame elsewhere), the frames in the order of
// their first lines. That is what a write-back leaves where no order of the frames reads the
// box in its order, so a second one with the same box changes nothing. Frames holding lines
// of one text each could stand for several places; the search tries them within a bound,
// past which the answer is no.
bool holdsBox(const std::vector<std::vector<int>>& lines, const std::vector<int>& box) {
    std::vector<std::size_t> next(lines.size(), 0);
    std::size_t started = 0;
    // The frames the box's line at each place was given to, with the choices left there.
    struct Step {
        std::vector<std::size_t> choices;
        std::size_t taken = 0;
    };
    std::vector<Step> steps;
    std::size_t budget = kMaxCells;
    const auto take = [&](std::size_t k) {
        if (k == started) ++started;
        ++next[k];
    };
    const auto undo = [&](std::size_t k) {
        if (--next[k] == 0) --started;
    };
    while (steps.size() < box.size()) {
        const std::size_t j = steps.size();
        Step step;
        for (std::size_t k = 0; k < started && budget > 0; ++k, --budget)
            if (next[k] < lines[k].size() && lines[k][next[k]] == box[j]) step.choices.push_back(k);
        if (started < lines.size() && lines[started][0] == box[j]) step.choices.push_back(started);
        if (budget == 0) return false;
        if (!step.choices.empty()) {
            take(step.choices[0]);
            steps.push_back(std::move(step));
            continue;
        }
        // A dead end: the latest place with a choice left takes its next one.
        for (;;) {
            if (steps.empty()) return false;
            Step& last = steps.back();
            undo(last.choices[last.taken]);
            if (++last.taken < last.choices.size()) {
                take(last.choices[last.taken]);
                break;
            }
            steps.pop_back();
        }
    }
    return true;
}

// An order of the frames (each given by its lines) in which they read the box's lines in the
// box's order, the frames taken in their given order where several fit; none when there is
// none, or none found within a bound. A frame of one empty line (an empty text) adds no line
// when it comes first, so it never does. empty: the number of the empty text.
std::vector<std::size_t> boxOrder(const std::vector<std::vector<int>>& frames, const std::vector<int>& box, int empty) {
    std::size_t budget = kMaxCells;  // lines compared
    const auto fits = [&](std::size_t k, std::size_t at) {
        const std::vector<int>& lines = frames[k];
        if (at == 0 && lines.size() == 1 && lines[0] == empty) return false;
        if (at + lines.size() > box.size()) return false;
        const auto differ = std::mismatch(lines.begin(), lines.end(), box.begin() + std::ptrdiff_t(at)).first;
        budget -= std::min(budget, std::size_t(differ - lines.begin()));
        return differ == lines.end();
    };
    std::vector<bool> used(frames.size(), false);
    std::vector<std::size_t> order;  // the frames taken, one after another
    std::size_t at = 0, from = 0;
    while (order.size() < frames.size()) {
        std::size_t k = from;
        for (; k < frames.size(); ++k) {
            if (budget == 0) return {};
            --budget;
            if (!used[k] && fits(k, at)) break;
        }
        if (k < frames.size()) {
            used[k] = true;
            order.push_back(k);
            at += frames[k].size();
            from = 0;
            continue;
        }
        // A dead end: the frame taken last gives way to the next one that fits there.
        if (order.empty()) return {};
        from = order.back() + 1;
        used[order.back()] = false;
        at -= frames[order.back()].size();
        order.pop_back();
    }
    if (at != box.size()) return {};
    return order;
}

}  // namespace

std::optional<Writes> commentFrames(const Frames& frames, const std::string& edited) {
    const std::vector<JoinLine> join = joinLines(frames);
    const std::vector<Line> box = splitLines(edited);
    // Every distinct text a number, so that lines compare as numbers.
    std::unordered_map<std::string, int> ids;
    const auto id = [&](const std::string& t) { return ids.emplace(t, int(ids.size())).first->second; };
    std::vector<int> a, b;
    for (const JoinLine& l : join) a.push_back(id(l.text));
    for (const Line& l : box) b.push_back(id(l.text));
    if (a == b) return std::nullopt;
    // Frames that hold the box's lines, each line in its own frame, keep their bytes: put in an
    // order that reads the box in its order where there is one, else left as they are.
    if (const auto held = frameLines(frames, b.size(), id)) {
        const std::vector<std::size_t> order = boxOrder(*held, b, id(std::string()));
        if (!order.empty()) {
            Writes moved;
            for (std::size_t k : order) moved.push_back(cMP3ID3v2::CommentFrameWrite{frames[k].number});
            return moved;
        }
        if (holdsBox(*held, b)) return std::nullopt;
    }
    std::vector<std::size_t> aToB, bToA;
    matchLines(a, b, aToB, bToA);

    std::vector<Hunk> hunks;
    for (std::size_t i = 0, j = 0; i < a.size() || j < b.size();) {
        if (i < a.size() && j < b.size() && aToB[i] == j) {
            ++i, ++j;
            continue;
        }
        Hunk h;
        h.before = i > 0 ? i - 1 : kNone;
        while (i < a.size() && aToB[i] == kNone) h.removed.push_back(i++);
        while (j < b.size() && bToA[j] == kNone) h.typed.push_back(j++);
        h.after = i < a.size() ? i : kNone;
        hunks.push_back(std::move(h));
    }

    // A frame none of whose lines stayed in place, standing whole among the typed lines, was
    // moved (lines swapped, say): it keeps its bytes.
    std::vector<std::size_t> firstLine(frames.size(), kNone), lineCount(frames.size(), 0);
    for (std::size_t i = 0; i < join.size(); ++i) {
        if (firstLine[join[i].frame] == kNone) firstLine[join[i].frame] = i;
        ++lineCount[join[i].frame];
    }
    // Where each text stands among the lines of the box, and a bound on the lines compared, so
    // that a tag of very many frames and a box of very many lines cannot hold the save up (past
    // it, a frame not found is rewritten: the tag is as valid).
    std::unordered_map<int, std::vector<std::size_t>> where;
    for (std::size_t j = 0; j < b.size(); ++j)
        if (bToA[j] == kNone) where[b[j]].push_back(j);
    std::size_t budget = kMaxCells;
    for (std::size_t f = 0; f < frames.size() && budget > 0; ++f) {
        const std::size_t n = lineCount[f], first = firstLine[f];
        if (n == 0 || std::any_of(aToB.begin() + std::ptrdiff_t(first), aToB.begin() + std::ptrdiff_t(first + n),
                                  [](std::size_t j) { return j != kNone; }))
            continue;
        const auto at = where.find(a[first]);
        if (at == where.end()) continue;
        for (std::size_t p : at->second) {
            if (p + n > b.size() || bToA[p] != kNone) continue;
            std::size_t k = 0;
            while (k < n && bToA[p + k] == kNone && b[p + k] == a[first + k]) ++k;
            budget -= std::min(budget, k + 1);
            if (k < n) {
                if (budget == 0) break;
                continue;
            }
            for (k = 0; k < n; ++k) aToB[first + k] = p + k, bToA[p + k] = first + k;
            break;
        }
    }

    // The frame each line of the box goes into: its own where it was kept; for typed lines the
    // plain frame the hunk replaced a line of, stands after or before, else the first plain frame.
    // newFrame stands for a plain frame made because the tag has none.
    const std::size_t newFrame = frames.size();
    const auto plain = [&](std::size_t f) { return f == newFrame || frames[f].description.empty(); };
    std::size_t firstPlain = kNone;
    for (std::size_t f = 0; f < frames.size() && firstPlain == kNone; ++f)
        if (plain(f)) firstPlain = f;
    std::string newLanguage = "eng";
    std::vector<std::size_t> owner(b.size(), kNone);
    for (std::size_t j = 0; j < b.size(); ++j)
        if (bToA[j] != kNone) owner[j] = join[bToA[j]].frame;
    for (const Hunk& h : hunks) {
        std::vector<std::size_t> typed, removed;
        for (std::size_t j : h.typed)
            if (bToA[j] == kNone) typed.push_back(j);
        for (std::size_t i : h.removed)
            if (aToB[i] == kNone) removed.push_back(i);
        if (typed.empty()) continue;
        std::size_t target = kNone;
        for (std::size_t i : removed)
            if (plain(join[i].frame)) {
                target = join[i].frame;
                break;
            }
        if (target == kNone && h.before != kNone && plain(join[h.before].frame)) target = join[h.before].frame;
        if (target == kNone && h.after != kNone && plain(join[h.after].frame)) target = join[h.after].frame;
        if (target == kNone) target = firstPlain;
        if (target == kNone) {
            // The language of what it replaced, or of the frames beside it.
            const std::size_t near = !removed.empty()         ? join[removed.front()].frame
                                     : h.before != kNone ? join[h.before].frame
                                     : h.after != kNone  ? join[h.after].frame
                                                         : kNone;
            if (near != kNone && frames[near].language.size() == 3) newLanguage = frames[near].language;
            target = firstPlain = newFrame;
        }
        for (std::size_t j : typed) owner[j] = target;
    }

    // Each frame with its lines, in the order of their first lines in the box: where every
    // frame's lines stand side by side, the tag reads the box's lines in the box's order. A
    // frame with no line in the box goes: one the user emptied, and an empty one the join
    // skipped, which would stand before the comment other programs show and hide it.
    struct Out {
        std::size_t frame;
        std::vector<std::size_t> lines;
        bool changed;
    };
    std::vector<Out> outs;
    for (std::size_t f = 0; f <= frames.size(); ++f) outs.push_back(Out{f, {}, f == newFrame});
    for (std::size_t j = 0; j < b.size(); ++j) {
        Out& o = outs[owner[j]];
        o.lines.push_back(j);
        if (bToA[j] == kNone) o.changed = true;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
        if (aToB[i] == kNone) outs[join[i].frame].changed = true;
    outs.erase(std::remove_if(outs.begin(), outs.end(), [](const Out& o) { return o.lines.empty(); }), outs.end());
    std::stable_sort(outs.begin(), outs.end(),
                     [](const Out& x, const Out& y) { return x.lines.front() < y.lines.front(); });

    // One frame for each language and description: a later one's lines join the first.
    std::map<std::pair<std::string, std::string>, std::size_t> byKey;
    std::vector<Out> kept;
    for (Out& o : outs) {
        const auto key = o.frame == newFrame ? std::make_pair(newLanguage, std::string())
                                             : std::make_pair(frames[o.frame].language, frames[o.frame].description);
        const auto [it, added] = byKey.try_emplace(key, kept.size());
        if (added) {
            kept.push_back(std::move(o));
            continue;
        }
        Out& first = kept[it->second];
        first.lines.insert(first.lines.end(), o.lines.begin(), o.lines.end());
        first.changed = true;
    }
    for (Out& o : kept) std::sort(o.lines.begin(), o.lines.end());
    // Lines of one text in several frames can make another order read the box in its order
    // where this one does not: the frames take that one.
    std::vector<std::vector<int>> texts;
    for (const Out& o : kept) {
        std::vector<int> ids;
        for (std::size_t j : o.lines) ids.push_back(b[j]);
        texts.push_back(std::move(ids));
    }
    std::vector<int> reads;
    for (const std::vector<int>& t : texts) reads.insert(reads.end(), t.begin(), t.end());
    const bool emptyFirst = !texts.empty() && texts[0] == std::vector<int>{id(std::string())};
    const std::vector<std::size_t> order =
        reads == b && !emptyFirst ? std::vector<std::size_t>() : boxOrder(texts, b, id(std::string()));
    if (!order.empty()) {
        std::vector<Out> ordered;
        for (std::size_t k : order) ordered.push_back(std::move(kept[k]));
        kept = std::move(ordered);
    }

    Writes writes;
    bool same = kept.size() == frames.size();
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const Out& o = kept[k];
        cMP3ID3v2::CommentFrameWrite w;
        if (o.frame == newFrame) w.language = newLanguage;
        else w.number = frames[o.frame].number;
        if (o.changed) {
            std::string text;
            for (std::size_t n = 0; n < o.lines.size(); ++n) {
                if (n > 0) text += box[o.lines[n - 1]].end;
                text += box[o.lines[n]].text;
            }
            w.text = std::move(text);
        }
        same = same && !o.changed && o.frame == k;
        writes.push_back(std::move(w));
    }
    if (same && writes.size() == frames.size()) return std::nullopt;
    return writes;
}

void writeCommentBack(cMP3ID3v2& tag, const std::string& edited) {
    if (const auto frames = commentFrames(tag.CommentFrames(), edited)) tag.SetCommentFrames(*frames);
}

}  // namespace sv
