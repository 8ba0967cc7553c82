// A tab strip of 40 x 30 pixels (or the size given) as a host shows it, on each side, sized to its captions
// (AutoSize) or not, with a number of tabs (3 unless given), of which the first ones (1 unless
// given) each hold their own caption of 100,000 characters (or the length given). Each case runs
// in a fresh process and times, through the shown widget:
//   open     a strip made from stored properties with those captions, shown and painted, as a
//            stored form opens (first, before anything in the process has measured a caption)
//   set      setting the long captions on a strip shown with short ones, each followed by the
//            repaint
//   redraw   DrawTab and the repaint of the strip with its scroll box
//   move     the pointer moved to the next of the points that change what is lit (over each
//            scroll button, the first tab and the body, where the control shows them),
//            delivered to the widget under it with its leave and enter, then the repaint
//   key      an arrow key pressed and released (down and up in turn), then the repaint
// and the growth of the process's peak resident size from the strip with short captions,
// shown and painted, to the end of the case. It prints each
// case's medians over the iterations, and with several rounds the medians of the rounds (the
// cases alternate within each round).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/tabstrip_bench [rounds] [tabs] [iterations] [length]
//          [long tabs] [sides] [width] [height]
//      (defaults 3, 3, 9, 100000, 1, 0123, 40, 30: the sides as digits, 0 top, 1 left, 2 right,
//      3 bottom)
//      Ten or a hundred tabs each with its own long caption:
//          tabstrip_bench 3 10 9 100000 10        tabstrip_bench 1 100 3 100000 100
//      Ten tabs 60 pixels wide, all shown: tabstrip_bench 3 10 9 100000 10 0123 700 300
// A case alone: tabstrip_bench --case <side 0..3> <autosize 0|1> <tabs> <iterations> <length> <long tabs>
//                                     <width> <height>

#include "controls/host/PropertyBag.h"
#include "controls/host/SimpleSite.h"
#include "controls/velumtabs/XpTabStrip.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using sv::velumtabs::XpTabStrip;

