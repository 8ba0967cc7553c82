#include "songs/CommentWriteBack.h"

#include "tags/ID3v2Frames.h"

namespace sv {

namespace {

// A text with every line end (CR LF, CR, LF) as one LF, and where each of its characters came
// from, so that a part of it can be cut from the original with the original's line ends.
struct Lines {
    std::string text;
    std::vector<std::size_t> from;  // from[i]: the original position of text[i]; one more at the end

    explicit Lines(const std::string& s) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            from.push_back(i);
            if (s[i] == '\r') {
                text += '\n';
                if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
            } else {
                text += s[i];
            }
        }
        from.push_back(s.size());
    }
};

// The frames' texts (line ends as LF) joined, and each after a line end, with the lengths that
// place every frame in them: each question about one frame then costs no new join.
class Joined {
public:
    explicit Joined(const std::vector<cMP3ID3v2::CommentFrame>& frames) {
        for (const auto& f : frames) texts_.push_back(Lines(f.text).text);
        for (const std::string& t : texts_) {
            before_.push_back(join_.size());
            id3v2::joinComment(join_, t, "\n");
            separated_ += "\n" + t;
        }
        std::size_t rest = separated_.size();
        for (const std::string& t : texts_) {
            rest -= 1 + t.size();
            after_.push_back(rest);
        }
    }

    std::size_t size() const { return texts_.size(); }
    const std::string& text(std::size_t c) const { return texts_[c]; }
    // The join, as the tag's Comment property gives it.
    const std::string& join() const { return join_; }
    // The length of the join of the frames before c.
    std::size_t before(std::size_t c) const { return before_[c]; }
    // The length of the frames after c, each after a line end: how the join ends when something
    // stands before them.
    std::size_t after(std::size_t c) const { return after_[c]; }
    // Every frame's text after a line end.
    const std::string& separated() const { return separated_; }

    // The join of the frames after c alone.
    std::string joinAfter(std::size_t c) const {
        std::size_t from = separated_.size() - after_[c];
        for (std::size_t k = c + 1; k < texts_.size() && texts_[k].empty(); ++k) ++from;  // empty ones lead nothing
        return from < separated_.size() ? separated_.substr(from + 1) : std::string();
    }

private:
    std::vector<std::string> texts_;
    std::string join_, separated_;
    std::vector<std::size_t> before_, after_;
};

std::size_t commonPrefix(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

std::size_t commonSuffix(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
    return i;
}

}  // namespace

std::optional<CommentChange> commentChange(const std::vector<cMP3ID3v2::CommentFrame>& frames,
                                           const std::string& edited) {
    const Joined j(frames);
    const std::size_t n = j.size();
    const Lines box(edited);
    const std::string& e = box.text;
    if (e == j.join()) return std::nullopt;
    const auto plain = [&](std::size_t c) { return frames[c].description.empty(); };
    const auto change = [&](std::size_t frame, std::size_t begin, std::size_t length) {
        const std::size_t from = box.from[begin], to = box.from[begin + length];
        return CommentChange{frame, edited.substr(from, to - from)};
    };
    // How much of the join still starts the box, and how much of the frames' ends still ends it.
    const std::size_t intactHead = commonPrefix(e, j.join());
    const std::size_t intactTail = commonSuffix(e, j.separated());

    // One plain frame's text changed, every other frame's text as it was: that frame.
    for (std::size_t c = 0; c < n; ++c) {
        if (!plain(c)) continue;
        const std::size_t head = j.before(c) > 0 ? j.before(c) + 1 : 0;  // the frames before it and a line end
        if (e.size() >= head + j.after(c) && intactHead >= head && intactTail >= j.after(c)) {
            const std::size_t length = e.size() - head - j.after(c);
            // An empty text with nothing before it leaves no line end after it either.
            if (length > 0 || head > 0) return change(c, head, length);
        }
        // Its line gone with its line end: the frame is removed.
        const bool gone = head > 0 ? e.size() == j.before(c) + j.after(c) && intactHead >= j.before(c) &&
                                         intactTail >= j.after(c)
                                   : !j.text(c).empty() && e == j.joinAfter(c);
        if (gone) return change(c, 0, 0);
    }

    // The edit spans several frames, or described ones: the frames whole at the start and at the
    // end stay, the rest of the box goes to the first plain frame between them.
    std::size_t first = 0, headLength = 0;
    while (first + 1 < n && j.before(first + 1) > 0 && intactHead >= j.before(first + 1) + 1) {
        ++first;
        headLength = j.before(first) + 1;
    }
    std::size_t last = n, tailLength = 0;  // one past the frames the edit spans
    while (last > first + 1) {
        const std::size_t ends = j.after(last - 2);  // the frames from last - 1 on, each after a line end
        if (intactTail >= ends && headLength + ends <= e.size())
            tailLength = ends;
        else if (headLength == 0 && ends == e.size() + 1 && intactTail == e.size())
            tailLength = e.size();  // they are all the box holds
        else
            break;
        --last;
    }
    // The rest without the player data that still stands in it: described frames keep their text,
    // which is copied into no other frame.
    std::vector<std::pair<std::size_t, std::size_t>> kept{{headLength, e.size() - tailLength}};
    for (std::size_t c = first; c < last; ++c) {
        if (plain(c) || j.text(c).empty()) continue;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            const auto [begin, end] = kept[k];
            std::size_t from = e.find(j.text(c), begin);
            if (from == std::string::npos || from + j.text(c).size() > end) continue;
            std::size_t to = from + j.text(c).size();
            if (to < end && e[to] == '\n') ++to;  // with one line end beside it
            else if (from > begin && e[from - 1] == '\n') --from;
            kept[k] = {begin, from};
            kept.insert(kept.begin() + std::ptrdiff_t(k) + 1, {to, end});
            break;
        }
    }
    std::string text, normal;
    for (const auto& [begin, end] : kept) {
        text += edited.substr(box.from[begin], box.from[end] - box.from[begin]);
        normal += e.substr(begin, end - begin);
    }
    for (std::size_t c = first; c < last; ++c) {
        if (!plain(c)) continue;
        if (normal == j.text(c)) return std::nullopt;
        return CommentChange{c, text};
    }
    // Only player data stood in its place: what is left becomes a new plain frame.
    if (text.empty()) return std::nullopt;
    return CommentChange{n, text};
}

void writeCommentBack(cMP3ID3v2& tag, const std::string& edited) {
    const std::vector<cMP3ID3v2::CommentFrame> frames = tag.CommentFrames();
    const auto change = commentChange(frames, edited);
    if (!change) return;
    if (change->frame < frames.size())
        tag.SetCommentText(frames[change->frame].number, change->text);
    else
        tag.AddTag("COMM", change->text);
}

}  // namespace sv
