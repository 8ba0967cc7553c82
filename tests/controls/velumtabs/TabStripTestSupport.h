#pragma once
// Helpers of the tab strip tests: a strip with fixed colours and tabs on a pinned site, a fake
// clock that drives the scroll repeat's timers, and key and mouse input.

#include "controls/velumtabs/ScrollRepeat.h"
#include "controls/velumtabs/XpTabStrip.h"
#include "tests/controls/velumkit/ControlTestSupport.h"

#include <memory>
#include <vector>

namespace sv::velumtabs::test {

inline constexpr std::uint32_t kBack = 0xE0F0F0;      // RGB(240, 240, 224)
inline constexpr std::uint32_t kFrame = 0xA0A098;     // RGB(152, 160, 160)
inline constexpr std::uint32_t kStrip = 0x2890E8;     // RGB(232, 144, 40)
inline constexpr std::uint32_t kFore = 0x000000;
inline constexpr std::uint32_t kActive = 0x985038;    // RGB(56, 80, 152)
inline constexpr std::uint32_t kHotText = 0xFF0000;   // RGB(0, 0, 255)
inline constexpr std::uint32_t kDisabled = 0x0000C0;  // RGB(192, 0, 0)

inline std::uint32_t rgb(int r, int g, int b) { return SystemColors::bgr(r, g, b); }

// Time moved by hand: timers of scroll repeats made while it is installed fire when advance()
// reaches them.
class FakeClock {
public:
    FakeClock() {
        ScrollRepeat::setTimerFactory([this] { return std::make_unique<Timer>(*this); });
    }
    ~FakeClock() { ScrollRepeat::setTimerFactory({}); }

    void advance(int ms) {
        for (int i = 0; i < ms; ++i) {
            ++now_;
            for (Timer* t : timers_)
                if (t->due >= 0 && t->due <= now_) {
                    t->due = -1;
                    t->onTimeout();
                }
        }
    }
    int now() const { return now_; }

private:
    struct Timer : ScrollRepeat::Timer {
        explicit Timer(FakeClock& c) : clock(c) { clock.timers_.push_back(this); }
        ~Timer() override { std::erase(clock.timers_, this); }
        void install(std::function<void()> f) override { onTimeout = std::move(f); }
        void start(int ms) override { due = clock.now_ + ms; }
        void stop() override { due = -1; }
        FakeClock& clock;
        std::function<void()> onTimeout;
        int due = -1;
    };
    int now_ = 0;
    std::vector<Timer*> timers_;
};

// A strip placed anew with fixed colours, a font drawn without smoothing (so caption pixels
// have the caption colour exactly) and `count` fixed-width tabs of the given width.
inline std::unique_ptr<XpTabStrip> strip(int w, int h, int alignment, int count, int tabWidth = 60) {
    auto s = ctl::placed<XpTabStrip>(w, h);
    QFont f = s->Font();
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(11);
    s->setFontProperty(f);
    s->setBackColor(kBack);
    s->setFrameColor(kFrame);
    s->setForeColor(kFore);
    s->setForeColorDisabled(kDisabled);
    s->setAlignment(alignment);
    s->setAutoSize(1, false);
    s->setTabWidth(1, tabWidth);
    for (int i = 2; i <= count; ++i) s->AddTab(tabWidth, {}, true, false);
    return s;
}

inline std::uint32_t at(const XpTabStrip& s, int x, int y) { return ctl::rgbAt(s.surfaceImage(), x, y); }

// Whether some pixel inside the rectangle has exactly the colour.
inline bool shows(const XpTabStrip& s, const TabRect& r, std::uint32_t color) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (at(s, x, y) == color) return true;
    return false;
}

inline void move(QWidget* w, QPoint pos) { ctl::sendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }

inline void keyDown(QWidget* w, int qtKey, bool autoRepeat = false) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

inline void keyUp(QWidget* w, int qtKey, bool autoRepeat = false) {
    QKeyEvent e(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

}  // namespace sv::velumtabs::test