namespace {

const char* const kSides[] = {"top", "left", "right", "bottom"};

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key(field);
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The pointer as the window system moves it: the widget under it gets the move, and the leave
// and enter when it changes.
class Pointer {
public:
    explicit Pointer(QWidget* top) : top_(top) {}
    void moveTo(QPoint pos) {
        QWidget* under = top_->childAt(pos);
        if (!under) under = top_;
        if (under != last_) {
            if (last_) {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(last_, &leave);
            }
            const QPointF local = under->mapFrom(top_, QPointF(pos));
            QEnterEvent enter(local, local, top_->mapToGlobal(QPointF(pos)));
            QApplication::sendEvent(under, &enter);
            last_ = under;
        }
        const QPointF local = under->mapFrom(top_, QPointF(pos));
        QMouseEvent move(QEvent::MouseMove, local, top_->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(under, &move);
    }

private:
    QWidget* top_;
    QWidget* last_ = nullptr;
};

template <class Work>
double timedMs(Work&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Shows the strip and waits until the window system has mapped it: only then does a repaint
// paint.
bool shown(XpTabStrip& strip) {
    strip.show();
    for (int i = 0; i < 1000 && !strip.testAttribute(Qt::WA_Mapped); ++i) QApplication::processEvents();
    return strip.testAttribute(Qt::WA_Mapped);
}

void placed(XpTabStrip& strip, QSize size) {
    strip.setSite(std::make_shared<sv::SimpleSite>(QStringLiteral("Strip")));
    strip.resize(size);
}

int runCase(int argc, char** argv) {
    QApplication app(argc, argv);
    const int side = std::atoi(argv[2]);
    const bool autoSize = std::atoi(argv[3]) != 0;
    const int tabs = std::clamp(std::atoi(argv[4]), 1, 1000);
    const int iterations = std::max(1, std::atoi(argv[5]));
    const int length = argc > 6 ? std::max(1, std::atoi(argv[6])) : 100000;
    const int longTabs = argc > 7 ? std::clamp(std::atoi(argv[7]), 1, tabs) : 1;
    const QSize size(argc > 9 ? std::max(1, std::atoi(argv[8])) : 40, argc > 9 ? std::max(1, std::atoi(argv[9])) : 30);

    // Each long caption its own text: a word, the tab's number, then words. The stored strip's
    // captions begin with another word, so that setting the captions measures them anew.
    const auto longCaptions = [&](const QString& first) {
        std::vector<QString> captions;
        for (int i = 1; i <= longTabs; ++i) {
            QString caption = QStringLiteral("%1 %2 ").arg(first).arg(i);
            caption.reserve(length + 16);
            while (caption.size() < length) caption += QStringLiteral("Caption words ");
            caption.truncate(length);
            captions.push_back(caption);
        }
        return captions;
    };
    const std::vector<QString> stored = longCaptions(QStringLiteral("Stored"));
    sv::PropertyBag bag;
    bag.write("Alignment", side);
    bag.write("SelectedTab", 1);
    bag.write("NumberOfTabs", tabs);
    for (int i = 1; i <= tabs; ++i) {
        bag.write(QStringLiteral("AutoSize%1").arg(i), autoSize);
        bag.write(QStringLiteral("TabWidth%1").arg(i), 60);
        bag.write(QStringLiteral("TabText%1").arg(i),
                  i <= longTabs ? stored[std::size_t(i - 1)] : QStringLiteral("Tab%1").arg(i));
        bag.write(QStringLiteral("TabEnabled%1").arg(i), true);
    }
    const double open = timedMs([&] {
        XpTabStrip opened;
        placed(opened, size);
        opened.readProperties(bag);
        if (shown(opened)) opened.repaint();
    });
    const std::vector<QString> captions = longCaptions(QStringLiteral("Tab"));

    XpTabStrip strip;
    placed(strip, size);
    strip.initProperties();
    strip.setAlignment(side);
    strip.setAutoSize(1, autoSize);
    for (int i = 2; i <= tabs; ++i) strip.AddTab(60, QStringLiteral("Tab%1").arg(i), true, autoSize);
    if (!shown(strip)) {
        std::fprintf(stderr, "the strip was not shown\n");
        return 1;
    }
    strip.repaint();
    const long before = statusKiB("VmHWM:");

    const double set = timedMs([&] {
        for (int i = 1; i <= longTabs; ++i) {
            strip.setTabCaption(i, captions[std::size_t(i - 1)]);
            strip.repaint();
        }
    });
    Pointer pointer(&strip);
    std::vector<QPoint> points;
    const auto addCentre = [&](const QRect& r) {
        const QRect shown = r.intersected(strip.rect());
        if (!shown.isEmpty() && (points.empty() || points.back() != shown.center())) points.push_back(shown.center());
    };
    for (QLabel* button : {strip.leftUpButton(), strip.rightDownButton()})
        addCentre(QRect(button->mapTo(&strip, QPoint(0, 0)), button->size()));
    const auto rectOf = [](const sv::velumtabs::TabRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); };
    addCentre(rectOf(strip.tabRect(1)));
    addCentre(rectOf(strip.bodyRect()).adjusted(1, 1, -1, -1));
    if (points.empty()) points.push_back({20, 15});
    std::size_t next = 0;
    bool down = true;
    std::vector<double> redraw, move, key;
    for (int i = 0; i <= iterations; ++i) {
        const double r = timedMs([&] {
            strip.DrawTab();
            strip.repaint();
        });
        const double m = timedMs([&] {
            pointer.moveTo(points[next++ % points.size()]);
            strip.repaint();
        });
        const double k = timedMs([&] {
            const int qtKey = down ? Qt::Key_Down : Qt::Key_Up;
            down = !down;
            QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
            QApplication::sendEvent(&strip, &press);
            QApplication::sendEvent(&strip, &release);
            strip.repaint();
        });
        if (i == 0) continue;  // the first of each warms up
        redraw.push_back(r);
        move.push_back(m);
        key.push_back(k);
    }
    const long peak = statusKiB("VmHWM:") - before;
    std::printf("set %.3f open %.3f redraw %.3f move %.3f key %.3f peak %ld\n", set, open, median(redraw),
                median(move), median(key), peak);
    return 0;
}

struct Figures {
    std::vector<double> set, open, redraw, move, key, peak;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 6 && std::string(argv[1]) == "--case") return runCase(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int tabs = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 1000) : 3;
    const int iterations = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    const int length = argc > 4 ? std::max(1, std::atoi(argv[4])) : 100000;
    const int longTabs = argc > 5 ? std::clamp(std::atoi(argv[5]), 1, tabs) : 1;
    const std::string sides = argc > 6 ? argv[6] : "0123";
    const int width = argc > 8 ? std::max(1, std::atoi(argv[7])) : 40;
    const int height = argc > 8 ? std::max(1, std::atoi(argv[8])) : 30;
    std::map<std::pair<int, int>, Figures> figures;
    for (int round = 0; round < rounds; ++round) {
        for (int autoSize : {1, 0}) {
            for (int side = 0; side < 4; ++side) {
                if (sides.find(char('0' + side)) == std::string::npos) continue;
                QProcess pass;
                pass.start(QString::fromLocal8Bit(argv[0]),
                           {"--case", QString::number(side), QString::number(autoSize), QString::number(tabs),
                            QString::number(iterations), QString::number(length), QString::number(longTabs),
                            QString::number(width), QString::number(height)});
                if (!pass.waitForFinished(-1) || pass.exitCode() != 0) {
                    std::fprintf(stderr, "case %s %d failed: %s\n", kSides[side], autoSize,
                                 pass.readAllStandardError().constData());
                    return 1;
                }
                const std::string out = pass.readAllStandardOutput().toStdString();
                double set = 0, open = 0, redraw = 0, move = 0, key = 0;
                long peak = 0;
                if (std::sscanf(out.c_str(), "set %lf open %lf redraw %lf move %lf key %lf peak %ld", &set, &open,
                                &redraw, &move, &key, &peak) != 6) {
                    std::fprintf(stderr, "case %s %d: %s\n", kSides[side], autoSize, out.c_str());
                    return 1;
                }
                Figures& f = figures[{side, autoSize}];
                f.set.push_back(set);
                f.open.push_back(open);
                f.redraw.push_back(redraw);
                f.move.push_back(move);
                f.key.push_back(key);
                f.peak.push_back(double(peak));
                std::printf("round %d %-6s autosize %d: set %9.3f ms  open %9.3f ms  redraw %9.3f ms  move %9.3f ms  "
                            "key %9.3f ms  peak +%ld KiB\n",
                            round + 1, kSides[side], autoSize, set, open, redraw, move, key, peak);
                std::fflush(stdout);
            }
        }
    }
    std::printf("medians of %d rounds, %d tabs, %d x %d, %d caption(s) of %d characters:\n", rounds, tabs, width,
                height, longTabs, length);
    for (const auto& [c, f] : figures)
        std::printf("%-6s autosize %d: set %9.3f ms  open %9.3f ms  redraw %9.3f ms  move %9.3f ms  key %9.3f ms  "
                    "peak +%.0f KiB\n",
                    kSides[c.first], c.second, median(f.set), median(f.open), median(f.redraw), median(f.move),
                    median(f.key), median(f.peak));
    return 0;
}
