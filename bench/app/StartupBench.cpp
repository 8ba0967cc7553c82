// Start to window as a user meets it: the program started afresh (a new process each time, the
// built program folder, the user's folders in a temporary place) until the library window has
// painted, once on the example library and once on a generated library of 100,000 songs,
// alternating. After the large library's window has painted, the same process reloads the
// library once and times that reload. The figure the start-up is held to:
//   start_x = start to window (100,000 songs) / (start to window (example) + one reload (100,000 songs))
// Medians of the rounds ($SV_START_ROUNDS, 9); the machine's load is printed before and after.
// Pin it with taskset to compare runs: the passes it starts keep its processors.
//   build/bench/startup_bench
// A pass: startup_bench --pass <config folder> [--reload] (prints the monotonic clock at the
// first paint, and the reload's milliseconds).

#include "BigLibrary.h"
#include "app/ProgramStart.h"
#include "app/mMDIMain.h"
#include "library/FrmGriglia.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Ends the pass at the first paint of the library window: the time is taken there, the reload
// (when asked for) runs from the event loop after it, then the program ends.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(bool reload) : reload_(reload) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || event->type() != QEvent::Paint) return false;
        auto* main = sv::mMDIMain::instance();
        QWidget* library = main ? main->libraryWindow() : nullptr;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!library || !widget || (widget != library && !library->isAncestorOf(widget))) return false;
        done_ = true;
        std::printf("window %.3f\n", monotonicMs());
        QTimer::singleShot(0, [this, library] {
            if (reload_) {
                const double start = monotonicMs();
                qobject_cast<sv::FrmGriglia*>(library)->LOADING_THE_WHOLE_DB();
                std::printf("reload %.3f\n", monotonicMs() - start);
            }
            std::fflush(stdout);
            std::_Exit(0);  // the close and its shutdown window are not part of the start
        });
        return false;
    }

private:
    bool reload_;
    bool done_ = false;
};

int passMain(int argc, char** argv) {
    const QString home = QString::fromLocal8Bit(argv[2]);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/data"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + "/run"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonavelle"));
    FirstPaint first(argc > 3 && std::string(argv[3]) == "--reload");
    app.installEventFilter(&first);
    return sv::ProgramStart::run(QStringLiteral(SV_APP_DIR));
}

// A user's folders whose settings name the library.
void makeHome(const QString& home, const QString& library) {
    QDir().mkpath(home + "/config/Sonavelle");
    QDir().mkpath(home + "/data");
    QDir().mkpath(home + "/run");
    QFile(home + "/run").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile ini(home + "/config/Sonavelle/Sonavelle.ini");
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Options]\nDATABASEFILE=" + library.toUtf8() + "\n");
}

struct Pass {
    double startMs = 0;
    double reloadMs = 0;
};

Pass runPass(const std::string& self, const std::string& home, bool reload) {
    std::vector<std::string> args{self, "--pass", home};
    if (reload) args.push_back("--reload");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const double spawned = monotonicMs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), ::environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
    close(out[0]);
    if (rc != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    Pass pass;
    double window = 0;
    if (std::sscanf(text.c_str(), "window %lf", &window) == 1) pass.startMs = window - spawned;
    const auto at = text.find("reload ");
    if (at != std::string::npos) pass.reloadMs = std::atof(text.c_str() + at + 7);
    if (pass.startMs <= 0) std::fprintf(stderr, "startup_bench: a pass did not show its window (%s)\n", home.c_str());
    return pass;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void printLoad(const char* when) {
    double l1 = 0, l5 = 0, l15 = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &l1, &l5, &l15) != 3) l1 = l5 = l15 = 0;
        std::fclose(f);
    }
    std::printf("load %s: %.2f %.2f %.2f\n", when, l1, l5, l15);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--pass") return passMain(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    QTemporaryDir dir;
    const QString example = dir.filePath("example.mdb");
    QFile::copy(QStringLiteral(SV_APP_DIR "/database/example.mdb"), example);
    QFile(example).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString big = dir.filePath("big.mdb");
    biglibrary::generate(big);
    makeHome(dir.filePath("example-home"), example);
    makeHome(dir.filePath("big-home"), big);
    const std::string exampleHome = dir.filePath("example-home").toStdString();
    const std::string bigHome = dir.filePath("big-home").toStdString();

    const int rounds = std::max(1, qEnvironmentVariableIntValue("SV_START_ROUNDS") ?: 9);
    printLoad("before");
    // A first pass of each, not counted: the libraries are made WAL files and read once.
    runPass(self, exampleHome, false);
    runPass(self, bigHome, true);
    std::vector<double> exampleStart, bigStart, reload;
    for (int r = 0; r < rounds; ++r) {
        exampleStart.push_back(runPass(self, exampleHome, false).startMs);
        const Pass b = runPass(self, bigHome, true);
        bigStart.push_back(b.startMs);
        reload.push_back(b.reloadMs);
    }
    printLoad("after");
    const double e = median(exampleStart), b = median(bigStart), rl = median(reload);
    std::printf("rounds %d\nexample start %.1f ms\n100,000 songs start %.1f ms\n100,000 songs reload %.1f ms\n"
                "start_x %.2f (100,000 songs start / (example start + reload))\n",
                rounds, e, b, rl, b / (e + rl));
    return 0;
}
